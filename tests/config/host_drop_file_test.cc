// Drop files of hosts other than Wildcat!: DOOR.SYS alone and DOOR32.SYS read into the drop lines,
// found by --dropfile, and their time fields rewritten in place.
#include "door/config/host_drop_file.h"

#include <gtest/gtest.h>

#include "door/config/config_lines.h"
#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// A DOOR.SYS of 52 lines, each "d<n>", with the lines the door reads filled in.
std::vector<std::string> DoorSys() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 52; ++n) lines.push_back("d" + std::to_string(n));
  lines[0] = "COM1:";
  lines[3] = "3";
  lines[9] = "MARY PORTER";
  lines[14] = "20";
  lines[17] = "4380";
  lines[18] = "73";
  lines[19] = "GR";
  lines[43] = "19:42";
  return lines;
}

std::vector<std::string> Door32Sys() {
  return {"2", "5", "38400", "Mystic 1.12", "7", "Mary Porter", "MARYP", "20", "45", "1", "3"};
}

TEST(DoorSysAlone, ItsOwnLinesFeedTheDoorsValues) {
  const DropLines drop = DropLinesFromDoorSys(DoorSys());
  EXPECT_EQ(drop.Line(drop_line::kCallerName), "MARY PORTER");
  EXPECT_EQ(drop.Line(drop_line::kLocalCaller), "");
  EXPECT_EQ(drop.Line(drop_line::kVisitTimeAndDate), "19:42");
  EXPECT_EQ(drop.Line(drop_line::kMinutesLeft), "73");
  EXPECT_EQ(drop.Line(drop_line::kSecurityLevel), "20");
  EXPECT_EQ(drop.Line(drop_line::kDayMinutes), "0");
  // Besides feeding those values, every line stays readable under its own DOOR.SYS number.
  for (int n = 1; n <= 52; ++n) EXPECT_EQ(drop.DoorSysLine(n), DoorSys()[static_cast<size_t>(n - 1)]) << n;

  std::vector<std::string> local = DoorSys();
  // COM0: marks a caller at the host's own keyboard, which has to come out as "LOCAL".
  local[0] = "COM0:";
  local[18] = "";  // a host that gives only the seconds
  local[17] = "1799";
  const DropLines fromLocal = DropLinesFromDoorSys(local);
  EXPECT_EQ(fromLocal.Line(drop_line::kLocalCaller), "LOCAL");
  // With the minutes empty they are worked out from the seconds and cut, not rounded: 1799 / 60
  // gives 29.
  EXPECT_EQ(fromLocal.Line(drop_line::kMinutesLeft), "29");
  // A short DOOR.SYS leaves the rest empty.
  EXPECT_EQ(DropLinesFromDoorSys({"COM2:"}).Line(drop_line::kCallerName), "");
}

TEST(Door32Sys, ItsElevenLinesFeedTheDoorsValues) {
  const DropLines drop = DropLinesFromDoor32Sys(Door32Sys());
  EXPECT_EQ(drop.Line(drop_line::kCallerName), "Mary Porter");
  EXPECT_EQ(drop.Line(drop_line::kLocalCaller), "");
  EXPECT_EQ(drop.Line(drop_line::kMinutesLeft), "45");
  EXPECT_EQ(drop.Line(drop_line::kSecurityLevel), "20");
  EXPECT_EQ(drop.DoorSysLine(door_sys_line::kComPort), "COM1:");
  EXPECT_EQ(drop.DoorSysLine(door_sys_line::kNodeNumber), "3");
  EXPECT_EQ(drop.DoorSysLine(door_sys_line::kEmulation), "GR");
  EXPECT_EQ(drop.DoorSysLine(18), "2700");
  EXPECT_EQ(Door32ConnectionFrom(Door32Sys()).commType, kDoor32Telnet);
  EXPECT_EQ(Door32ConnectionFrom(Door32Sys()).handle, 5);

  struct Case {
    int line;
    std::string value;
    int dropLine;
    std::string expected;
  };
  // Each case changes one line of a fresh copy. Adding kDoorSysOffset turns a DOOR.SYS line number
  // into one for Line, so a single loop can check both kinds.
  const Case cases[] = {
      {1, "0", drop_line::kLocalCaller, "LOCAL"},
      {1, "0", door_sys_line::kComPort + DropLines::kDoorSysOffset, "COM0:"},
      {6, "", drop_line::kCallerName, "MARYP"},  // no real name: the alias
      {10, "0", door_sys_line::kEmulation + DropLines::kDoorSysOffset, "NG"},
      {10, "4", door_sys_line::kEmulation + DropLines::kDoorSysOffset, "GR"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Door32Sys();
    lines[static_cast<size_t>(c.line - 1)] = c.value;
    EXPECT_EQ(DropLinesFromDoor32Sys(lines).Line(c.dropLine), c.expected)
        << "line " << c.line << " " << c.value;
  }
  // -1 stands for a value that is not a number or not there. It cannot be 0, which is the type of
  // a local caller.
  EXPECT_EQ(Door32ConnectionFrom({"x", ""}).commType, -1);
  EXPECT_EQ(Door32ConnectionFrom({"1"}).handle, -1);
}

TEST(HostDropTimeFields, RewrittenInPlaceKeepingEveryOtherByte) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string expected;
  };
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\nc\r\n", 2, "a\r\nNEW\r\nc\r\n"},
      {"LF", "a\nb\nc\n", 3, "a\nb\nNEW\n"},
      {"the last line unended", "a\r\nb", 2, "a\r\nNEW"},
      {"mixed ends stay", "a\nb\r\nc\n", 2, "a\nNEW\r\nc\n"},
      {"a short file grows", "a\r\n", 3, "a\r\n\r\nNEW\r\n"},
      {"a short unended file grows", "a", 2, "a\r\nNEW\r\n"},
      {"a last line ended by a CR alone", "a\r", 2, "a\r\nNEW\r\n"},
      {"blanks kept elsewhere", " x \r\n 45 \r\n", 2, " x \r\nNEW\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithTextLine(c.text, c.line, "NEW"), c.expected) << c.what;

  std::string doorSys;
  for (const std::string& line : DoorSys()) doorSys += line + "\r\n";
  std::string expected;
  std::vector<std::string> lines = DoorSys();
  // Both time lines must change together, or the host would find two different times: 57 minutes
  // are 3420 seconds.
  lines[17] = "3420";
  lines[18] = "57";
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(WithTimeLeft(DropFileKind::kDoorSys, doorSys, 57), expected);
  EXPECT_EQ(WithTimeLeft(DropFileKind::kDoor32Sys, "2\n5\n3\n4\n5\n6\n7\n8\n45\n1\n3\n", 2),
            "2\n5\n3\n4\n5\n6\n7\n8\n2\n1\n3\n");
}

TEST(LocateDropFile, FileOrDirectoryAndWhatWasLookedFor) {
  ScratchDirectory root;
  root.Write("mystic/node3/door32.sys", "2\r\n5\r\n");
  root.Write("synchronet/node1/DOOR.SYS", "COM1:\r\n");
  // With a name that says nothing the content decides: a first line of "1" is taken as DOOR32.SYS,
  // and "COM1:" as DOOR.SYS.
  root.Write("renamed/drop.txt", "1\r\n4\r\n");
  root.Write("renamed/other.txt", "COM1:\r\n");
  // All three files are present here, and USERINFO.DAT with DOOR.SYS wins over DOOR32.SYS.
  root.Write("wildcat/USERINFO.DAT", "MARY\r\n");
  root.Write("wildcat/DOOR.SYS", "COM1:\r\n");
  root.Write("wildcat/DOOR32.SYS", "2\r\n");
  root.Write("empty/README", "");
  // A name of a drop file that is not a file is passed over.
  root.Write("odd/DOOR32.SYS/README", "");
  root.Write("odd/door.sys", "COM1:\r\n");
  struct Case {
    std::string requested;
    DropFileKind kind;
    std::string path;
  };
  // The path has the case found on disk, whatever case was asked for. For the Wildcat kind it is
  // the directory, not a file; a doubled slash is reduced but a final one stays.
  const Case cases[] = {
      {root / "mystic/node3", DropFileKind::kDoor32Sys, root / "mystic/node3/door32.sys"},
      {root / "mystic/node3/DOOR32.SYS", DropFileKind::kDoor32Sys, root / "mystic/node3/door32.sys"},
      {root / "synchronet/node1", DropFileKind::kDoorSys, root / "synchronet/node1/DOOR.SYS"},
      {root / "renamed/drop.txt", DropFileKind::kDoor32Sys, root / "renamed/drop.txt"},
      {root / "renamed/other.txt", DropFileKind::kDoorSys, root / "renamed/other.txt"},
      {root / "wildcat", DropFileKind::kWildcat, root / "wildcat"},
      {root / "odd", DropFileKind::kDoorSys, root / "odd/door.sys"},
      {root / "odd/DOOR.SYS", DropFileKind::kDoorSys, root / "odd/door.sys"},
      {root.path() + "//wildcat/", DropFileKind::kWildcat, root / "wildcat/"},
  };
  for (const Case& c : cases) {
    LocatedDropFile found = LocateDropFile(c.requested);
    EXPECT_EQ(found.kind, c.kind) << c.requested;
    EXPECT_EQ(found.path, c.path) << c.requested;
  }
  EXPECT_EQ(LocateDropFile(root / "mystic/node3/door32.sys").directory, root / "mystic/node3");

  // One request is a directory without drop files and the other a file in a directory that does
  // not exist; both end in the same error number.
  for (const std::string& missing : {root / "empty", root / "nowhere/DOOR.SYS"}) {
    try {
      LocateDropFile(missing);
      ADD_FAILURE() << missing;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), kErrorFileNotFound);
      EXPECT_EQ(failure.fileName(), DropFileSearchName(missing));
      EXPECT_NE(failure.fileName().find(missing), std::string::npos) << "names where it looked";
    }
  }
  // The division binds before the addition, so each path is complete before the words are appended
  // to it. The names stand in the order in which they are preferred.
  EXPECT_EQ(DropFileSearchName(root / "empty"), root / "empty/USERINFO.DAT" + " with DOOR.SYS, " +
                                                    root / "empty/DOOR32.SYS" + " or " +
                                                    root / "empty/DOOR.SYS");
}

}  // namespace
}  // namespace minutary
