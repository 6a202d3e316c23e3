// The sysop program from start-up to its end: the argument, the menu, the caller's time written
// back under the record's lock, carrier loss and the error trap.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/dates/julian.h"
#include "common/errors/failure.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/sysop_error_trap.h"
#include "sysop/sysop_startup.h"
#include "tests/sysop/sysop_harness.h"

namespace minutary {
namespace {

const std::string kEsc = "\x1b";

// Steps on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(SysopArgument, PartsOfTheDoorsArgument) {
  struct Case {
    const char* tail;
    const char* runMode;
    int64_t record;
    int interrupt;
    bool hasRecord;
  };
  // The run mode is the text before the percent sign, the record number stands between it and the
  // tilde, and the interrupt line follows. Blanks at the end are dropped but one inside a path
  // stays, and an empty or blank argument reads as LOCAL. Record 0 alone does not tell that a
  // record is missing; hasRecord does.
  const Case cases[] = {
      {"", "LOCAL", 0, 0, false},
      {"   ", "LOCAL", 0, 0, false},
      {"LOCAL", "LOCAL", 0, 0, false},
      {"LOCAL%2~4", "LOCAL", 2, 4, true},
      {"C:\\WC\\WCWORK\\NODE3%17~0  ", "C:\\WC\\WCWORK\\NODE3", 17, 0, true},
      {"/bbs/node 1%5~7", "/bbs/node 1", 5, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const SysopArgument a = ParseSysopArgument(c.tail);
    EXPECT_EQ(a.runModeText, c.runMode);
    EXPECT_EQ(a.recordNumber, c.record);
    EXPECT_EQ(a.interruptLine, c.interrupt);
    EXPECT_EQ(a.hasRecord, c.hasRecord);
  }
  // A tilde needs a percent sign before it; one that comes only after the tilde does not help.
  EXPECT_THROW(ParseSysopArgument("NODE~3"), Failure);
  EXPECT_THROW(ParseSysopArgument("NODE~3%1"), Failure);
}

TEST(SysopColourCodes, AnsiUnlessTheCallerSaysNoGraphics) {
  struct Case {
    const char* emulation;  // DOOR.SYS line 20
    const char* userInfo6;
    bool ansi;
  };
  // ANSI needs "GR" as the emulation, and "NG" in the other field overrules it. An emulation that
  // is empty counts as none.
  const Case cases[] = {{"GR", "", true}, {"GR", "NG", false}, {"NG", "", false}, {"", "", false}};
  for (const Case& c : cases) {
    DropLines drop;
    drop.SetLine(40, c.emulation);
    drop.SetLine(6, c.userInfo6);
    const auto codes = SysopColourCodes(drop);
    EXPECT_EQ(codes[static_cast<size_t>(SysopColour::kBlue)], c.ansi ? kEsc + "[1;34;40m" : "");
    EXPECT_EQ(codes[static_cast<size_t>(SysopColour::kGrey)], c.ansi ? kEsc + "[1;47;40m" : "");
  }
}

TEST(SysopProgram, LocalRunQuitsWithTwoHoursAndWritesNothing) {
  SysopHarness h;
  // The record gives TIME.DAT content that a stray write would change. Its 1234 must not turn up
  // as the run's end moment, since an empty argument names no record.
  h.AddCallerRecord(1234);
  const std::string before = h.door.ReadFile("TIME.DAT");
  h.console.PushKeys("3q");  // no (3) in a local run: the prompt comes again
  EXPECT_EQ(h.Run(), kSysopExitDone);
  const std::string screen = h.console.ScreenText();
  EXPECT_NE(screen.find("(Q) Quit Sysop Menu"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("(3)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("(R)"), std::string::npos) << screen;
  EXPECT_NE(h.console.RowText(24).find("*** SYSOP ***"), std::string::npos);
  // The minutes start at index 75 of the row, which is screen column 76: 7200 seconds show as 120.
  EXPECT_EQ(h.console.RowText(24).substr(75), "120");
  EXPECT_EQ(h.session.endMoment, kNoon + 7200);
  EXPECT_EQ(h.Sent(), "") << "no port in a local run";
  ASSERT_FALSE(h.line.openCalls().empty());
  EXPECT_EQ(h.line.openCalls().back().port, 0);
  EXPECT_EQ(h.door.ReadFile("TIME.DAT"), before);
  // The menu was drawn once: the "3" repeated only the prompt.
  EXPECT_EQ(Count(screen, "(1) List Users In Door"), 1);
  // One prompt came with the menu and one after the refused "3".
  EXPECT_EQ(Count(screen, " Your Selection >>"), 2);
}

TEST(SysopProgram, DoorInLocalModeReadsTheRecordButWritesNothing) {
  SysopHarness h("LOCAL%1~4");
  // Ten minutes in the record against the two hours expected below shows that a local run does not
  // take its time from the record.
  h.AddCallerRecord(kNoon + 600);
  const std::string before = h.door.ReadFile("TIME.DAT");
  h.console.PushKeys("R");
  EXPECT_EQ(h.Run(), kSysopExitDone);
  EXPECT_EQ(h.session.endMoment, kNoon + 7200);
  EXPECT_EQ(h.door.ReadFile("TIME.DAT"), before);
}

TEST(SysopProgram, CallersRunShowsTheMenuOnTheLineAndHandsTheTimeBack) {
  SysopHarness h("NODE%1~3");
  h.AddCallerRecord(kNoon + 3600);
  h.line.FeedLater("3");
  h.line.FeedLater("100\r");
  // Back at the menu, while the program waits, another node pays into the caller's bank.
  h.line.onWait = [&](int) {
    UserDatabase::Open(h.door.doorDir()).UpdateUserRecord(1, [](UserRecord& r) { r.bankBalance = 25; });
    h.line.Feed("r");
  };
  EXPECT_EQ(h.Run(), kSysopExitDone);
  const UserRecord record = h.Record();
  // The clock stands still during the run, so the sum is exact: 43200 + 2 + 6000 = 49202.
  EXPECT_EQ(record.handOverEndMoment, kNoon + 2 + 100 * 60);
  EXPECT_EQ(record.bankBalance, 25) << "only the end moment is written back";
  const std::string& sent = h.Sent();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(sent.rfind("\x1b[2J\x1b[H\x1b[2J\x1b[H\r\n", 0), 0u) << "the caller's screen is cleared first";
  EXPECT_NE(sent.find(kEsc + "[1;37;40m Minutary Sysop Menu "), std::string::npos);
  EXPECT_NE(sent.find(kEsc + "[1;37;40m(3) Change Your Time Left\r\n"), std::string::npos);
  EXPECT_NE(sent.find(kEsc + "[1;37;40m(R) Return To Main Menu\r\n"), std::string::npos);
  EXPECT_NE(sent.find("What would you like your time left to be..\r\n???? >>> 100\r\n"), std::string::npos);
  ASSERT_FALSE(h.line.openCalls().empty());
  EXPECT_EQ(h.line.openCalls().back().port, 2) << "DOOR.SYS line 1, COM2:";
  // The 3 comes from "~3" in the argument, not from the drop file.
  EXPECT_EQ(h.line.openCalls().back().interruptLine, 3);
  EXPECT_EQ(h.line.closeCount(), 1) << "the line is given back to the door";
  EXPECT_EQ(h.console.RowText(24).substr(0, 12), " MARY PORTER");
}

// The end moment counts from midnight of the day the door handed over on, whatever day the program
// starts on; a record that names no day (written before the day was kept) counts on the program's.
TEST(SysopProgram, EndMomentCountsFromTheDoorsDay) {
  const int32_t day20 = Date2Julian("12-20-2026");
  // An integer copy of kNoon: that one is a double, and the braces of the table below do not allow
  // it to narrow to int32_t.
  constexpr int32_t kDoorNoon = 43200;
  struct Case {
    const char* what;
    int16_t handOverDay;
    const char* date;
    double seconds;
    int32_t handedOver;
    const char* minutesShown;
    double written;  // after "3" and 70 minutes: now and 70 minutes (and two seconds), from that midnight
  };
  // The minutes shown are the end moment less the present one, both from the door's midnight,
  // rounded down. On the same day 90540 - 86370 = 4170 seconds shows as 69. After midnight the
  // present is 86400 + 60, so 90540 - 86460 = 4080 shows as 68. When the hand-over day is the new
  // day itself, nothing is added and 4260 - 60 = 4200 shows as 70.
  const Case cases[] = {
      {"same day", HandOverDayField(day20), "12-20-2026", 86370, 86340 + 70 * 60, "69", 86370 + 2 + 4200},
      {"started after midnight", HandOverDayField(day20), "12-21-2026", 60, 86340 + 70 * 60, "68",
       86400 + 60 + 2 + 4200},
      {"a day of its own", HandOverDayField(day20 + 1), "12-21-2026", 60, 60 + 70 * 60, "70", 60 + 2 + 4200},
      {"no day written", 0, "12-20-2026", kDoorNoon, kDoorNoon + 3600, "60", kDoorNoon + 2 + 4200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SysopHarness h("NODE%1~3");
    h.AddCallerRecord(c.handedOver);
    // AddCallerRecord fills in only the end moment, so the day needs an update of its own.
    UserDatabase::Open(h.door.doorDir()).UpdateUserRecord(1, [&](UserRecord& r) {
      r.handOverDay = c.handOverDay;
    });
    // Must come before Run, because start-up works out the present moment from this date and the
    // record's day.
    h.clock.Set(c.date, c.seconds);
    // The figure on the status row when the menu first waits; then "3", 70 minutes, and back.
    std::string shown;
    const std::vector<std::string> typed = {"3", "70\r", "R"};
    size_t next = 0;
    // Each wait feeds one entry, so every answer arrives only when the program asks for it. The
    // status row is read at the first wait, before "3" can change the time; waits after the last
    // entry feed nothing.
    h.line.onWait = [&](int) {
      if (next == 0) shown = h.console.RowText(24).substr(75);
      if (next < typed.size()) h.line.Feed(typed[next++]);
    };
    EXPECT_EQ(h.Run(), kSysopExitDone);
    EXPECT_EQ(shown, c.minutesShown);
    // After midnight this is 86460 + 2 + 4200 = 90662, more than a day's seconds, because the
    // count still starts at the door's midnight.
    EXPECT_EQ(h.Record().handOverEndMoment, c.written);
    EXPECT_EQ(h.Record().handOverDay, c.handOverDay) << "the day stays the door's";
  }
}

TEST(SysopProgram, ChangeTimeLeftTakesOneTo999Minutes) {
  struct Case {
    const char* typed;
    double stored;
    bool refused;
  };
  // 999 minutes gives 43200 + 2 + 59940 = 103142, which runs past midnight and is stored as it is.
  // Zero, a negative number and an empty line leave the old end moment without a message; only
  // 1000 brings the refusal. One minute is the least that changes it, to 43262.
  const Case cases[] = {
      {"999\r", kNoon + 2 + 999 * 60, false}, {"1000\r", kNoon + 3600, true}, {"0\r", kNoon + 3600, false},
      {"-5\r", kNoon + 3600, false},          {"\r", kNoon + 3600, false},    {"1\r", kNoon + 62, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SysopHarness h("NODE%1~3");
    h.AddCallerRecord(kNoon + 3600);
    h.line.FeedLater("3");
    h.line.FeedLater(c.typed);
    // The refusal waits for Enter before the menu returns; without this the "R" would not be at
    // the menu's prompt.
    if (c.refused) h.line.FeedLater("\r");
    h.line.FeedLater("R");
    EXPECT_EQ(h.Run(), kSysopExitDone);
    EXPECT_EQ(h.Record().handOverEndMoment, c.stored);
    // Compares the presence of the message with the flag, so it must also be absent in the cases
    // that are not refused.
    EXPECT_EQ(h.Sent().find("The Maxinum is 999 minutes.\r\nTime Left is NOT changed...\r\n\r\n") !=
                  std::string::npos,
              c.refused);
  }
}

TEST(SysopProgram, CarrierLossWritesTheTimeBackAndEnds) {
  SysopHarness h("NODE%1~3");
  h.AddCallerRecord(kNoon + 3600);
  // One cursor-up adds 300 seconds, so the value written back, 47100, differs from the stored
  // 46800 and proves that a write took place.
  h.console.PushKey(ExtendedKey::kCursorUp);
  // The carrier drops at the first wait, after the program has begun to read keys. The exit status
  // is still the one for a normal end.
  h.line.onWait = [&](int) { h.line.SetCarrier(false); };
  EXPECT_EQ(h.Run(), kSysopExitDone);
  EXPECT_EQ(h.Record().handOverEndMoment, kNoon + 3600 + 300);
  EXPECT_EQ(h.console.RowText(1), "Loss of Carrier has been detected.");
  EXPECT_EQ(h.line.carrierMode(), kCarrierModeIgnore);
}

TEST(SysopProgram, TimeLimitInsideTheProgramReturnsToTheDoor) {
  SysopHarness h("NODE%1~3");
  h.AddCallerRecord(kNoon + 120);
  // Time passes only here, 30 seconds for each wait; with a clock that stood still the 120 seconds
  // would never run out.
  h.line.onWait = [&](int) { h.clock.Advance(30); };
  EXPECT_EQ(h.Run(), kSysopExitDone);
  EXPECT_NE(h.Sent().find("TIME LIMIT EXCEEDED!\r\n"), std::string::npos);
  EXPECT_EQ(h.Record().handOverEndMoment, kNoon + 120);
}

TEST(SysopProgram, ProgramThatCannotStartLogsAndWritesNothing) {
  struct Case {
    const char* what;
    std::string tail;
    std::function<void(DoorFixture&)> breakIt;
    const char* logged;
  };
  // Missing files are logged with a second line that names the file; a bad argument or record
  // number gets the first line only. Record 7 is missing because the test adds just record 1.
  const Case cases[] = {
      {"no configuration", "NODE%1~3", [](DoorFixture& d) { d.RemoveConfig(); },
       "Minutary ERROR 53 at line 0 on 12-20-2026 at 12:00:00\r\nMINUTARY.CFG could not be found.\r\n"},
      {"no drop file", "NODE%1~3", [](DoorFixture& d) { d.RemoveDropFile("DOOR.SYS"); },
       "Minutary ERROR 53 at line 0 on 12-20-2026 at 12:00:00\r\nDOOR.SYS could not be found.\r\n"},
      {"no such record", "NODE%7~3", [](DoorFixture&) {},
       "Minutary ERROR 63 at line 0 on 12-20-2026 at 12:00:00\r\n"},
      {"no record number", "NODE", [](DoorFixture&) {},
       "Minutary ERROR 5 at line 0 on 12-20-2026 at 12:00:00\r\n"},
      {"no percent", "NODE~3", [](DoorFixture&) {},
       "Minutary ERROR 5 at line 0 on 12-20-2026 at 12:00:00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SysopHarness h(c.tail);
    h.AddCallerRecord(kNoon + 3600);
    // The harness has already set up the fixture's files, and the program has not started, so
    // start-up is what meets the damage.
    c.breakIt(h.door);
    const std::string before = h.door.ReadFile("TIME.DAT");
    EXPECT_EQ(h.Run(), kSysopExitFailed);
    // The whole file is compared, so exactly one error may be logged. Its date and time are those
    // of the fake clock.
    EXPECT_EQ(h.door.ReadFile("MINUTARY.ERR"), c.logged);
    EXPECT_EQ(h.door.ReadFile("TIME.DAT"), before);
    EXPECT_NE(h.console.ScreenText().find("Closing the Sysop Menu and Returning to Minutary -- Please Wait"),
              std::string::npos)
        << h.console.ScreenText();
  }
}

TEST(SysopProgram, ErrorTrapReportOnTheScreen) {
  SysopHarness h("NODE%1~3");
  h.AddCallerRecord(kNoon + 3600);
  h.door.RemoveDropFile("USERINFO.DAT");
  // The earlier line shows that the trap appends to the log and does not replace it.
  h.door.WriteFile("MINUTARY.ERR", "earlier\r\n");
  EXPECT_EQ(h.Run(), kSysopExitFailed);
  // The local screen gets the description and the number, while the name of the missing file goes
  // to the log.
  EXPECT_EQ(h.console.RowText(1), "File not found");
  EXPECT_EQ(h.console.RowText(2), "Error  53 in line  0");
  EXPECT_EQ(h.door.ReadFile("MINUTARY.ERR"),
            "earlier\r\nMinutary ERROR 53 at line 0 on 12-20-2026 at 12:00:00\r\nUSERINFO.DAT could not be "
            "found.\r\n");
}

}  // namespace
}  // namespace minutary
