// Whole visits under hosts other than Wildcat!: a node directory with only a DOOR.SYS, or only a
// DOOR32.SYS, named by --dropfile; the caller's time goes back into the file's own lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/config/host_drop_file.h"
#include "tests/support/door_fixture.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

std::string DoorSysText() {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM1:";
  lines[3] = "3";
  lines[5] = "Y";
  lines[9] = "MARY PORTER";
  lines[10] = "PORTLAND, OR";
  lines[14] = "20";
  lines[17] = "4380";
  lines[18] = "73";
  lines[19] = "GR";
  lines[43] = "19:42";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Mystic writes LF ends; its own bytes must come back as they were.
std::string Door32SysText() {
  return "2\n0\n38400\nMystic BBS 1.12\n7\nMARY PORTER\nMARYP\n20\n73\n1\n3\n";
}

struct HostCase {
  const char* host;
  std::string relativePath;
  std::string text;
  DropFileKind kind;
};

TEST(WholeVisitOtherHosts, QuittingHandsTheTimeBackInTheDropFilesOwnLines) {
  const HostCase cases[] = {
      {"DOOR.SYS alone", "sbbs/node3/DOOR.SYS", DoorSysText(), DropFileKind::kDoorSys},
      {"DOOR32.SYS", "mystic/temp3/door32.sys", Door32SysText(), DropFileKind::kDoor32Sys},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.host);
    DoorFixture door;
    AddCaller(door);
    door.WriteFile(c.relativePath, c.text);
    const std::string userInfo = door.ReadFile("WCWORK/NODE1/USERINFO.DAT");
    DoorRun run = RunAt("14:03:22", FakeTimeMode::kFrozen, "");
    run.options = {"--dropfile=" + door.PathOf(c.relativePath)};
    ScriptedCaller caller(door, run);
    std::string why;
    ASSERT_TRUE(ReachMainMenu(caller, &why)) << why << caller.Stderr();
    EXPECT_NE(caller.Received().find("Time Left: "), std::string::npos);
    caller.Send("Q");
    ExitStatus status = caller.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << caller.Stderr();

    EXPECT_NE(caller.Stderr().find("minutary: time-left=73\n"), std::string::npos) << caller.Stderr();
    EXPECT_EQ(door.ReadFile(c.relativePath), WithTimeLeft(c.kind, c.text, 73));
    EXPECT_EQ(door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), userInfo) << "Wildcat's files are not touched";
    EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
  }
}

// A deposit of 10 minutes: the drop file's own time lines get the 63 minutes left.
TEST(WholeVisitOtherHosts, ADepositHandsTheShortenedTimeBackInTheDropFile) {
  const HostCase cases[] = {
      {"DOOR.SYS alone", "sbbs/node3/DOOR.SYS", DoorSysText(), DropFileKind::kDoorSys},
      {"DOOR32.SYS", "mystic/temp3/door32.sys", Door32SysText(), DropFileKind::kDoor32Sys},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.host);
    DoorFixture door;
    door.SetProfiles(
        "20        | bank=Y gamble=Y transfer=Y crosslevel=N ratio=N sysop=N bytebank=N | maxwithdraw=60 "
        "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024\n");
    door.WriteFile(c.relativePath, c.text);
    DoorRun run = RunAt("14:03:22", FakeTimeMode::kFrozen, "");
    run.options = {"--dropfile=" + door.PathOf(c.relativePath)};
    ScriptedCaller caller(door, run);
    std::string why;
    ASSERT_TRUE(ReachMainMenu(caller, &why)) << why << caller.Stderr();
    caller.Send("D");
    ASSERT_TRUE(caller.WaitFor("Enter The Amount of Your Deposit > ")) << caller.SinceCursor();
    ASSERT_TRUE(caller.TypeLine("10")) << caller.SinceCursor();
    ASSERT_TRUE(caller.WaitFor("to return to the Time Bank Menu.")) << caller.SinceCursor();
    caller.Send(" ");
    ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
    caller.Send("Q");
    ExitStatus status = caller.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << caller.Stderr();
    EXPECT_NE(caller.Stderr().find("minutary: time-left=63\n"), std::string::npos) << caller.Stderr();
    EXPECT_EQ(door.ReadFile(c.relativePath), WithTimeLeft(c.kind, c.text, 63));
    EXPECT_EQ(ReadCaller(door).bankBalance, 10);
  }
}

TEST(WholeVisitOtherHosts, ADirectoryNamedByDropFileFindsItsDoor32Sys) {
  DoorFixture door;
  AddCaller(door);
  door.WriteFile("mystic/door32.sys", Door32SysText());
  DoorRun run = RunAt("14:03:22", FakeTimeMode::kFrozen, "");
  run.options = {"--dropfile=" + door.PathOf("mystic")};
  ScriptedCaller caller(door, run);
  std::string why;
  ASSERT_TRUE(ReachMainMenu(caller, &why)) << why << caller.Stderr();
  caller.Send("Q");
  EXPECT_EQ(caller.WaitForExit().code, 0) << caller.Stderr();
  const std::vector<std::string> lines = door.ReadLines("mystic/door32.sys");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[8], "73");
  EXPECT_EQ(lines[5], "MARY PORTER");
}

TEST(WholeVisitOtherHosts, AMissingDropFileNamesWhatWasLookedFor) {
  DoorFixture door;
  const std::string where = door.PathOf("nowhere/DOOR32.SYS");
  DoorRun run = RunAt("14:03:22", FakeTimeMode::kFrozen, "");
  run.options = {"--dropfile=" + where};
  ScriptedCaller caller(door, run);
  EXPECT_EQ(caller.WaitForExit().code, 1) << caller.Stderr();
  const std::string log = door.ReadFile("MINUTARY.ERR");
  EXPECT_NE(log.find("Error Name: File not found"), std::string::npos) << log;
  EXPECT_NE(log.find("Last Disk File Used Before Error: " + where), std::string::npos) << log;
}

}  // namespace
}  // namespace minutary
