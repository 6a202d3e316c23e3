/*
 * Connects the bank to the host's files: it identifies the caller there, loads the day's limits
 * and counters into the visit, and carries out a move. LoadHostValues has to come before
 * MoveBytes, which adds the amounts to the counters loaded. MoveBytes writes to the host first and
 * to the door's own data after, so a name mismatch returns with the door's balances untouched.
 */
#include "door/features/byte_bank/byte_bank_host.h"

#include <memory>

#include "common/data/master_item.h"
#include "common/host/disk_host_files.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kMismatchLocal = "Data Mismatch ERROR!!! userfile not updated";
constexpr const char* kMismatchCaller =
    "Your download counters at the BBS could not be updated. Nothing was changed.";

void ShowMismatch(Visit& visit) {
  // For the sysop only: the host's user file does not match the drop files.
  visit.console.Write("\a");
  visit.console.Write(kMismatchLocal);
  visit.console.EndLine();
  PrintColouredLine(visit, kMismatchCaller, PrintRed);
  PressAnyKey(visit);
}

// Adding as double hands ToInt16 the true sum: 32000 and 1000 arrive as 33000, not as a wrapped
// value.
int16_t Moved(int16_t value, int16_t by) {
  return ToInt16(static_cast<double>(value) + by);
}

}  // namespace

HostCaller HostCallerOf(const Visit& visit) {
  HostCaller caller;
  caller.name = visit.callerName;
  caller.securityLevel = visit.drop.Line(drop_line::kSecurityLevel);
  // The drop file counts records from 0 and HostCaller from 1, so a 6 there becomes record 7.
  caller.userRecord = static_cast<int64_t>(RoundHalfEven(
                          ParseNumber(visit.drop.DoorSysLine(door_sys_line::kHostUserRecord)))) +
                      1;
  return caller;
}

// Created on first use and then kept in the visit, so later calls share one object and one set
// beforehand is left in place.
HostFiles& HostFilesOf(Visit& visit) {
  if (!visit.byteBank.hostFiles)
    visit.byteBank.hostFiles = std::make_unique<DiskHostFiles>(visit.config.Line(config_line::kHostHome));
  return *visit.byteBank.hostFiles;
}

// One zero factor is enough, so a real limit of 0 also reads as missing and the menu loads the
// values again each time.
bool HostValuesMissing(const Visit& visit) {
  return visit.byteBank.host.filesPerDay * visit.byteBank.host.kilobytesPerDay == 0;
}

void LoadHostValues(Visit& visit) {
  visit.byteBank.host = HostFilesOf(visit).LoadHostValues(HostCallerOf(visit));
}

MoveOutcome MoveBytes(Visit& visit, ByteBankMove move, const std::function<bool(const UserRecord&)>& fits) {
  // The caller's record, then the byte bank's totals: both held before the first write, and the
  // amounts judged on the record as stored now.
  HeldUserRecord held = LockCallerRecord(visit);
  HeldMasterItems totals = visit.masterFile->LockMasterItems(kMasterBankedDownloads, 2);
  // Read again only once the lock is held; judging and writing back an earlier copy could undo a
  // change made in between.
  UserRecord& record = RefreshCallerRecord(visit, held);
  if (!fits(record)) return MoveOutcome::kRefused;

  HostValues& host = visit.byteBank.host;
  const HostCounters now{host.today.files + move.downloads, host.today.kilobytes + move.kilobytes};
  const HostWriteResult written = HostFilesOf(visit).WriteHostCounters(HostCallerOf(visit), host, now);
  if (written.status == HostWriteStatus::kNameMismatch) {
    // Both locks go before the message, because ShowMismatch waits for a key and would otherwise
    // hold up other users of these records.
    held.Release();
    totals.Release();
    ShowMismatch(visit);
    return MoveOutcome::kMismatch;
  }
  // The counters the write reports are kept, not `now`, so the next maximum is worked out from
  // them.
  host.today = written.written;

  // A deposit takes from today's allowance what goes into the bank; the taken-out counters count
  // withdrawals up and deposits down.
  record.bankedDownloads = Moved(record.bankedDownloads, move.downloads);
  record.bankedKilobytes = Moved(record.bankedKilobytes, move.kilobytes);
  record.downloadsWithdrawnToday =
      Moved(record.downloadsWithdrawnToday, static_cast<int16_t>(-move.downloads));
  record.kilobytesWithdrawnToday =
      Moved(record.kilobytesWithdrawnToday, static_cast<int16_t>(-move.kilobytes));
  WriteCallerRecord(visit, held);

  // Withdrawals do not lower these items, so they add up deposits and are not the present balance.
  // A deposit of kilobytes alone adds 0 downloads.
  if (move.downloads > 0 || move.kilobytes > 0) {
    totals.AddToMasterItem(kMasterBankedDownloads, move.downloads, visit.masterItems);
    totals.AddToMasterItem(kMasterBankedKilobytes, move.kilobytes, visit.masterItems);
  }
  return MoveOutcome::kMoved;
}

}  // namespace minutary
