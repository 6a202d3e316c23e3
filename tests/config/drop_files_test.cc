#include "door/config/drop_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// The prefix tells which file a line came from, "u" for USERINFO.DAT and "d" for DOOR.SYS; line n
// is at index n - 1.
std::vector<std::string> NumberedLines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(prefix + std::to_string(n));
  return lines;
}

TEST(ReadDropFiles, UserInfoFillsLines1To20AndDoorSysFrom21) {
  ScratchDirectory node;
  std::vector<std::string> userInfo = NumberedLines("u", 20);
  userInfo[0] = "MARY PORTER";
  userInfo[11] = "NORMAL ";  // the level keeps its trailing blank
  node.Write("userinfo.dat", JoinLines(userInfo, "\r\n"));
  node.Write("Door.Sys", JoinLines(NumberedLines("d", 52), "\n"));
  DropLines drop = ReadDropFiles(node.path());
  EXPECT_EQ(drop.Line(1), "MARY PORTER");
  EXPECT_EQ(drop.Line(12), "NORMAL ");
  EXPECT_EQ(drop.Line(20), "u20");
  EXPECT_EQ(drop.Line(21), "d1");
  EXPECT_EQ(drop.DoorSysLine(20), "d20");
  EXPECT_EQ(drop.Line(72), "d52");
  EXPECT_EQ(drop.Line(73), "");
  EXPECT_EQ(drop.Line(0), "");
}

TEST(ReadDropFiles, ShortUserInfoLeavesItsOtherLinesEmpty) {
  ScratchDirectory node;
  node.Write("USERINFO.DAT", "JOHN SMITH\r\nLOCAL\r\n");
  node.Write("DOOR.SYS", "COM0:\r\n");
  DropLines drop = ReadDropFiles(node.path());
  EXPECT_EQ(drop.Line(2), "LOCAL");
  EXPECT_EQ(drop.Line(3), "");
  EXPECT_EQ(drop.Line(20), "");
  EXPECT_EQ(drop.Line(21), "COM0:");
}

TEST(ReadDropFiles, LongUserInfoIsOverwrittenByDoorSysFromLine21) {
  ScratchDirectory node;
  node.Write("USERINFO.DAT", JoinLines(NumberedLines("u", 25)));
  node.Write("DOOR.SYS", JoinLines(NumberedLines("d", 3)));
  DropLines drop = ReadDropFiles(node.path());
  EXPECT_EQ(drop.Line(20), "u20");
  EXPECT_EQ(drop.Line(21), "d1");
  EXPECT_EQ(drop.Line(23), "d3");
  // DOOR.SYS is shorter than the overlap: USERINFO.DAT's own lines stay past its end.
  EXPECT_EQ(drop.Line(24), "u24");
  EXPECT_EQ(drop.Line(25), "u25");
}

TEST(ReadDropFiles, LinesPastTheArrayAreNotKept) {
  ScratchDirectory node;
  node.Write("USERINFO.DAT", JoinLines(NumberedLines("u", 20)));
  node.Write("DOOR.SYS", JoinLines(NumberedLines("d", 75)));
  DropLines drop = ReadDropFiles(node.path());
  EXPECT_EQ(drop.Line(80), "d60");
}

TEST(ReadDropFiles, MissingOrEmptyDropFileFailsNamingBoth) {
  struct Case {
    const char* what;
    const char* userInfo;  // nullptr: no file
    const char* doorSys;
    int number;
  } cases[] = {
      {"no USERINFO.DAT", nullptr, "COM1:\r\n", kErrorFileNotFound},
      {"no DOOR.SYS", "JOHN SMITH\r\n", nullptr, kErrorFileNotFound},
      {"neither", nullptr, nullptr, kErrorFileNotFound},
      {"empty USERINFO.DAT", "", "COM1:\r\n", kErrorInputPastEnd},
      {"empty DOOR.SYS", "JOHN SMITH\r\n", "", kErrorInputPastEnd},
      {"DOOR.SYS of a Ctrl-Z only", "JOHN SMITH\r\n", "\x1a", kErrorInputPastEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory node;
    // An empty string is not a null pointer, so it makes an empty file, which fails with another
    // number than an absent one.
    if (c.userInfo) node.Write("USERINFO.DAT", c.userInfo);
    if (c.doorSys) node.Write("DOOR.SYS", c.doorSys);
    ExpectFailure([&] { ReadDropFiles(node.path()); }, c.number, "USERINFO,DOOR.SYS");
  }
  ScratchDirectory home;
  // A directory that does not exist is told apart from a file missing in an existing directory.
  ExpectFailure([&] { ReadDropFiles(home / "WCWORK/NODE9"); }, kErrorPathNotFound, "USERINFO,DOOR.SYS");
}

// The node directory in its case on disk comes from the open of USERINFO.DAT, with no look of its
// own; DOOR.SYS is read from that same directory.
TEST(ReadDropFiles, GivesTheNodeDirectoryAsFoundOnDisk) {
  struct Case {
    const char* userInfo;  // where the files are
    const char* doorSys;
    const char* asked;
    const char* found;
  } cases[] = {
      {"WCWORK/NODE1/USERINFO.DAT", "WCWORK/NODE1/DOOR.SYS", "WCWORK/NODE1", "WCWORK/NODE1"},
      {"wcwork/node3/USERINFO.DAT", "wcwork/node3/door.sys", "WCWORK/NODE3", "wcwork/node3"},
      {"WCWORK/NODE2/userinfo.dat", "WCWORK/NODE2/DOOR.SYS", "wcwork//node2", "WCWORK/NODE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ScratchDirectory home;
    home.Write(c.userInfo, "JOHN SMITH\r\n");
    home.Write(c.doorSys, "COM1:\r\n");
    // A value no directory has, so the check below fails if the call leaves the result unfilled.
    std::string found = "unset";
    DropLines drop = ReadDropFiles(home / c.asked, &found);
    // The result has the case of the disk, and the doubled slash of the last case is reduced to
    // one.
    EXPECT_EQ(found, home / c.found);
    EXPECT_EQ(drop.Line(1), "JOHN SMITH");
    EXPECT_EQ(drop.DoorSysLine(1), "COM1:");
  }
}

TEST(WriteBackUserInfo, WritesExactlyLines1To18EndedByCrLfKeepingTheFileName) {
  ScratchDirectory node;
  node.Write("userinfo.dat", JoinLines(NumberedLines("u", 20)));
  node.Write("DOOR.SYS", JoinLines(NumberedLines("d", 52)));
  DropLines drop = ReadDropFiles(node.path());
  drop.SetLine(8, "41");
  drop.SetLine(16, "Y");
  WriteBackUserInfo(drop, node.path());

  std::vector<std::string> expected = NumberedLines("u", 18);
  expected[7] = "41";
  expected[15] = "Y";
  EXPECT_EQ(node.Read("userinfo.dat"), JoinLines(expected, "\r\n"));
  // The host's own name is kept, nothing is left beside it, and DOOR.SYS is not touched.
  EXPECT_EQ(node.List(), (std::vector<std::string>{"DOOR.SYS", "userinfo.dat"}));
  EXPECT_EQ(node.Read("DOOR.SYS"), JoinLines(NumberedLines("d", 52)));
  // Read again, lines 19 and 20 are gone.
  DropLines again = ReadDropFiles(node.path());
  EXPECT_EQ(again.Line(18), "u18");
  EXPECT_EQ(again.Line(19), "");
  EXPECT_EQ(again.Line(21), "d1");
}

TEST(WriteBackUserInfo, EmptyLinesAreWrittenAsEmptyLines) {
  ScratchDirectory node;
  DropLines drop;
  drop.SetLine(1, "JOHN SMITH");
  WriteBackUserInfo(drop, node.path());
  std::string expected = "JOHN SMITH\r\n";
  // An empty line still takes its place, so the lines after it keep their numbers. With no file
  // there before, a new one is created under the upper-case name.
  for (int n = 2; n <= 18; ++n) expected += "\r\n";
  EXPECT_EQ(node.Read("USERINFO.DAT"), expected);
}

TEST(WriteBackUserInfo, FailedWriteLeavesTheOldFileWhole) {
  ScratchDirectory node;
  const std::string old = JoinLines(NumberedLines("u", 20));
  node.Write("USERINFO.DAT", old);
  DropLines drop;
  // These lines make 225 bytes with their ends, well over the limit of 40 set below, so the write
  // has to fail partway.
  for (int n = 1; n <= 18; ++n) drop.SetLine(n, "new line " + std::to_string(n));

  // The write runs in a child whose file size limit lets only part of the new file through.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write return an error, which
    // can then become a Failure.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{40, 40};
    // The limit holds for the whole process and its hard value is lowered too, so it is set in the
    // child and the other tests keep theirs.
    setrlimit(RLIMIT_FSIZE, &limit);
    int status = 0;
    try {
      WriteBackUserInfo(drop, node.path());
      status = 10;
    } catch (const Failure& failure) {
      // The child reports through its exit status, since a failed expectation in it would not
      // reach the parent's test result.
      status = failure.number() == kErrorDiskFull && failure.fileName() == "USERINFO.DAT" ? 0 : 11;
    } catch (...) {
      status = 12;
    }
    // Leaving by return would run the destructor of `node` in the child and remove the directory
    // the parent still has to inspect.
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no failure, 11: wrong number or name, 12: other exception";
  EXPECT_EQ(node.Read("USERINFO.DAT"), old);
  // The directory holds nothing but the old file, so no partly written file is left either.
  EXPECT_EQ(node.List(), std::vector<std::string>{"USERINFO.DAT"});
}

TEST(WriteBackUserInfo, MissingNodeDirectoryIsAPathFailure) {
  ScratchDirectory home;
  DropLines drop;
  ExpectFailure([&] { WriteBackUserInfo(drop, home / "WCWORK/NODE4"); }, kErrorPathNotFound, "USERINFO.DAT");
}

TEST(NodeDirectory, HomeDirectoryPlusWcworkNodeFoundWhateverItsCase) {
  ScratchDirectory home;
  home.Write("wcwork/node3/USERINFO.DAT", "x\r\n");
  ScratchDirectory upperHome;
  upperHome.Write("WCWORK/NODE12/USERINFO.DAT", "x\r\n");
  std::string backslashed = home.path();
  // A second spelling of the same home directory, with backslashes throughout as in a DOS path.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  struct Case {
    std::string homeDir;
    double node;
    std::string expected;
  } cases[] = {
      {home.path() + "/", 3, home / "wcwork/node3"},
      {home.path() + "\\", 3, home / "wcwork/node3"},
      {backslashed + "\\", 3, home / "wcwork/node3"},
      {home.path() + ":", 3, home / "wcwork/node3"},
      {home.path(), 3, home / "wcwork/node3"},
      {upperHome.path() + "/", 12, upperHome / "WCWORK/NODE12"},
      {upperHome.path() + "/", 1, upperHome / "WCWORK/NODE1"},
      // No such node yet: the upper-case DOS name, under the directory that does exist.
      {home.path() + "/", 7, home / "wcwork/NODE7"},
  };
  // A slash, a backslash, a colon or no separator at the end of the home directory all lead to the
  // same place. Asking for node 1 where only NODE12 exists must not match by its beginning.
  for (const Case& c : cases)
    EXPECT_EQ(NodeDirectory(c.homeDir, c.node), c.expected) << c.homeDir << " " << c.node;
  // As written, nothing is looked up: the door finds the case when it opens the drop files.
  EXPECT_EQ(NodeDirectoryAsWritten(home.path() + "\\", 3), home / "WCWORK/NODE3");
  // No such directory is needed: the text alone is converted, backslashes to slashes, and the node
  // is appended in upper case.
  EXPECT_EQ(NodeDirectoryAsWritten("C:\\WC\\", 12), "C:/WC/WCWORK/NODE12");
}

}  // namespace
}  // namespace minutary
