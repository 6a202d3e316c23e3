#pragma once
// A host held in memory, for tests of the bank: one caller's host record and security level. Set
// `unavailableReason` to make every call fail as a missing host file would.
#include <optional>
#include <string>

#include "common/host/host_files.h"

namespace minutary {

class MemoryHostFiles : public HostFiles {
 public:
  std::string recordName;  // the name the caller's host record carries
  std::string level;       // the level seclevel.dat holds the limits of
  float filesPerDay = 0;
  float kilobytesPerDay = 0;
  HostCounters today;  // the host record's counters, as whole numbers
  std::optional<std::string> unavailableReason;
  int loads = 0;   // LoadHostValues calls
  int writes = 0;  // records written

  HostValues LoadHostValues(const HostCaller& caller) override;
  HostWriteResult WriteHostCounters(const HostCaller& caller, const HostValues& held,
                                    HostCounters now) override;
};

}  // namespace minutary
