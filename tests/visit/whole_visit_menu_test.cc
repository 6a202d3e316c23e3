// Whole visits of the real door that end or stay at the main menu: the caller out of time and the
// 2-minute loan, the door's closing window, and the main menu of callers without some permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

const std::string kWhite(kAnsiWhite);

// A caller given 1 minute is out of time at once (the visit end counts from the whole second the
// door started in), and leaves with 2 minutes: from the bank when it holds them, else as a loan.
// The three visits run side by side, since each pauses 2 seconds on its loan message.
TEST(WholeVisitTimeUp, CallerWithOneMinuteLeavesWithTwoFromTheBankOrOnLoan) {
  struct Case {
    int16_t balanceBefore;
    const char* message;
    int16_t balanceAfter;
    int16_t withdrawnAfter;
  };
  const Case cases[] = {
      {10, "2 Minutes Were Withdrawn from your time bank account & added to your time left.", 8, 7},
      {1, "You have been loaned 2 minutes to log off properly.", -1, 5},
      {-3, "You have been loaned 2 minutes to log off properly.", -5, 5},
  };
  struct Run {
    const Case* c;
    std::unique_ptr<DoorFixture> door;
    std::unique_ptr<CallerScript> caller;
  };
  std::vector<Run> visits;
  for (const Case& c : cases) {
    Run v{&c, std::make_unique<DoorFixture>(), nullptr};
    v.door->SetMinutesLeft(1);
    AddCaller(*v.door, [&c](UserRecord& r) {
      r.bankBalance = c.balanceBefore;
      r.withdrawnToday = 5;
    });
    // The clock runs, so that the host is handed what is left after the real 2-second pause. It
    // starts half a second into 14:03:22: the visit end counts from 14:03:22 itself, so less than a
    // whole minute is left from the first look on.
    v.caller = std::make_unique<CallerScript>(*v.door, RunAt("14:03:22.5", kTicking));
    visits.push_back(std::move(v));
  }
  for (Run& v : visits) {
    ASSERT_TRUE(v.caller->Expect(PressAnyKeyBytes()).Press(" "));
  }
  for (Run& v : visits) {
    SCOPED_TRACE("bank balance " + std::to_string(v.c->balanceBefore));
    EXPECT_TRUE(v.caller->EndsCleanly());
    EXPECT_EQ(v.caller->SinceCursor(), "\r\n" + kWhite + "Time Limit Exceeded...\r\n" + kWhite +
                                           v.c->message + "\r\n" + FarewellBytes({.minutesLeft = "2"}));
    UserRecord record = ReadCaller(*v.door);
    EXPECT_EQ(record.bankBalance, v.c->balanceAfter);
    EXPECT_EQ(record.withdrawnToday, v.c->withdrawnAfter);
    EXPECT_EQ(record.lastOnDate, kVisitDay);
    // 181 seconds from the loan, less the pause: 2 whole minutes go back to the host.
    EXPECT_EQ(v.door->ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "2");
  }
}

// The loan of a visit that ended in debt is taken back from the time of the next one.
TEST(WholeVisitTimeUp, DebtFromTheLastVisitIsTakenFromTheTimeLeft) {
  DoorFixture door;
  AddCaller(door, [](UserRecord& r) { r.bankBalance = -1; });
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.Expect(PressAnyKeyBytes()).Press(" "));
  const std::string repayment = "\r\n" + std::string(kAnsiClear) + "\r\n" + "\r\n" + kWhite +
                                "On your last visit to Minutary, you were loaned 2 minutes.\r\n"
                                "Those two minutes have now been taken from your time left.\r\n"
                                "\r\n" +
                                kWhite + "You have 71 minutes left.\r\n" + "\r\n\r\n" + kWhite +
                                std::string(14, ' ') + PressAnyKeyBytes();
  ASSERT_TRUE(caller.Expect(repayment)
                  .Press(" ")
                  .Expect("Time Left: " + std::string(kAnsiRed) + "71\r\n")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_TRUE(caller.Received().ends_with(FarewellBytes({.minutesLeft = "71"}))) << caller.Received();
  EXPECT_EQ(ReadCaller(door).bankBalance, 0) << "the debt is settled, not turned into a credit";
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "71");
}

// The settled debt survives a run of the sysop program, whose hand-over reads the caller's record
// again: the caller pays the debt once.
TEST(WholeVisitTimeUp, SettledDebtStaysSettledAfterTheSysopProgram) {
  DoorFixture door;
  door.WriteFile("MUSYSOP", "#!/bin/sh\nexit 0\n");
  chmod(door.PathOf("MUSYSOP").c_str(), 0755);
  AddCaller(door, [](UserRecord& r) {
    r.bankBalance = -1;
    r.overrides.sysopMenu = 'Y';
  });
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("you were loaned 2 minutes")
                  .Expect(PressAnyKeyBytes())
                  .Press(" ")
                  .Expect("<COMMANDS:")
                  .Press("S")
                  .Expect("One Moment Please....")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(ReadCaller(door).bankBalance, 0) << "the debt is not brought back by the hand-over";
  EXPECT_EQ(door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "71");
}

// Closing hours over midnight, 22:00 to 06:00: the door is closed from 22:00 through 06:00.
TEST(WholeVisitClosingWindow, CallerInsideTheWindowIsSentBackAfterTheWelcome) {
  struct Case {
    const char* time;
    bool closed;
    const char* shownTime;  // on the returning screen
  };
  for (const Case& c : {Case{"23:15:00", true, "11:15 PM"}, Case{"05:59:00", true, "05:59 AM"},
                        Case{"06:01:00", false, "06:01 AM"}}) {
    SCOPED_TRACE(c.time);
    DoorFixture door;
    door.SetConfigLine(9, "22:00");
    door.SetConfigLine(10, "06:00");
    AddCaller(door);
    CallerScript caller(door, RunAt(c.time));
    ASSERT_TRUE(caller.Expect(PressAnyKeyBytes()).Press(" "));
    if (c.closed) {
      const std::string closing =
          "\r\n" + kWhite + "This door closes from 22:00 to 06:00. " + PressAnyKeyBytes();
      ASSERT_TRUE(caller.Expect(closing));
      EXPECT_EQ(caller.Received().find("<COMMANDS:"), std::string::npos);
    } else {
      ASSERT_TRUE(caller.Expect("<COMMANDS: 1 2 3 4 M H G Q D W>"));
    }
    ASSERT_TRUE(caller.Press(c.closed ? " " : "Q").EndsCleanly());
    EXPECT_EQ(caller.SinceCursor(), "\r\n" + FarewellBytes({.timeOfDay = c.shownTime, .minutesLeft = "73"}));
    EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
  }
}

// `M` switches the caller to the plain look at once: the menu, the farewell, and the caller's record
// for the next visit.
TEST(WholeVisitMainMenu, ChangeMenusGivesThePlainLookForTheRestOfTheVisit) {
  DoorFixture door;
  AddCaller(door);
  CallerScript caller(door, RunAt("14:03:22"));
  ASSERT_TRUE(caller.ReachMainMenu()
                  .Press("M")
                  .Expect("\r\nGraphic Menus Turned Off\r\n" + PressAnyKeyBytes())
                  .Press(" "));
  // Without graphic menus a new screen clears nothing: a line end, then the plain menu in white.
  const std::string plainMenu = "\r\n\r\n" + kWhite + "\r\n" + kWhite + " =====================\r\n" +
                                kWhite + "  Minutary Main Menu\r\n";
  ASSERT_TRUE(caller.Expect(plainMenu)
                  .Expect(kWhite + "   Time Left:73\r\n")
                  .Expect("\r\n" + kWhite + "\r\n<COMMANDS: 1 2 3 4 M H G Q D W>")
                  .Press("Q")
                  .EndsCleanly());
  EXPECT_EQ(caller.SinceCursor(), "\r\n" + FarewellBytes({.graphic = false, .minutesLeft = "73"}));
  EXPECT_EQ(ReadCaller(door).graphicMenus, 'N');
}

// Profiles as the fixture's, NORMAL without the Time Bank.
const char* const kProfilesWithoutBank =
    "NORMAL    | bank=N gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y | maxwithdraw=60 "
    "maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024\n";

// A switched-off entry is not in the menu, and its keys do nothing at all: the caller receives
// exactly what a caller who pressed only `Q` receives, and `Q` still leaves.
TEST(WholeVisitMainMenu, SwitchedOffEntriesAreNotShownAndTheirKeysDoNothing) {
  struct Case {
    const char* what;
    bool withoutBank;    // NORMAL has no Time Bank
    bool withoutLogOff;  // configuration line 21 "NO"
    char graphicMenus;
    const char* entry;  // the menu row that is missing
    const char* keys;   // typed at the prompt before `Q`
    const char* prompt;
  };
  const Case cases[] = {
      {"no Time Bank, graphic", true, false, 'Y', "1)  Time Bank", "1DW", "<COMMANDS: 2 3 4 M H G Q>"},
      {"no Time Bank, plain", true, false, 'N', " 1) Time Banking", "1DW", "<COMMANDS: 2 3 4 M H G Q>"},
      {"no log-off, graphic", false, true, 'Y', "G)  Goodbye (LOG-OFF)", "G",
       "<COMMANDS: 1 2 3 4 M H Q D W>"},
      {"no log-off, plain", false, true, 'N', " G) Goodbye (Log Off)", "G", "<COMMANDS: 1 2 3 4 M H Q D W>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One visit per way of leaving; `restricted` false gives the same caller every permission.
    auto visit = [&c](bool restricted, const std::string& keys) {
      DoorFixture door;
      if (restricted && c.withoutBank) door.SetProfiles(kProfilesWithoutBank);
      if (restricted && c.withoutLogOff) door.SetConfigLine(21, "NO");
      AddCaller(door, [&c](UserRecord& r) {
        r.graphicMenus = c.graphicMenus;
        r.bankBalance = 12;
      });
      CallerScript caller(door, RunAt("14:03:22"));
      EXPECT_TRUE(caller.ReachMainMenu().Press(keys + "Q").EndsCleanly());
      EXPECT_EQ(ReadCaller(door).bankBalance, 12);
      return caller.Received();
    };
    const std::string typedOff = visit(true, c.keys);
    const std::string onlyQuit = visit(true, "");
    EXPECT_EQ(typedOff, onlyQuit);
    EXPECT_EQ(onlyQuit.find(c.entry), std::string::npos) << onlyQuit;
    EXPECT_NE(onlyQuit.find(c.prompt), std::string::npos) << onlyQuit;
    EXPECT_NE(visit(false, "").find(c.entry), std::string::npos) << "the entry of a caller who may use it";
  }
}

}  // namespace
}  // namespace minutary
