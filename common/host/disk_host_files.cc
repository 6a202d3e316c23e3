/*
 * Loads a caller's daily limits and today's download counters from the host's files, and later
 * adds the visit's change to those counters in the user file. Loading follows a chain:
 * makewild.dat gives the directory of the user file, and the length of confdesc.dat gives the
 * conference count, on which the user record's length depends. Both travel in HostValues, so a
 * write needs the values an earlier load returned. A Failure raised on the way reaches the bank as
 * HostFilesUnavailable.
 */
#include "common/host/disk_host_files.h"

#include <fcntl.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "common/data/record_file.h"
#include "common/data/record_io.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/host/host_records.h"
#include "common/text/numbers.h"

namespace minutary {
namespace {

std::string Describe(const Failure& failure) {
  std::string name = ErrorName(failure.number());
  if (name.empty()) name = "error " + std::to_string(failure.number());
  return failure.fileName() + ": " + name;
}

// Runs `step`, turning a failure of the host's files into HostFilesUnavailable.
template <typename Step>
auto Guarded(Step step) {
  try {
    // Only Failure is translated; the HostFilesUnavailable that TooShort throws inside a step
    // passes through unchanged.
    return step();
  } catch (const Failure& failure) {
    throw HostFilesUnavailable(Describe(failure));
  }
}

// A view without a copy: `text` must outlive the span.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

[[noreturn]] void TooShort(const std::string& path, const std::string& what) {
  throw HostFilesUnavailable(path + ": too short, " + what);
}

// The user file opened for records of the host's length; `flags` O_RDONLY or O_RDWR.
RecordFile OpenUserFile(const HostValues& held, int flags) {
  int fd = OpenDosFile(held.userFileName, flags, held.userFileName);
  return RecordFile(std::make_unique<DescriptorIo>(fd), HostUserRecordSize(held.conferenceCount),
                    held.userFileName);
}

void CheckUserRecord(RecordFile& users, const HostValues& held, int64_t number) {
  // Records count from 1, so a file of 10 records accepts 1 to 10 and refuses 0 and 11.
  if (number < 1 || users.RecordCount() < number)
    TooShort(held.userFileName, "no record " + std::to_string(number));
}

int64_t FileLength(const std::string& path) {
  int fd = OpenDosFile(path, O_RDONLY, path);
  // With a record length of 1 the file is measured in bytes, and its content need not be read.
  RecordFile file(std::make_unique<DescriptorIo>(fd), 1, path);
  return file.Length();
}

// The counter `current` moved by the change from `before` to `now`, as the whole number written.
int32_t Merged(int32_t current, float before, float now) {
  // With 5 in the record now, 3 at load and 4 after the visit, the result is 5 + (4 - 3) = 6: the
  // 2 the host added meanwhile stay.
  return ToInt32(static_cast<double>(current) + (static_cast<double>(now) - static_cast<double>(before)));
}

}  // namespace

std::string HostFilePath(std::string_view homeDir, std::string_view name) {
  return ResolveDosPath(JoinPath(homeDir, name));
}

std::string HostUserFilePath(std::string_view homeDir, std::string_view directory) {
  // The size test comes first so that an empty or one-character directory is never indexed past
  // its end; such a name without a leading slash is joined to `homeDir`.
  const bool driveLetter = directory.size() >= 2 && directory[1] == ':';
  const bool rooted = !directory.empty() && (directory[0] == '\\' || directory[0] == '/');
  if (driveLetter || rooted) return ResolveDosPath(JoinPath(directory, kHostUserFileName));
  return ResolveDosPath(JoinPath(JoinPath(homeDir, directory), kHostUserFileName));
}

HostValues DiskHostFiles::LoadHostValues(const HostCaller& caller) {
  return Guarded([&] {
    HostValues values;
    const std::string makeWildPath = HostFilePath(homeDir_, kMakeWildFileName);
    const std::string makeWild = ReadWholeFile(makeWildPath, makeWildPath);
    if (makeWild.size() < kMakeWildRecordSize) TooShort(makeWildPath, "no record 1");
    values.userFileName = HostUserFilePath(homeDir_, UserFileDirectory(Bytes(makeWild)));

    // Must be set before the user file is opened, since OpenUserFile derives the record length
    // from it.
    values.conferenceCount = ConferenceCount(FileLength(HostFilePath(homeDir_, kConferenceFileName)));

    RecordFile users = OpenUserFile(values, O_RDONLY);
    CheckUserRecord(users, values, caller.userRecord);
    std::vector<uint8_t> record(users.recordSize());
    users.ReadRecord(caller.userRecord, record);
    values.today.files = static_cast<float>(HostFilesToday(record));
    values.today.kilobytes = static_cast<float>(HostKilobytesToday(record));

    const std::string levelPath = HostFilePath(homeDir_, kSecLevelFileName);
    const std::string levels = ReadWholeFile(levelPath, levelPath);
    // Steps through whole records only, so a cut-off last one is ignored. The first level of the
    // caller's name wins; without a match both limits keep their 0.
    for (size_t at = 0; at + kSecLevelRecordSize <= levels.size(); at += kSecLevelRecordSize) {
      std::span<const uint8_t> level = Bytes(levels).subspan(at, kSecLevelRecordSize);
      if (SecLevelName(level) == caller.securityLevel) {
        values.filesPerDay = SecLevelFilesPerDay(level);
        values.kilobytesPerDay = SecLevelKilobytesPerDay(level);
        break;
      }
    }
    return values;
  });
}

HostWriteResult DiskHostFiles::WriteHostCounters(const HostCaller& caller, const HostValues& held,
                                                 HostCounters now) {
  return Guarded([&] {
    RecordFile users = OpenUserFile(held, O_RDWR);
    CheckUserRecord(users, held, caller.userRecord);
    // The status starts as kWritten, so only the mismatch branch has to set it; the counters in
    // `written` then stay 0.
    HostWriteResult result;
    // The name is checked inside the record's lock, so that the record written is the one checked.
    users.UpdateRecord(caller.userRecord, [&](std::span<uint8_t> record) {
      if (HostUserName(record) != caller.name) {
        result.status = HostWriteStatus::kNameMismatch;
        return false;
      }
      // `record` holds the bytes as they are under the lock, which makes them the current value to
      // move, not the one held since the load.
      const int32_t files = Merged(HostFilesToday(record), held.today.files, now.files);
      const int32_t kilobytes = Merged(HostKilobytesToday(record), held.today.kilobytes, now.kilobytes);
      PutHostCounters(record, files, kilobytes);
      result.written = {static_cast<float>(files), static_cast<float>(kilobytes)};
      return true;
    });
    return result;
  });
}

}  // namespace minutary
