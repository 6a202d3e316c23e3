/*
 * Plays the host for one caller out of public fields that a test sets beforehand and can inspect
 * afterwards. Loading hands out the current counters, and writing changes those same counters, so
 * a later load sees the result.
 */
#include "common/host/memory_host_files.h"

#include "common/text/numbers.h"

namespace minutary {

HostValues MemoryHostFiles::LoadHostValues(const HostCaller& caller) {
  // Counted before the availability check, so failed loads count too.
  ++loads;
  if (unavailableReason) throw HostFilesUnavailable(*unavailableReason);
  HostValues values;
  values.userFileName = "ALLUSERS.DAT";
  values.today = today;
  if (caller.securityLevel == level) {
    values.filesPerDay = filesPerDay;
    values.kilobytesPerDay = kilobytesPerDay;
  }
  return values;
}

HostWriteResult MemoryHostFiles::WriteHostCounters(const HostCaller& caller, const HostValues& held,
                                                   HostCounters now) {
  if (unavailableReason) throw HostFilesUnavailable(*unavailableReason);
  if (recordName != caller.name) return {HostWriteStatus::kNameMismatch, {}};
  ++writes;
  // Only the change since `held` is added: with 4 held, 6 now and 5 in the record, the result is
  // 7.
  today.files = static_cast<float>(ToInt32(today.files + (now.files - held.today.files)));
  today.kilobytes = static_cast<float>(ToInt32(today.kilobytes + (now.kilobytes - held.today.kilobytes)));
  return {HostWriteStatus::kWritten, today};
}

}  // namespace minutary
