/*
 * Each test writes a MINUTARY.CFG into a scratch directory, reads it back through ReadDoorConfig
 * with a command tail, and asks the resulting DoorConfig for lines by their number, counted from
 * 1. The generated lines carry their own number as text, so a reader that is off by one shows up
 * at once. Failures go through ExpectFailure, which checks the error number and the file name
 * together.
 */
#include "door/config/door_config.h"

#include <gtest/gtest.h>

#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// Thirty distinct lines such as a setup tool writes them; line n reads "line n" unless given.
std::vector<std::string> ConfigLines(int count = 30) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

TEST(ReadDoorConfig, ReadsThirtyLinesWhateverTheLineEndsAndTheFileNameCase) {
  struct Case {
    const char* fileName;
    std::string text;
  } cases[] = {
      {"MINUTARY.CFG", JoinLines(ConfigLines(), "\r\n")},
      {"minutary.cfg", JoinLines(ConfigLines(), "\n")},
      {"Minutary.Cfg", JoinLines(ConfigLines(), "\r\n") + "\x1a"},       // a DOS editor's end of file
      {"MINUTARY.CFG", JoinLines(ConfigLines(29), "\r\n") + "line 30"},  // last line without its end
      {"MINUTARY.CFG", JoinLines(ConfigLines(35), "\r\n")},              // lines past 30 are not read
  };
  // A new directory for each case: the names differ only in case and could otherwise sit side by
  // side on a case-sensitive disk.
  for (const Case& c : cases) {
    ScratchDirectory door;
    door.Write(c.fileName, c.text);
    DoorConfig config = ReadDoorConfig(door.path(), "");
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(config.Line(n), "line " + std::to_string(n)) << c.fileName;
    for (int n = 31; n <= 40; ++n) EXPECT_EQ(config.Line(n), "") << c.fileName << " line " << n;
    EXPECT_EQ(config.Line(0), "");
  }
}

TEST(ReadDoorConfig, LinesKeepTheirBlanksAndReadAsNumbersLeniently) {
  std::vector<std::string> lines = ConfigLines();
  lines[0] = "  The Minute Mill BBS  ";
  lines[6] = "10";
  lines[8] = "22:30";
  lines[19] = "SYSOP";
  ScratchDirectory door;
  door.Write("MINUTARY.CFG", JoinLines(lines));
  DoorConfig config = ReadDoorConfig(door.path(), "");
  EXPECT_EQ(config.Line(1), "  The Minute Mill BBS  ");
  EXPECT_EQ(config.Number(7), 10);
  EXPECT_EQ(config.Number(9), 22);
  EXPECT_EQ(config.Number(20), 0);
  EXPECT_EQ(config.Number(31), 0);
}

TEST(ReadDoorConfig, MissingOrShortFileFailsNamingTheConfiguration) {
  ScratchDirectory door;
  // This has to run while the directory is still empty, before the first Write below.
  ExpectFailure([&] { ReadDoorConfig(door.path(), ""); }, kErrorFileNotFound, "MINUTARY.CFG");
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"29 lines", JoinLines(ConfigLines(29))},
      {"empty", ""},
      {"30 lines cut by a Ctrl-Z", JoinLines(ConfigLines(20)) + "\x1a" + JoinLines(ConfigLines(10))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    door.Write("MINUTARY.CFG", c.text);
    ExpectFailure([&] { ReadDoorConfig(door.path(), ""); }, kErrorInputPastEnd, "MINUTARY.CFG");
  }
}

TEST(ReadDoorConfig, HomeDirectoryTailReplacesLine12) {
  struct Case {
    const char* tail;
    const char* line12;
  } cases[] = {
      {"", "C:\\WC\\"},
      {"REMOTE", "C:\\WC\\"},
      {"LOCAL", "C:\\WC\\"},
      {"D:\\WC\\NODE2", "C:\\WC\\"},  // a path without its final separator is not a home directory
      {"D:\\WC\\NODE2\\", "D:\\WC\\NODE2\\"},
      {"D:", "D:"},
      {"/bbs/node2/", "/bbs/node2/"},
      {"\\", "\\"},
  };
  std::vector<std::string> lines = ConfigLines();
  lines[11] = "C:\\WC\\";
  ScratchDirectory door;
  door.Write("MINUTARY.CFG", JoinLines(lines));
  for (const Case& c : cases) {
    DoorConfig config = ReadDoorConfig(door.path(), c.tail);
    EXPECT_EQ(config.Line(12), c.line12) << "tail \"" << c.tail << "\"";
    EXPECT_EQ(config.Line(11), "line 11");
    EXPECT_EQ(config.Line(13), "line 13");
  }
}

TEST(DoorConfig, LineNumbersOutsideTheArrayAreAFailureNotAWrongValue) {
  DoorConfig config;
  config.SetLine(40, "last");
  EXPECT_EQ(config.Line(40), "last");
  ExpectFailure([&] { config.Line(41); }, kErrorSubscriptOutOfRange, "");
  ExpectFailure([&] { config.Line(-1); }, kErrorSubscriptOutOfRange, "");
  ExpectFailure([&] { config.SetLine(41, "x"); }, kErrorSubscriptOutOfRange, "");
}

}  // namespace
}  // namespace minutary
