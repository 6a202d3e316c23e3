/*
 * Builds the host's files from a HostHome value and reads such a directory back into one, with the
 * same record layouts and path rules that DiskHostFiles uses. Both directions need the user
 * directory to locate the user file and the conference count to size its records, so reading takes
 * makewild.dat and confdesc.dat before the user file. A user's record number is not stored as a
 * field here: it is the position in the file.
 */
#include "common/host/host_home.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "common/host/disk_host_files.h"
#include "common/host/host_records.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The directory has to exist first, because the replacement creates its temporary copy beside
  // the target.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ReplaceFileAtomically(path, bytes, path);
}

}  // namespace

std::vector<uint8_t> MakeWildRecord(const std::string& userDirectory) {
  // The vector starts zeroed, so whatever is not put below stays 0; the other record builders rely
  // on the same.
  std::vector<uint8_t> record(kMakeWildRecordSize);
  PutLengthPrefixedText(record, kMakeWildDirectoryLength, kMakeWildDirectory, kMakeWildDirectoryWidth,
                        userDirectory);
  return record;
}

std::vector<uint8_t> SecLevelRecord(const HostLevel& level) {
  std::vector<uint8_t> record(kSecLevelRecordSize);
  PutLengthPrefixedText(record, kSecLevelNameLength, kSecLevelName, kSecLevelNameWidth, level.name);
  PutInt16(record, kSecLevelFilesPerDay, level.filesPerDay);
  PutInt16(record, kSecLevelKilobytesPerDay, level.kilobytesPerDay);
  return record;
}

std::vector<uint8_t> HostUserRecord(const HostUser& user, int conferences) {
  std::vector<uint8_t> record(HostUserRecordSize(conferences));
  PutLengthPrefixedText(record, kHostUserNameLength, kHostUserName, kHostUserNameWidth, user.name);
  PutHostCounters(record, user.filesToday, user.kilobytesToday);
  return record;
}

void WriteHostHome(const std::string& homeDir, const HostHome& home) {
  WriteFile(HostFilePath(homeDir, kMakeWildFileName), AsText(MakeWildRecord(home.userDirectory)));
  // Only the length of this file carries the count, so zeroed records will do: 3 conferences make
  // 3 of them, and a negative count makes an empty file.
  WriteFile(HostFilePath(homeDir, kConferenceFileName),
            std::string(static_cast<size_t>(std::max(home.conferences, 0)) * kConferenceRecordSize, '\0'));
  std::string levels;
  for (const HostLevel& level : home.levels) levels += AsText(SecLevelRecord(level));
  WriteFile(HostFilePath(homeDir, kSecLevelFileName), levels);

  // The highest record number sets the file's length: users at 2 and 5 give five records, with 1,
  // 3 and 4 left zeroed.
  int64_t records = 0;
  for (const HostUser& user : home.users) records = std::max(records, user.record);
  const size_t size = HostUserRecordSize(home.conferences);
  std::string users(static_cast<size_t>(records) * size, '\0');
  for (const HostUser& user : home.users) {
    // A number below 1 has no place in the file, and subtracting 1 from 0 would turn into a huge
    // offset.
    if (user.record < 1) continue;
    // Swaps `size` bytes for as many, so later records do not shift; of two users with one number,
    // the later in the list stays.
    users.replace(static_cast<size_t>(user.record - 1) * size, size,
                  AsText(HostUserRecord(user, home.conferences)));
  }
  WriteFile(HostUserFilePath(homeDir, home.userDirectory), users);
}

HostHome ReadHostHome(const std::string& homeDir) {
  HostHome home;
  const std::string makeWildPath = HostFilePath(homeDir, kMakeWildFileName);
  std::string makeWild = ReadWholeFile(makeWildPath, makeWildPath);
  // A short file is padded with zeros to one full record before its directory field is read, where
  // LoadHostValues refuses it; a longer file keeps its length.
  makeWild.resize(std::max(makeWild.size(), kMakeWildRecordSize), '\0');
  home.userDirectory = UserFileDirectory(Bytes(makeWild));
  const std::string conferencePath = HostFilePath(homeDir, kConferenceFileName);
  home.conferences =
      ConferenceCount(static_cast<int64_t>(ReadWholeFile(conferencePath, conferencePath).size()));

  const std::string levelPath = HostFilePath(homeDir, kSecLevelFileName);
  const std::string levels = ReadWholeFile(levelPath, levelPath);
  for (size_t at = 0; at + kSecLevelRecordSize <= levels.size(); at += kSecLevelRecordSize) {
    std::span<const uint8_t> level = Bytes(levels).subspan(at, kSecLevelRecordSize);
    home.levels.push_back({SecLevelName(level), SecLevelFilesPerDay(level), SecLevelKilobytesPerDay(level)});
  }

  const std::string userPath = HostUserFilePath(homeDir, home.userDirectory);
  const std::string users = ReadWholeFile(userPath, userPath);
  const size_t size = HostUserRecordSize(home.conferences);
  // Stops before a partial record at the end, as the loop over the levels does.
  for (size_t at = 0; at + size <= users.size(); at += size) {
    std::span<const uint8_t> record = Bytes(users).subspan(at, size);
    std::string name = HostUserName(record);
    // Unnamed records are left out without renumbering the rest: with names in 1 and 3 only, the
    // users come back as 1 and 3, since the number is taken from the offset.
    if (name.empty()) continue;
    home.users.push_back(
        {static_cast<int64_t>(at / size) + 1, name, HostFilesToday(record), HostKilobytesToday(record)});
  }
  return home;
}

}  // namespace minutary
