// The host's files against hand-built bytes: the offsets the bank reads, the record length that the
// conference file sets, the name check of the write, and every other byte left as it was.
#include "common/host/host_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/host/disk_host_files.h"
#include "common/host/host_records.h"
#include "common/host/memory_host_files.h"
#include "tests/support/door_fixture.h"
#include "tests/support/processes.h"

namespace minutary {
namespace {

namespace fs = std::filesystem;

// Low byte first: 300 is 0x12C and is stored as 2C 01 00 00. The value goes through uint32_t so
// that the shifts work on plain bits for negative numbers too. The string must already reach to at
// + 4, since nothing here grows it.
void Put32(std::string& bytes, size_t at, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

void Put16(std::string& bytes, size_t at, int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  bytes[at] = static_cast<char>(bits & 0xff);
  bytes[at + 1] = static_cast<char>(bits >> 8);
}

// Bytes that no field of the bank uses hold a pattern, so that a write that touches them shows.
std::string Patterned(size_t size, int seed) {
  // The step of 7 is odd, so the pattern repeats only after 256 bytes and neighbouring bytes
  // differ. The seed shifts the whole pattern by 31, so records made with seeds 1, 2 and 3 differ
  // at every offset that keeps its pattern, and a read from the wrong record shows.
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 31 + 3) & 0xff);
  return bytes;
}

// The directory is a counted string: its length at byte 163, its text from byte 164. The replace
// swaps equal lengths, so the result stays 231 bytes for a directory of up to 67 characters, and
// the pattern left after the text shows up if a reader ignores the length.
std::string MakeWild(const std::string& directory) {
  std::string bytes = Patterned(231, 1);
  bytes[163] = static_cast<char>(directory.size());
  bytes.replace(164, directory.size(), directory);
  return bytes;
}

// The name length is given apart from the name field so that a test can store more characters than
// the length byte admits. The counters are 32 bits each, files at byte 826 and kilobytes at byte
// 830, and the size is the caller's because it depends on the conference count.
std::string UserRecordBytes(size_t size, const std::string& nameField, int nameLength, int32_t files,
                            int32_t kilobytes, int seed) {
  std::string bytes = Patterned(size, seed);
  bytes[4] = static_cast<char>(nameLength);
  bytes.replace(5, nameField.size(), nameField);
  Put32(bytes, 826, files);
  Put32(bytes, 830, kilobytes);
  return bytes;
}

// One 592-byte level record: a counted name from byte 0, and the two daily limits as 16-bit
// numbers in the last four bytes.
std::string LevelBytes(const std::string& nameField, int nameLength, int16_t files, int16_t kilobytes) {
  std::string bytes = Patterned(592, nameLength);
  bytes[0] = static_cast<char>(nameLength);
  bytes.replace(1, nameField.size(), nameField);
  Put16(bytes, 588, files);
  Put16(bytes, 590, kilobytes);
  return bytes;
}

// A host home in a temporary directory: two conferences (872-byte user records), the user file in
// "Users\" as makewild.dat names it, MARY PORTER at record 3 between two others.
struct HostHomeFixture {
  HostHomeFixture() {
    home = door.homeDir();
    door.WriteFile("makewild.dat", MakeWild("Users\\"));
    // 300 bytes at 150 for each conference make two conferences, which is what makes the user
    // records below 872 bytes long.
    door.WriteFile("confdesc.dat", std::string(300, 'c'));
    // The 100 bytes at the end are less than a 592-byte record, so the level search has to cope
    // with a file that is not a whole number of records.
    door.WriteFile("seclevel.dat", LevelBytes("NEW", 3, 1, 100) + LevelBytes("NORMALXYZW", 6, 5, 1024) +
                                       std::string(100, 'p'));
    users = UserRecordBytes(872, "WALTER BRENNAN", 14, 1, 2, 1) +
            UserRecordBytes(872, "JOHN SMITH", 10, 3, 4, 2) +
            UserRecordBytes(872, "MARY PORTER", 11, 4, 300, 3);
    // The directory is USERS here but Users in makewild.dat, so the tests pass only if names are
    // found whatever their case.
    fs::create_directories(door.PathOf("USERS"));
    door.WriteFile("USERS/allusers.dat", users);
  }

  // Record numbers count from 1: record 3 starts at byte 2 * 872 = 1744.
  HostCaller Mary() const { return {"MARY PORTER", "NORMAL", 3}; }

  DoorFixture door;
  std::string home;
  std::string users;
};

// The exact halves are the cases that matter: 75 / 150 = 0.5 goes down to 0, 225 / 150 = 1.5 goes
// up to 2, and 375 / 150 = 2.5 goes down to 2. The record size is 870 bytes plus one for each
// conference.
TEST(HostRecords, ConferenceCountIsTheFileLengthOver150RoundedHalfToEven) {
  const struct {
    int64_t length;
    int count;
    size_t recordSize;
  } cases[] = {{0, 0, 870},   {74, 0, 870},  {75, 0, 870}, {76, 1, 871},
               {225, 2, 872}, {300, 2, 872}, {375, 2, 872}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConferenceCount(c.length), c.count) << c.length;
    EXPECT_EQ(HostUserRecordSize(ConferenceCount(c.length)), c.recordSize) << c.length;
  }
}

TEST(HostFiles, LoadsTheCallersLimitsAndCountersFromTheHandBuiltFiles) {
  HostHomeFixture f;
  HostValues values = DiskHostFiles(f.home).LoadHostValues(f.Mary());
  EXPECT_EQ(values.conferenceCount, 2);
  EXPECT_EQ(values.today, (HostCounters{4, 300})) << "read at byte 826 of the third 872-byte record";
  // "NORMALXYZW" with length byte 6 is the level NORMAL.
  EXPECT_EQ(values.filesPerDay, 5);
  EXPECT_EQ(values.kilobytesPerDay, 1024);
  EXPECT_EQ(values.userFileName, f.door.PathOf("USERS/allusers.dat"));
}

TEST(HostFiles, LevelsAreMatchedOnTheirFirstNCharactersExactly) {
  HostHomeFixture f;
  // The stored names count only up to their length byte, so NORMALXYZW finds nothing although its
  // ten characters stand in the file. Case and a trailing space count as differences. A level that
  // is not found gives limits of 0 and not an exception.
  const struct {
    const char* level;
    float filesPerDay;
  } cases[] = {{"NORMAL", 5}, {"NEW", 1}, {"NORMALXYZW", 0}, {"normal", 0}, {"NORMAL ", 0}, {"", 0}};
  for (const auto& c : cases) {
    HostCaller caller = f.Mary();
    caller.securityLevel = c.level;
    HostValues values = DiskHostFiles(f.home).LoadHostValues(caller);
    EXPECT_EQ(values.filesPerDay, c.filesPerDay) << '"' << c.level << '"';
    // Both limits must be zero together or set together; one without the other would mean they
    // came from different places.
    EXPECT_EQ(values.kilobytesPerDay == 0, c.filesPerDay == 0) << '"' << c.level << '"';
  }
}

// Counters changed in place; every other byte of the file, of this record and the others, as it was.
TEST(HostFiles, WriteChangesOnlyTheTwoCountersOfTheCallersRecord) {
  HostHomeFixture f;
  DiskHostFiles host(f.home);
  HostValues values = host.LoadHostValues(f.Mary());
  HostWriteResult result = host.WriteHostCounters(f.Mary(), values, {6, 300});
  EXPECT_EQ(result.status, HostWriteStatus::kWritten);
  EXPECT_EQ(result.written, (HostCounters{6, 300}));

  // The expected file is built from the bytes the fixture wrote, not from a second read, so damage
  // done while loading would show as well.
  std::string expected = f.users;
  Put32(expected, 2 * 872 + 826, 6);
  Put32(expected, 2 * 872 + 830, 300);
  const std::string after = f.door.ReadFile("USERS/allusers.dat");
  // Stops the test on a different length, so that the loop below stays inside both strings.
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], expected[i]) << "byte " << i;
}

// A 13-character name field with length byte 10 carries the name of its first 10 characters; the
// write checks the whole caller's name against it and writes nothing on a mismatch.
TEST(HostFiles, NameCheckUsesTheLengthByteAndAMismatchWritesNothing) {
  HostHomeFixture f;
  // Only the first record is replaced; the substr keeps records 2 and 3 with their own bytes.
  f.users = UserRecordBytes(872, "JOHN SMITHERS", 10, 0, 0, 7) + f.users.substr(872);
  f.door.WriteFile("USERS/allusers.dat", f.users);
  const struct {
    const char* callerName;
    HostWriteStatus status;
  } cases[] = {
      {"JOHN SMITH", HostWriteStatus::kWritten},
      {"JOHN SMITHERS", HostWriteStatus::kNameMismatch},
      {"JOHN SMIT", HostWriteStatus::kNameMismatch},
      {"john smith", HostWriteStatus::kNameMismatch},
  };
  for (const auto& c : cases) {
    // Each case starts from the same file, since the matching case changes it.
    f.door.WriteFile("USERS/allusers.dat", f.users);
    HostCaller caller{c.callerName, "NORMAL", 1};
    DiskHostFiles host(f.home);
    // Loading goes by record number and succeeds for the wrong names too; it is the write that
    // compares them.
    HostValues values = host.LoadHostValues(caller);
    EXPECT_EQ(host.WriteHostCounters(caller, values, {2, 50}).status, c.status) << c.callerName;
    const std::string after = f.door.ReadFile("USERS/allusers.dat");
    if (c.status == HostWriteStatus::kNameMismatch) {
      EXPECT_EQ(after, f.users) << c.callerName;
    } else {
      EXPECT_NE(after, f.users) << c.callerName;
    }
  }
}

// The write is a read-check-write of the record as it is now: a change the host made after the load
// is kept, and the bank's change is added to it.
TEST(HostFiles, WriteKeepsAChangeTheHostMadeSinceTheLoad) {
  HostHomeFixture f;
  DiskHostFiles host(f.home);
  HostValues values = host.LoadHostValues(f.Mary());
  std::string changed = f.users;
  Put32(changed, 2 * 872 + 826, 7);  // the host counted 3 more files meanwhile
  f.door.WriteFile("USERS/allusers.dat", changed);
  // The bank's change is taken against the loaded counters 4 and 300: 6 - 4 = +2 files and 250 -
  // 300 = -50 kilobytes. Added to the 7 and 300 now in the file, this gives 9 and 250.
  HostWriteResult result = host.WriteHostCounters(f.Mary(), values, {6, 250});
  EXPECT_EQ(result.written, (HostCounters{9, 250}));
  EXPECT_EQ(host.LoadHostValues(f.Mary()).today, (HostCounters{9, 250}));
}

// Eight nodes writing the same caller's host counters at once, each adding one file and 10 kilobytes
// twenty times: the locked read-check-write loses none of them.
TEST(HostFiles, CountersWrittenByManyProcessesAtOnceLoseNothing) {
  HostHomeFixture f;
  // Each process makes its own DiskHostFiles and does its own load, so the nodes share nothing but
  // the file. A failed write comes back as code 1, which the check on the codes reports.
  std::vector<int> codes = RunProcesses(8, [&](int) {
    DiskHostFiles host(f.home);
    HostValues values = host.LoadHostValues(f.Mary());
    for (int i = 0; i < 20; ++i) {
      const HostCounters now{values.today.files + 1, values.today.kilobytes + 10};
      const HostWriteResult result = host.WriteHostCounters(f.Mary(), values, now);
      if (result.status != HostWriteStatus::kWritten) return 1;
      // The written counters include what the other nodes added in the meantime. They become the
      // new base, so the next write again asks for a difference of 1 file and 10 kilobytes.
      values.today = result.written;
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(8, 0));
  // 8 processes times 20 writes make 160 files, and 10 kilobytes each make 1600, on top of the 4
  // and 300 at the start.
  EXPECT_EQ(DiskHostFiles(f.home).LoadHostValues(f.Mary()).today, (HostCounters{4 + 160, 300 + 1600}));
}

TEST(HostFiles, MissingOrShortFilesAreReportedAsUnavailableNamingTheFile) {
  // Each case spoils one thing. The sizes sit just under the limit: 230 bytes against 231, and 3 *
  // 872 - 1 against the end of record 3. A missing file is named in capitals, a file that is there
  // by its name on disk.
  const struct {
    const char* what;
    const char* remove;  // a file removed
    const char* file;    // or one replaced by `bytes`
    std::string bytes;
    int64_t userRecord;
    const char* named;
  } cases[] = {
      {"no makewild.dat", "makewild.dat", nullptr, "", 3, "MAKEWILD.DAT"},
      {"short makewild.dat", nullptr, "makewild.dat", std::string(230, '\0'), 3, "makewild.dat"},
      {"no confdesc.dat", "confdesc.dat", nullptr, "", 3, "CONFDESC.DAT"},
      {"no seclevel.dat", "seclevel.dat", nullptr, "", 3, "SECLEVEL.DAT"},
      {"no ALLUSERS.DAT", "USERS/allusers.dat", nullptr, "", 3, "ALLUSERS.DAT"},
      {"short ALLUSERS.DAT", nullptr, "USERS/allusers.dat", std::string(3 * 872 - 1, '\0'), 3,
       "allusers.dat"},
      {"record past the end", nullptr, nullptr, "", 4, "allusers.dat"},
      {"record 0", nullptr, nullptr, "", 0, "allusers.dat"},
  };
  for (const auto& c : cases) {
    // A new home for each case, so that a file removed or cut short in one does not reach the
    // next.
    HostHomeFixture f;
    if (c.remove) fs::remove(f.door.PathOf(c.remove));
    if (c.file) f.door.WriteFile(c.file, c.bytes);
    HostCaller caller = f.Mary();
    caller.userRecord = c.userRecord;
    try {
      DiskHostFiles(f.home).LoadHostValues(caller);
      // Reached only when the load did not throw, which is the failure here.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const HostFilesUnavailable& unavailable) {
      EXPECT_NE(std::string(unavailable.what()).find(c.named), std::string::npos)
          << c.what << ": " << unavailable.what();
    }
  }
}

TEST(HostFiles, UserFileGoneBetweenLoadAndWriteIsUnavailable) {
  HostHomeFixture f;
  DiskHostFiles host(f.home);
  HostValues values = host.LoadHostValues(f.Mary());
  fs::remove(f.door.PathOf("USERS/allusers.dat"));
  // A good load is no promise for the write: the write needs the file again and must report its
  // loss by throwing, not by a status.
  EXPECT_THROW(host.WriteHostCounters(f.Mary(), values, {6, 300}), HostFilesUnavailable);
}

TEST(HostFiles, UserFileDirectoryMayUseEitherSlashAndBeAbsolute) {
  HostHomeFixture f;
  const std::string absolute = f.door.rootDir() + "/elsewhere/";
  fs::create_directories(absolute);
  f.door.WriteFile("../elsewhere/AllUsers.Dat", f.users);
  // The third case has no slash at its end, so the separator has to be added. The last is absolute
  // and must be used as it stands, not joined to the home directory.
  const struct {
    std::string directory;
    std::string found;
  } cases[] = {
      {"Users\\", f.door.PathOf("USERS/allusers.dat")},
      {"users/", f.door.PathOf("USERS/allusers.dat")},
      {"USERS", f.door.PathOf("USERS/allusers.dat")},
      {absolute, absolute + "AllUsers.Dat"},
  };
  for (const auto& c : cases) {
    f.door.WriteFile("makewild.dat", MakeWild(c.directory));
    HostValues values = DiskHostFiles(f.home).LoadHostValues(f.Mary());
    EXPECT_EQ(values.userFileName, c.found) << c.directory;
    EXPECT_EQ(values.today, (HostCounters{4, 300})) << c.directory;
  }
  // No such file is needed, as only the path is built: the home is dropped for a directory with a
  // drive letter, and backslashes become slashes.
  EXPECT_EQ(HostUserFilePath("/bbs/wc/", "C:\\WC\\USERS\\"), "C:/WC/USERS/ALLUSERS.DAT")
      << "a drive letter is kept as configuration line 12 keeps it for the node directory";
}

TEST(MemoryHostFiles, StandsInForTheHostWithTheSameRules) {
  MemoryHostFiles host;
  host.recordName = "MARY PORTER";
  host.level = "NORMAL";
  host.filesPerDay = 5;
  host.kilobytesPerDay = 1024;
  host.today = {4, 300};
  HostCaller mary{"MARY PORTER", "NORMAL", 3};
  HostValues values = host.LoadHostValues(mary);
  EXPECT_EQ(values.filesPerDay, 5);
  EXPECT_EQ(host.WriteHostCounters(mary, values, {6, 300}).written, (HostCounters{6, 300}));
  // The same record number as before, so the name alone makes the write fail, and the counters
  // must stay at 6 and 300.
  HostCaller other{"JOHN SMITH", "NORMAL", 3};
  EXPECT_EQ(host.WriteHostCounters(other, values, {9, 9}).status, HostWriteStatus::kNameMismatch);
  EXPECT_EQ(host.today, (HostCounters{6, 300}));
  // With a reason set, the load throws, so a test can play a broken host without spoiling any
  // file.
  host.unavailableReason = "seclevel.dat: File not found";
  EXPECT_THROW(host.LoadHostValues(mary), HostFilesUnavailable);
}

}  // namespace
}  // namespace minutary
