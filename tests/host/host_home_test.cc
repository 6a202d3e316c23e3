// The host home that the host-files tool writes: its text form, and the files as the door reads them.
#include "common/host/host_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/host/disk_host_files.h"
#include "common/host/host_text.h"
#include "tests/support/door_fixture.h"

namespace minutary {
namespace {

// Record 42 stands before record 1 on purpose for the tests below: parsing keeps the order of the
// text, while reading the files back gives record order. The # line and the empty line must be
// skipped.
const std::vector<std::string> kText = {
    "# a host for trying the bank", "userdir USERS\\",           "conferences 2",
    "level NORMAL 5 1024",          "level SYSOP 99 16000",      "",
    "user 42 4 300 MARY PORTER",    "user 1 0 0 WALTER BRENNAN",
};

TEST(HostText, ParsesAndFormatsTheSameHome) {
  HostHome home = ParseHostText(kText);
  EXPECT_EQ(home.userDirectory, "USERS\\");
  EXPECT_EQ(home.conferences, 2);
  ASSERT_EQ(home.levels.size(), 2u);
  EXPECT_EQ(home.levels[1], (HostLevel{"SYSOP", 99, 16000}));
  ASSERT_EQ(home.users.size(), 2u);
  EXPECT_EQ(home.users[0], (HostUser{42, "MARY PORTER", 4, 300}));

  std::vector<std::string> lines;
  const std::string text = FormatHostText(home);
  // Takes the text apart at each line end. The condition sets end before the body uses it, and
  // text after the last line end would be dropped, so the last line must be ended too for the
  // homes to compare equal.
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  EXPECT_EQ(ParseHostText(lines), home);
}

TEST(HostText, MistakesNameTheirLine) {
  // The limits come from the records: a level's name of 11 characters is too long, 40000 does not
  // fit a signed 16-bit number (at most 32767), and record numbers start at 1.
  const struct {
    std::string line;
    const char* says;
  } cases[] = {
      {"level NORMAL 5", "kilobytes per day"},
      {"level NORMALLEVEL 5 5", "level's name"},
      {"level NORMAL 40000 5", "files per day"},
      {"user 0 1 1 MARY", "record number"},
      {"user 3 1 1", "user's name"},
      {"user 3 1 1 A NAME LONGER THAN TWENTY-FIVE", "user's name"},
      {"colour blue", "unknown setting"},
  };
  for (const auto& c : cases) {
    try {
      ParseHostText({"conferences 0", c.line});
      ADD_FAILURE() << c.line;
    } catch (const HostTextError& error) {
      EXPECT_NE(std::string(error.what()).find("line 2: "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
  }
  // Both lines are right by themselves; the error is that they claim the same record.
  EXPECT_THROW(ParseHostText({"user 3 1 1 MARY", "user 3 1 1 JOHN"}), HostTextError);
}

// What the tool writes is what the door loads; records not named are empty and the file holds
// every record up to the highest.
TEST(HostHome, WrittenFilesAreTheOnesTheDoorReads) {
  DoorFixture door;
  HostHome home = ParseHostText(kText);
  WriteHostHome(door.homeDir(), home);
  // The highest record named is 42, and two conferences make each record 870 + 2 = 872 bytes, so
  // the file is 36624 bytes although only two users are given.
  EXPECT_EQ(door.ReadFile("USERS/ALLUSERS.DAT").size(), 42u * 872);
  EXPECT_EQ(door.ReadFile("CONFDESC.DAT").size(), 300u);
  EXPECT_EQ(door.ReadFile("MAKEWILD.DAT").size(), 231u);
  EXPECT_EQ(door.ReadFile("SECLEVEL.DAT").size(), 2u * 592);

  HostValues values = DiskHostFiles(door.homeDir()).LoadHostValues({"MARY PORTER", "NORMAL", 42});
  EXPECT_EQ(values.filesPerDay, 5);
  EXPECT_EQ(values.kilobytesPerDay, 1024);
  EXPECT_EQ(values.today, (HostCounters{4, 300}));

  HostHome back = ReadHostHome(door.homeDir());
  EXPECT_EQ(back.levels, home.levels);
  // Of the 42 records only two come back, so the empty ones are passed over and not returned as
  // users without a name.
  ASSERT_EQ(back.users.size(), 2u);
  EXPECT_EQ(back.users[0], home.users[1]) << "read back in record order";
  EXPECT_EQ(back.users[1], home.users[0]);
}

#ifdef MINUTARY_BIN_DIR
TEST(HostFilesTool, WritesAndDumpsAHostHome) {
  DoorFixture door;
  door.WriteFile("host.txt", "conferences 1\nlevel NORMAL 5 1024\nuser 2 1 2 MARY PORTER\n");
  const std::string tool = std::string(MINUTARY_BIN_DIR) + "/host-files";
  const std::string dir = door.doorDir();
  // The exit status is the result tested. A failure ends the test here, because the dump reads the
  // files that this step writes.
  ASSERT_EQ(std::system((tool + " write " + dir + "/host.txt " + dir + " 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " dump " + dir + " > " + dir + "/dump.txt").c_str()), 0);
  // The dump is in the same text form as the input, and its heading starts with #, which the
  // parser skips.
  EXPECT_EQ(door.ReadFile("dump.txt"),
            "# host files of " + dir + "\nconferences 1\nlevel NORMAL 5 1024\nuser 2 1 2 MARY PORTER\n");
  door.WriteFile("bad.txt", "level NORMAL x 1\n");
  // A limit that is not a number must reach the shell as a status other than 0.
  EXPECT_NE(std::system((tool + " write " + dir + "/bad.txt " + dir + " 2>/dev/null").c_str()), 0);
}
#endif

}  // namespace
}  // namespace minutary
