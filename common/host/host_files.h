#pragma once
// The host's files as the Byte/Download bank sees them: the caller's daily download limits from the
// host's security levels and the day's download counters from the host's user file. HostFiles is
// the platform layer; DiskHostFiles (disk_host_files.h) reads the real files and MemoryHostFiles
// (memory_host_files.h) stands in for them in tests.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace minutary {

// Who the caller is to the host, from the drop files.
struct HostCaller {
  std::string name;           // USERINFO.DAT line 1, as the host wrote it
  std::string securityLevel;  // USERINFO.DAT line 12
  int64_t userRecord = 0;     // the caller's record in the host's user file, from 1 (DOOR.SYS 26 + 1)
};

// The day's download counters of the caller's host record.
struct HostCounters {
  float files = 0;
  float kilobytes = 0;
  bool operator==(const HostCounters&) const = default;
};

// What the host says about the caller, held for the rest of the visit once loaded. The values are
// single-precision reals, as the bank computes with them.
struct HostValues {
  float filesPerDay = 0;  // 0 with kilobytesPerDay when the caller's level is not in seclevel.dat
  float kilobytesPerDay = 0;
  HostCounters today;        // downloaded today, from the caller's host record
  std::string userFileName;  // the host user file (the directory makewild.dat names + ALLUSERS.DAT)
  int conferenceCount = 0;   // confdesc.dat's length / 150, rounded
};

// A host file that is missing, too short or cannot be read or written. The host's files are the
// host's business: the bank tells the caller it is not available and goes back to the main menu.
class HostFilesUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;  // what(): the reason, for the visit log
};

enum class HostWriteStatus {
  kWritten,
  kNameMismatch,  // the host record does not carry the caller's name: nothing was written
};

struct HostWriteResult {
  HostWriteStatus status = HostWriteStatus::kWritten;
  HostCounters written;  // the counters the record holds now (when written)
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Reads makewild.dat, confdesc.dat, the caller's record of the host user file and seclevel.dat.
  // A level missing from seclevel.dat leaves both daily limits 0. Throws HostFilesUnavailable.
  virtual HostValues LoadHostValues(const HostCaller& caller) = 0;

  // Sets the caller's host counters from `held.today` to `now`, in one locked read-check-write of
  // the caller's host record: the record is read afresh, its name compared with the caller's (a
  // mismatch writes nothing), and each counter gets its current value plus the change from
  // `held.today` to `now`, rounded, so that a change the host made meanwhile is kept. Every other
  // byte of the record is written back as read. Throws HostFilesUnavailable.
  virtual HostWriteResult WriteHostCounters(const HostCaller& caller, const HostValues& held,
                                            HostCounters now) = 0;
};

}  // namespace minutary
