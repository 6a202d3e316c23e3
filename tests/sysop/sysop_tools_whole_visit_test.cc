// The real sysop program on a pty, run by hand at the local keyboard, with its tools: statistics on
// an empty door, a master item too long, the editor beside a change from another node, and a daily
// prize that the real door then gives on each of its days.
#include <gtest/gtest.h>

#include <string>

#include "common/data/user_database.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "tests/support/door_fixture.h"
#include "tests/support/fake_time.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

DoorRun SysopByHand() {
  DoorRun run = RunAt("14:03:22");
  run.binary = std::string(MINUTARY_BIN_DIR) + "/musysop";
  run.tail = "";
  return run;
}

void ExpectCleanEnd(LocalScreenDoor& local, const DoorFixture& door) {
  const ExitStatus status = local.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << local.Stderr();
  EXPECT_FALSE(door.FileExists("MINUTARY.ERR")) << door.ReadFile("MINUTARY.ERR");
}

TEST(SysopToolsWholeVisit, StatisticsOnAnEmptyDoor) {
  DoorFixture door;
  door.WriteFile("TIME.DAT", "");
  LocalScreenDoor local(door, SysopByHand());
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText() << local.Stderr();
  local.Type("S");
  ASSERT_TRUE(local.WaitForText("Users With No Time: 0  Average: 0")) << local.ScreenText();
  EXPECT_NE(local.ScreenText().find("No Trivia Questions Haven Been Attempted Yet."), std::string::npos);
  local.Type("\r");
  ASSERT_TRUE(local.WaitForText("Minutary Statistics (2)")) << local.ScreenText();
  local.Type("\r");
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText();
  local.Type("q");
  ExpectCleanEnd(local, door);
}

TEST(SysopToolsWholeVisit, MasterItemOfThirtyNineCharactersIsRefused) {
  DoorFixture door;
  LocalScreenDoor local(door, SysopByHand());
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText() << local.Stderr();
  local.Type("E");
  ASSERT_TRUE(local.WaitForText("alone to quit >")) << local.ScreenText();
  local.Type("5\r");
  ASSERT_TRUE(local.WaitForText("Enter New Value >")) << local.ScreenText();
  local.Type(std::string(39, 'x') + "\r");
  ASSERT_TRUE(local.WaitForText("That value is too long")) << local.ScreenText();
  local.Type("\r");
  ASSERT_TRUE(local.WaitForText("alone to quit >")) << local.ScreenText();
  local.Type("5\r");
  ASSERT_TRUE(local.WaitForText("Enter New Value >")) << local.ScreenText();
  local.Type("JANE DOE\r");
  ASSERT_TRUE(local.WaitForText("Last Scratch-N-Win Winner: JANE DOE")) << local.ScreenText();
  local.Type("\r");
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText();
  local.Type("q");
  ExpectCleanEnd(local, door);
  EXPECT_EQ(MasterItem(door, 5), "JANE DOE");
}

// Another node (here the test, under the record's lock, as a door writes) pays 10 minutes into the
// caller's bank while the sysop has the editor's screen up and then types a new balance.
TEST(SysopToolsWholeVisit, EditorKeepsAChangeMadeOnAnotherNode) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 50; });
  LocalScreenDoor local(door, SysopByHand());
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText() << local.Stderr();
  local.Type("2");
  ASSERT_TRUE(local.WaitForText("Enter Part of the Users Name:")) << local.ScreenText();
  local.Type("porter\r");
  ASSERT_TRUE(local.WaitForText("Is this the correct user [Y/N]")) << local.ScreenText();
  local.Type("Y");
  ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
  local.Type("2");
  ASSERT_TRUE(local.WaitForText("[Enter] to abort.")) << local.ScreenText();
  UserDatabase::Open(door.doorDir()).UpdateUserRecord(1, [](UserRecord& r) { r.bankBalance += 10; });
  local.Type("100\r");
  ASSERT_TRUE(local.WaitForText("Balance: was 50, changed to 60, now 110")) << local.ScreenText();
  local.Type("\r");
  ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
  local.Type("Q");
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText();
  local.Type("q");
  ExpectCleanEnd(local, door);
  EXPECT_EQ(ReadCaller(door).bankBalance, 110);
}

TEST(SysopToolsWholeVisit, DailyPrizeOfThreeDaysIsGivenOnFourDays) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) {
    r.lastOnDate = "12-19-2026";
    r.prizeFlag = 'N';
  });
  {
    LocalScreenDoor local(door, SysopByHand());
    ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText() << local.Stderr();
    local.Type("2");
    ASSERT_TRUE(local.WaitForText("Enter Part of the Users Name:")) << local.ScreenText();
    local.Type("mary\r");
    ASSERT_TRUE(local.WaitForText("Is this the correct user [Y/N]")) << local.ScreenText();
    local.Type("Y");
    ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
    local.Type("G");
    ASSERT_TRUE(local.WaitForText("[Enter to abort] >")) << local.ScreenText();
    local.Type("5\r");
    ASSERT_TRUE(local.WaitForText("Press [Enter] for 12-20-2026 >")) << local.ScreenText();
    local.Type("\r");
    ASSERT_TRUE(local.WaitForText("prize to be given?")) << local.ScreenText();
    local.Type("3\r");
    ASSERT_TRUE(local.WaitForText("from 12/20/2026 to 12/23/2026.")) << local.ScreenText();
    local.Type("\r");
    ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
    local.Type("Q");
    ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText();
    local.Type("q");
    ExpectCleanEnd(local, door);
  }
  ASSERT_EQ(ReadCaller(door).prizeFlag, 'Y');
  int given = 0;
  for (const char* day : {"2026-12-20", "2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24"}) {
    SCOPED_TRACE(day);
    DoorRun run;
    run.environment = FakeTimeEnvironment(std::string(day) + " 14:03:22");
    ScriptedCaller caller(door, run);
    ASSERT_TRUE(ReachMainMenu(caller)) << caller.Received() << caller.Stderr();
    if (caller.Received().find("given you a prize of time that") != std::string::npos) ++given;
    caller.Send("Q");
    const ExitStatus status = caller.WaitForExit();
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << caller.Stderr();
  }
  EXPECT_EQ(given, 4);
}

}  // namespace
}  // namespace minutary

namespace minutary {
namespace {

// A caller inside the door on node 1 while the sysop raises the caller's balance by 50 in the
// editor, then deposits 5 and leaves: the door's save keeps the sysop's change, and both reach the
// bank total.
TEST(SysopToolsWholeVisit, EditorAndACallerInsideTheDoorBothKeepTheirChanges) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 50; });
  ScriptedCaller caller(door, RunAt("14:03:22"));
  std::string why;
  ASSERT_TRUE(ReachMainMenu(caller, &why)) << why << caller.Stderr();
  const double totalBefore = ParseNumber(MasterItem(door, 11));

  LocalScreenDoor local(door, SysopByHand());
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText() << local.Stderr();
  local.Type("2");
  ASSERT_TRUE(local.WaitForText("Enter Part of the Users Name:")) << local.ScreenText();
  local.Type("porter\r");
  ASSERT_TRUE(local.WaitForText("Is this the correct user [Y/N]")) << local.ScreenText();
  local.Type("Y");
  ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
  local.Type("2");
  ASSERT_TRUE(local.WaitForText("[Enter] to abort.")) << local.ScreenText();
  local.Type("100\r");
  ASSERT_TRUE(local.WaitForText("Change Which >")) << local.ScreenText();
  local.Type("Q");
  ASSERT_TRUE(local.WaitForText("Your Selection >>")) << local.ScreenText();
  local.Type("q");
  ExpectCleanEnd(local, door);
  ASSERT_EQ(ReadCaller(door).bankBalance, 100);

  caller.Send("D");
  ASSERT_TRUE(caller.WaitFor("Enter The Amount of Your Deposit > ")) << caller.SinceCursor();
  ASSERT_TRUE(caller.TypeLine("5")) << caller.SinceCursor();
  ASSERT_TRUE(caller.WaitFor("to return to the Time Bank Menu.")) << caller.SinceCursor();
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  caller.Send("Q");
  const ExitStatus status = caller.WaitForExit();
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe() << caller.Stderr();
  EXPECT_EQ(ReadCaller(door).bankBalance, 105);
  EXPECT_EQ(ParseNumber(MasterItem(door, 11)), totalBefore + 55);
}

}  // namespace
}  // namespace minutary
