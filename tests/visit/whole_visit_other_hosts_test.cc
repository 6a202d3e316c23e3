// Whole visits under hosts other than Wildcat!: a node directory with only a DOOR.SYS, or only a
// DOOR32.SYS, named by --dropfile; the caller's time goes back into the file's own lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "door/config/host_drop_file.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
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

// A host that leaves its own drop file, and nothing of Wildcat's, where the door is told to look.
struct OtherHost {
  const char* host;
  std::string relativePath;
  std::string text;
  DropFileKind kind;
};

std::vector<OtherHost> OtherHosts() {
  return {
      {"DOOR.SYS alone", "sbbs/node3/DOOR.SYS", DoorSysText(), DropFileKind::kDoorSys},
      {"DOOR32.SYS", "mystic/temp3/door32.sys", Door32SysText(), DropFileKind::kDoor32Sys},
  };
}

// A remote run at 14:03:22 with no command tail, its drop file (or directory) named by --dropfile.
DoorRun RunWithDropFile(const DoorFixture& door, std::string_view relativePath) {
  DoorRun run = RunAt("14:03:22", FakeTimeMode::kFrozen, "");
  run.options = {"--dropfile=" + door.PathOf(relativePath)};
  return run;
}

TEST(WholeVisitOtherHosts, QuittingHandsTheTimeBackInTheDropFilesOwnLines) {
  for (const OtherHost& host : OtherHosts()) {
    SCOPED_TRACE(host.host);
    DoorFixture door;
    AddCaller(door);
    door.WriteFile(host.relativePath, host.text);
    const std::string userInfo = door.ReadFile("WCWORK/NODE1/USERINFO.DAT");
    CallerScript visit(door, RunWithDropFile(door, host.relativePath));
    ASSERT_TRUE(visit.ReachMainMenu());
    EXPECT_NE(visit.Received().find("Time Left: "), std::string::npos);
    ASSERT_TRUE(visit.Press("Q").EndsCleanly());

    EXPECT_NE(visit.Stderr().find("minutary: time-left=73\n"), std::string::npos) << visit.Stderr();
    EXPECT_EQ(door.ReadFile(host.relativePath), WithTimeLeft(host.kind, host.text, 73));
    EXPECT_EQ(door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), userInfo) << "Wildcat's files are not touched";
  }
}

// A deposit of 10 minutes: the drop file's own time lines get the 63 minutes left.
TEST(WholeVisitOtherHosts, ADepositHandsTheShortenedTimeBackInTheDropFile) {
  for (const OtherHost& host : OtherHosts()) {
    SCOPED_TRACE(host.host);
    DoorFixture door;
    door.SetProfiles(
        "20        | bank=Y gamble=Y transfer=Y crosslevel=N ratio=N sysop=N bytebank=N | maxwithdraw=60 "
        "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024\n");
    door.WriteFile(host.relativePath, host.text);
    CallerScript visit(door, RunWithDropFile(door, host.relativePath));
    ASSERT_TRUE(visit.ReachMainMenu()
                    .Press("D")
                    .Expect("Enter The Amount of Your Deposit > ")
                    .TypeLine("10")
                    .Expect("to return to the Time Bank Menu.")
                    .Press(" ")
                    .Expect("<COMMANDS:")
                    .Press("Q")
                    .EndsCleanly());
    EXPECT_NE(visit.Stderr().find("minutary: time-left=63\n"), std::string::npos) << visit.Stderr();
    EXPECT_EQ(door.ReadFile(host.relativePath), WithTimeLeft(host.kind, host.text, 63));
    EXPECT_EQ(ReadCaller(door).bankBalance, 10);
  }
}

TEST(WholeVisitOtherHosts, ADirectoryNamedByDropFileFindsItsDoor32Sys) {
  DoorFixture door;
  AddCaller(door);
  door.WriteFile("mystic/door32.sys", Door32SysText());
  CallerScript visit(door, RunWithDropFile(door, "mystic"));
  ASSERT_TRUE(visit.ReachMainMenu().Press("Q").EndsCleanly());
  const std::vector<std::string> lines = door.ReadLines("mystic/door32.sys");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[8], "73");
  EXPECT_EQ(lines[5], "MARY PORTER");
}

TEST(WholeVisitOtherHosts, AMissingDropFileNamesWhatWasLookedFor) {
  DoorFixture door;
  const std::string where = door.PathOf("nowhere/DOOR32.SYS");
  CallerScript visit(door, RunWithDropFile(door, "nowhere/DOOR32.SYS"));
  ASSERT_TRUE(visit.EndsWith(1));
  const std::string log = door.ReadFile("MINUTARY.ERR");
  EXPECT_NE(log.find("Error Name: File not found"), std::string::npos) << log;
  EXPECT_NE(log.find("Last Disk File Used Before Error: " + where), std::string::npos) << log;
}

}  // namespace
}  // namespace minutary
