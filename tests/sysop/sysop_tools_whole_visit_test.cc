// The real sysop program on a pty, run by hand at the local keyboard, with its tools: statistics on
// an empty door, a master item too long, the editor beside a change from another node, and a daily
// prize that the real door then gives on each of its days.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/data/user_database.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "tests/support/door_fixture.h"
#include "tests/support/fake_time.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

constexpr std::string_view kSysopMenu = "Your Selection >>";

// From the sysop menu to the user editor's choices for the user found by `part` of the name.
VisitScript& OpenEditor(VisitScript& sysop, std::string_view part) {
  return sysop.Press("2")
      .Expect("Enter Part of the Users Name:")
      .TypeLine(part)
      .Expect("Is this the correct user [Y/N]")
      .Press("Y")
      .Expect("Change Which >");
}

// From the user editor's choices back to the sysop menu, and out of the program.
VisitScript& CloseEditorAndQuit(VisitScript& sysop) {
  return sysop.Press("Q").Expect(kSysopMenu).Press("q").EndsCleanly();
}

TEST(SysopToolsWholeVisit, StatisticsOnAnEmptyDoor) {
  DoorFixture door;
  door.WriteFile("TIME.DAT", "");
  KeyboardScript sysop(door, SysopRunByHand());
  ASSERT_TRUE(sysop.Expect(kSysopMenu).Press("S").Expect("Users With No Time: 0  Average: 0"));
  EXPECT_NE(sysop.ScreenText().find("No Trivia Questions Haven Been Attempted Yet."), std::string::npos);
  ASSERT_TRUE(sysop.Press("\r")
                  .Expect("Minutary Statistics (2)")
                  .Press("\r")
                  .Expect(kSysopMenu)
                  .Press("q")
                  .EndsCleanly());
}

TEST(SysopToolsWholeVisit, MasterItemOfThirtyNineCharactersIsRefused) {
  DoorFixture door;
  KeyboardScript sysop(door, SysopRunByHand());
  ASSERT_TRUE(sysop.Expect(kSysopMenu)
                  .Press("E")
                  .Expect("alone to quit >")
                  .TypeLine("5")
                  .Expect("Enter New Value >")
                  .TypeLine(std::string(39, 'x'))
                  .Expect("That value is too long")
                  .Press("\r")
                  .Expect("alone to quit >")
                  .TypeLine("5")
                  .Expect("Enter New Value >")
                  .TypeLine("JANE DOE")
                  .Expect("Last Scratch-N-Win Winner: JANE DOE")
                  .Press("\r")
                  .Expect(kSysopMenu)
                  .Press("q")
                  .EndsCleanly());
  EXPECT_EQ(MasterItem(door, 5), "JANE DOE");
}

// Another node (here the test, under the record's lock, as a door writes) pays 10 minutes into the
// caller's bank while the sysop has the editor's screen up and then types a new balance.
TEST(SysopToolsWholeVisit, EditorKeepsAChangeMadeOnAnotherNode) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 50; });
  KeyboardScript sysop(door, SysopRunByHand());
  ASSERT_TRUE(OpenEditor(sysop.Expect(kSysopMenu), "porter").Press("2").Expect("[Enter] to abort."));
  UserDatabase::Open(door.doorDir()).UpdateUserRecord(1, [](UserRecord& r) { r.bankBalance += 10; });
  ASSERT_TRUE(sysop.TypeLine("100")
                  .Expect("Balance: was 50, changed to 60, now 110")
                  .Press("\r")
                  .Expect("Change Which >"));
  ASSERT_TRUE(CloseEditorAndQuit(sysop));
  EXPECT_EQ(ReadCaller(door).bankBalance, 110);
}

TEST(SysopToolsWholeVisit, DailyPrizeOfThreeDaysIsGivenOnFourDays) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) {
    r.lastOnDate = "12-19-2026";
    r.prizeFlag = false;
  });
  {
    KeyboardScript sysop(door, SysopRunByHand());
    ASSERT_TRUE(OpenEditor(sysop.Expect(kSysopMenu), "mary")
                    .Press("G")
                    .Expect("[Enter to abort] >")
                    .TypeLine("5")
                    .Expect("Press [Enter] for 12-20-2026 >")
                    .Press("\r")
                    .Expect("prize to be given?")
                    .TypeLine("3")
                    .Expect("from 12/20/2026 to 12/23/2026.")
                    .Press("\r")
                    .Expect("Change Which >"));
    ASSERT_TRUE(CloseEditorAndQuit(sysop));
  }
  ASSERT_EQ(ReadCaller(door).prizeFlag, true);
  int given = 0;
  for (const char* day : {"2026-12-20", "2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24"}) {
    SCOPED_TRACE(day);
    DoorRun run;
    run.environment = FakeTimeEnvironment(std::string(day) + " 14:03:22");
    CallerScript visit(door, run);
    ASSERT_TRUE(visit.ReachMainMenu());
    if (visit.Received().find("given you a prize of time that") != std::string::npos) ++given;
    ASSERT_TRUE(visit.Press("Q").EndsCleanly());
  }
  EXPECT_EQ(given, 4);
}

// A caller inside the door on node 1 while the sysop raises the caller's balance by 50 in the
// editor, then deposits 5 and leaves: the door's save keeps the sysop's change, and both reach the
// bank total.
TEST(SysopToolsWholeVisit, EditorAndACallerInsideTheDoorBothKeepTheirChanges) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) { r.bankBalance = 50; });
  CallerScript visit(door, RunAt("14:03:22"));
  ASSERT_TRUE(visit.ReachMainMenu());
  const double totalBefore = ParseNumber(MasterItem(door, 11));

  {
    KeyboardScript sysop(door, SysopRunByHand());
    ASSERT_TRUE(OpenEditor(sysop.Expect(kSysopMenu), "porter")
                    .Press("2")
                    .Expect("[Enter] to abort.")
                    .TypeLine("100")
                    .Expect("Change Which >"));
    ASSERT_TRUE(CloseEditorAndQuit(sysop));
  }
  ASSERT_EQ(ReadCaller(door).bankBalance, 100);

  ASSERT_TRUE(visit.Press("D")
                  .Expect("Enter The Amount of Your Deposit > ")
                  .TypeLine("5")
                  .Expect("to return to the Time Bank Menu.")
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door).bankBalance, 105);
  EXPECT_EQ(ParseNumber(MasterItem(door, 11)), totalBefore + 55);
}

}  // namespace
}  // namespace minutary
