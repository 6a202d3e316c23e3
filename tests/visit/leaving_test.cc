// Leaving the door: ReturnToBbs and the line event's exit path over a started visit whose caller's
// record is loaded, with the caller's line scripted and the clock fake (the 2-second pause moves it).
#include "door/visit/leaving.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/data/master_file.h"
#include "common/data/user_database.h"
#include "common/dates/julian.h"
#include "common/serial/line.h"
#include "door/core/program_end.h"
#include "door/core/visit_log.h"
#include "door/features/bulletin/bulletin.h"
#include "door/terminal/input.h"
#include "door/terminal/line_event.h"
#include "door/visit/farewell.h"
#include "door/visit/leaving.h"
#include "door/visit/line_event_handler.h"
#include "door/visit/startup.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

// The drop file shows this date as 12/20/91, while the user record keeps it in this form.
constexpr const char* kToday = "12-20-1991";
// Seconds since midnight: 10 * 3600.
constexpr double kTenInTheMorning = 36000;
// LogTo puts this line into the log beforehand, so the tests can tell that leaving appends to the
// log and does not rewrite it.
constexpr const char* kEnteredLine = "      * MARY PORTER entered Minutary at 10:00:00 on 12-20-1991\r\n";

// The defaults describe an uneventful exit: 73 minutes left needs no loan, and a bank total of 900
// is high enough not to be recounted. Each test changes only the fields its case depends on.
struct CallerSetUp {
  int16_t bankBalance = 0;
  int16_t withdrawnToday = 0;
  char graphicMenus = 'Y';
  // Master items are text, and a number that is not negative has a leading blank; the count goes
  // from " 41" to " 42" on leaving.
  const char* doorUses = " 41";  // master item 10 before the visit is counted
  const char* bankTotal = " 900";
  double secondsLeft = 73 * 60;
};

// A started visit (remote unless the tail says "LOCAL") whose caller, MARY PORTER, is admitted:
// MUMASTER.DAT and TIME.DAT open, the caller's record loaded. Waits move the clock by their time-out.
struct LeavingVisit : VisitHarness {
  // The steps build on each other: the start-up comes first, then the master file, then the users,
  // and the time left at the very end.
  explicit LeavingVisit(const CallerSetUp& setUp = {}, std::string tail = "REMOTE")
      : VisitHarness(std::move(tail), kToday, kTenInTheMorning) {
    // The callback keeps a pointer to this object, so the visit must stay where it was built. A
    // wait with a time-out of 0 is a mere poll and leaves the clock alone.
    line.onWait = [this](int timeoutMs) {
      if (timeoutMs > 0) clock.Advance(timeoutMs / 1000.0);
    };
    // The key has to be queued before StartUp runs, since that is where it is read.
    if (visit.commandTail == "LOCAL") console.PushKeys("\r");  // the sysop's own name
    environment["WCNODEID"] = "1";
    StartUp(visit);
    // Taken after the start-up, so that a later comparison shows only what leaving wrote.
    userInfoBefore = door.ReadFile("WCWORK/NODE1/USERINFO.DAT");

    visit.masterFile = MasterFile::Open(visit.doorDirectory);
    visit.masterFile->SetUpMasterFile("50");
    visit.masterFile->LockMasterItems(kMasterDoorUses).WriteMasterItem(kMasterDoorUses, setUp.doorUses);
    visit.masterFile->LockMasterItems(kMasterBankTotal).WriteMasterItem(kMasterBankTotal, setUp.bankTotal);
    // Read after both writes, so that the visit's copy holds the seeded values.
    visit.masterItems = visit.masterFile->ReadMasterItems();

    visit.userDatabase = UserDatabase::Open(visit.doorDirectory);
    UserDatabase& users = *visit.userDatabase;
    // The caller's record lies between two others, so a write to the wrong record would show. The
    // balances 30 and -7 give a recount one amount to add and one debt to pass over.
    AddUser("ANNE OTHER", 30);
    visit.callerRecordNumber = users.CreateUserRecord(visit.callerName, "NORMAL");
    AddUser("OWEN DEBT", -7);
    visit.userRecord = users.ReadUserRecord(visit.callerRecordNumber);
    visit.userRecord.bankBalance = setUp.bankBalance;
    visit.userRecord.withdrawnToday = setUp.withdrawnToday;
    visit.userRecord.graphicMenus = setUp.graphicMenus;
    users.LockUserRecord(visit.callerRecordNumber).WriteUserRecord(visit.userRecord);
    // Copied once the record is on disk, so the visit starts with its record in memory and its
    // stored copy in agreement.
    visit.callerRecordAsStored = visit.userRecord;
    visit.graphicMenus = setUp.graphicMenus == 'Y';
    // Without this flag leaving writes nothing at all, as the last test shows.
    visit.recordLoadedFlag = true;
    // Comes last because the end of the visit is reckoned from the clock as it stands now, and the
    // waits of the start-up may have moved it.
    SetSecondsLeft(setUp.secondsLeft);
  }

  void AddUser(const char* name, int16_t balance) {
    UserDatabase& users = *visit.userDatabase;
    // The record is created with its defaults, read back, given its balance and written again, so
    // the other fields keep what creation gave them.
    int64_t number = users.CreateUserRecord(name, "NORMAL");
    UserRecord record = users.ReadUserRecord(number);
    record.bankBalance = balance;
    users.LockUserRecord(number).WriteUserRecord(record);
  }

  // Sets the visit's end as a day and a second of that day. At 10:00, 73 minutes give 36000 + 4380
  // = 40380; a negative value puts the end in the past. A sum above 86400 is not carried over to
  // the next day, so tests must stay clear of midnight. A test that sets the clock has to call
  // this again afterwards.
  void SetSecondsLeft(double seconds) {
    visit.visitEnd = VisitEnd{static_cast<float>(Date2Julian(clock.DateText())),
                              static_cast<float>(clock.SecondsSinceMidnight() + seconds)};
  }

  // The file is written before logging starts, so that the log opens on an existing entry.
  void LogTo(const char* name) {
    door.WriteFile(name, kEnteredLine);
    StartVisitLog(visit, {name, door.PathOf(name)});
  }

  // Runs `steps` as the top of the door does; the error trap would end with a non-zero status.
  int Leave(const std::function<void(Visit&)>& steps = [](Visit& v) { ReturnToBbs(v); }) {
    // Drops what the start-up sent, so that the line's output afterwards is exactly what leaving
    // sent. Several tests rely on this when they expect a text at position 0.
    line.TakeOutput();
    return Run(steps);
  }

  // Opens the database afresh and reads from disk, so it sees what was really saved and works
  // after the visit has closed its own.
  UserRecord StoredCaller() {
    return UserDatabase::Open(door.doorDir()).ReadUserRecord(visit.callerRecordNumber);
  }
  // Reads from disk as well, not from the visit's masterItems.
  std::string StoredItem(int number) { return MasterFile::Open(door.doorDir()).ReadMasterItem(number); }
  std::vector<std::string> UserInfo() { return door.ReadLines("WCWORK/NODE1/USERINFO.DAT"); }

  std::string userInfoBefore;
};

TEST(LeavingLoan, CallersAlmostOutOfTimeLeaveWithTwoMinutes) {
  const char* const kFromBank =
      "2 Minutes Were Withdrawn from your time bank account & added to your time left.";
  const char* const kLoan = "You have been loaned 2 minutes to log off properly.";
  struct Case {
    const char* what;
    double secondsLeft;
    int16_t balance;
    int16_t withdrawn;
    int16_t balanceAfter;
    int16_t withdrawnAfter;
    const char* message;  // nullptr: no loan
    const char* minutesHandedBack;
  };
  // A balance of 2 or more pays for the two minutes and they count as withdrawn today, so -5
  // becomes -3. A smaller balance goes into debt instead, 1 to -1 or -3 to -5, and the withdrawn
  // count stays. The loan does not simply add 120 seconds: less the pause, -30 would then end at
  // 88 seconds and 90 at 208, which are 1 and 3 minutes, yet both hand back 2.
  const Case cases[] = {
      {"1 minute left, 10 in the bank", 90, 10, 0, 8, 2, kFromBank, "2"},
      {"exactly 2 in the bank", 90, 2, 5, 0, 7, kFromBank, "2"},
      {"withdrawn today below 0 is not raised to 0", 90, 10, -5, 8, -3, kFromBank, "2"},
      {"1 in the bank: a debt", 90, 1, 4, -1, 4, kLoan, "2"},
      {"already in debt", 90, -3, 0, -5, 0, kLoan, "2"},
      {"time already overdrawn", -30, 10, 0, 8, 2, kFromBank, "2"},
      {"exactly 2 minutes left: no loan", 120, 10, 0, 10, 0, nullptr, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerSetUp setUp;
    setUp.secondsLeft = c.secondsLeft;
    setUp.bankBalance = c.balance;
    setUp.withdrawnToday = c.withdrawn;
    LeavingVisit h(setUp);
    const double start = h.clock.MonotonicSeconds();
    EXPECT_EQ(h.Leave(), kExitVisitDone);

    UserRecord stored = h.StoredCaller();
    EXPECT_EQ(stored.bankBalance, c.balanceAfter);
    EXPECT_EQ(stored.withdrawnToday, c.withdrawnAfter);
    EXPECT_EQ(stored.lastOnDate, kToday);
    // After the loan's 2-second pause the host gets 179 seconds: 2 whole minutes.
    EXPECT_EQ(h.UserInfo().at(7), c.minutesHandedBack);
    const std::string sent = h.line.output();
    if (c.message != nullptr) {
      // The fake clock moves only when something waits, so the difference is exactly the pause.
      EXPECT_EQ(h.clock.MonotonicSeconds() - start, kLoanPauseSeconds);
      // The message comes before the farewell screen is cleared for.
      EXPECT_EQ(sent.find(std::string(kAnsiWhite) + std::string(c.message) + "\r\n"), 0u) << sent;
    } else {
      // Without a loan nothing on the way out waits, so the clock has not moved.
      EXPECT_EQ(h.clock.MonotonicSeconds(), start);
      EXPECT_EQ(sent.find("loaned"), std::string::npos);
      EXPECT_EQ(sent.find("Withdrawn"), std::string::npos);
    }
  }
}

TEST(LeavingLoan, ThePauseDiscardsWhatTheCallerTypesAndLastsWhenTheLineDrops) {
  CallerSetUp setUp;
  setUp.secondsLeft = 30;
  setUp.bankBalance = 5;
  {
    LeavingVisit h(setUp);
    // Both chunks arrive while the pause is waiting. They must be swallowed without cutting it
    // short, since each arrival ends a wait early.
    h.line.FeedLater("abc");
    h.line.FeedLater("Q");
    const double start = h.clock.MonotonicSeconds();
    EXPECT_EQ(h.Leave(), kExitVisitDone);
    EXPECT_EQ(h.clock.MonotonicSeconds() - start, kLoanPauseSeconds);
    EXPECT_EQ(h.line.waiting(), "");
    EXPECT_EQ(h.line.chunksToCome(), 0u);
  }
  {
    // A dead line answers every wait at once: the pause waits on the clock instead, so that the
    // host is handed what is left after it, as on a live line.
    LeavingVisit h(setUp);
    h.line.SetCarrier(false);
    const double start = h.clock.MonotonicSeconds();
    EXPECT_EQ(h.Leave(), kExitVisitDone);
    EXPECT_EQ(h.clock.MonotonicSeconds() - start, kLoanPauseSeconds);
    // The loan is taken from the bank even though nobody is on the line: 5 - 2 = 3.
    EXPECT_EQ(h.StoredCaller().bankBalance, 3);
    EXPECT_EQ(h.UserInfo().at(7), "2");
  }
}

TEST(LeavingVisitNumber, TheFarewellCountsTheVisitWithItsSuffix) {
  struct Case {
    const char* before;
    const char* stored;
    const char* row;
  };
  // The number shown is the one after counting, so " 10" leads to the 11th user. An empty item
  // counts as 0 and makes this the 1st visit. The numbers 11, 12, 13 and 113 take "th" in spite of
  // their last digit, while 101 takes "st".
  const Case cases[] = {
      {" 10", " 11", "You were Minutary's 11th user."},
      {" 21", " 22", "You were Minutary's 22nd user."},
      {" 112", " 113", "You were Minutary's 113th user."},
      {" 100", " 101", "You were Minutary's 101st user."},
      {" 1233", " 1234", "You were Minutary's 1234th user."},
      {"", " 1", "You were Minutary's 1st user."},
      {" 11", " 12", "You were Minutary's 12th user."},
      {" 12", " 13", "You were Minutary's 13th user."},
      {" 2", " 3", "You were Minutary's 3rd user."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CallerSetUp setUp;
    setUp.doorUses = c.before;
    LeavingVisit h(setUp);
    EXPECT_EQ(h.Leave(), kExitVisitDone);
    EXPECT_EQ(h.StoredItem(kMasterDoorUses), c.stored);
    // The indent is 18 blanks whatever the length of the number, so this row is not centred like
    // the BBS name.
    EXPECT_EQ(h.console.RowText(3), std::string(18, ' ') + c.row);
  }
}

TEST(LeavingVisitNumber, SuffixOfTheStoredText) {
  // The last two digits decide before the last one does: 111 and 1011 end in 11 and take "th",
  // whereas 103 ends in 03 and takes "rd". A text without digits falls back to "th".
  const std::pair<const char*, const char*> cases[] = {
      {" 1", "st"},  {" 2", "nd"},  {" 3", "rd"},   {" 4", "th"},   {" 0", "th"},
      {" 11", "th"}, {" 12", "th"}, {" 13", "th"},  {" 111", "th"}, {" 1011", "th"},
      {" 21", "st"}, {" 92", "nd"}, {" 103", "rd"}, {" 120", "th"}, {"", "th"},
  };
  for (const auto& [stored, suffix] : cases)
    EXPECT_EQ(VisitNumberSuffix(stored), suffix) << '"' << stored << '"';
}

TEST(LeavingScreens, TimeOfDayInTwelveHourForm) {
  // Only hours from 13 on are reduced by 12, so a quarter past midnight reads 00:15 AM. An hour
  // that drops to one digit is padded with a blank, which keeps the text eight characters wide.
  // Seconds are cut off, not rounded: 09:05:59 is still 09:05.
  const std::pair<const char*, const char*> cases[] = {
      {"09:05:59", "09:05 AM"}, {"00:15:00", "00:15 AM"}, {"11:59:59", "11:59 AM"},
      {"12:30:00", "12:30 PM"}, {"13:00:00", " 1:00 PM"}, {"14:07:00", " 2:07 PM"},
      {"21:45:00", " 9:45 PM"}, {"22:00:00", "10:00 PM"}, {"23:59:00", "11:59 PM"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(TwelveHourTime(time), text) << time;
}

TEST(LeavingScreens, CentringLeavesTooLongTextsAtTheLeftEdge) {
  // The indent is half of what is left of 72 columns, rounded down: a text of 47 gets (72 - 47) /
  // 2 = 12 blanks. From 72 on it must stay at 0, because a negative result used as an unsigned
  // count would be huge.
  const struct {
    size_t length;
    size_t blanks;
  } cases[] = {{0, 36}, {1, 35}, {2, 35}, {47, 12}, {71, 0}, {72, 0}, {73, 0}, {150, 0}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'x');
    EXPECT_EQ(CentredText(text), std::string(c.blanks, ' ') + text) << c.length;
  }
}

TEST(LeavingScreens, BothLooksOnTheLocalScreen) {
  {
    LeavingVisit h;
    // Setting the clock leaves the visit's end where it was, so the time left has to be set again
    // after it. The odd 30 seconds in both values show that minutes are cut, not rounded.
    h.clock.Set(kToday, 14 * 3600 + 7 * 60 + 30);
    h.SetSecondsLeft(73 * 60 + 30);
    // Rows 24 and 25 are filled so that the test can see the farewell clear them and give the
    // window its full 25 rows back.
    h.console.WriteAt(24, 1, "STATUS ROW", kBlack, kLightGrey);
    h.console.WriteAt(25, 1, "SECOND STATUS ROW", kBlack, kLightGrey);
    EXPECT_EQ(h.Leave(), kExitVisitDone);
    // The BBS row is 47 characters long and so gets 12 blanks, as in the centring test above. The
    // count is the default 41 plus this visit.
    const std::vector<std::string> rows = {
        std::string(19, ' ') + "Thanks for Using MINUTARY!",
        "",
        std::string(18, ' ') + "You were Minutary's 42nd user.",
        "",
        std::string(14, ' ') + "Closing the Wildcat! Door . . . . . Click!!",
        std::string(12, ' ') + "Please Wait....Returning to The Minute Mill BBS",
        "",
        std::string(10, ' ') + "The Time is now  2:07 PM.  You have 73 minutes left.",
        "",
    };
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(h.console.RowText(static_cast<int>(i) + 1), rows[i]) << h.console.ScreenText();
    EXPECT_EQ(h.console.RowText(24), "");
    EXPECT_EQ(h.console.RowText(25), "");
    EXPECT_EQ(h.console.Screen().WindowBottom(), 25);
    EXPECT_EQ(h.console.CursorRow(), 9);
    // The drop file gets the 24-hour time although the screen shows the 12-hour one.
    EXPECT_EQ(h.UserInfo().at(6), "14:07 12/20/91");
  }
  {
    // The plain look is chosen by the caller's own graphic-menus setting and leaves out the visit
    // number, the time and the closing line.
    CallerSetUp setUp;
    setUp.graphicMenus = 'N';
    LeavingVisit h(setUp);
    EXPECT_EQ(h.Leave(), kExitVisitDone);
    EXPECT_EQ(h.console.RowText(1), "Thanks for Using Minutary!");
    EXPECT_EQ(h.console.RowText(2), "");
    EXPECT_EQ(h.console.RowText(3), "Returning you to The Minute Mill BBS");
    EXPECT_EQ(h.console.RowText(4), "");
    EXPECT_EQ(h.console.RowText(5), "");
    // The plain look sends no colour: the caller gets the new screen's line end and four lines.
    EXPECT_EQ(h.line.output(),
              "\r\nThanks for Using Minutary!\r\n\r\nReturning you to The Minute Mill BBS\r\n\r\n");
  }
}

TEST(LeavingBulletin, WrittenForRemoteVisitsWithTheBankTotalRecountedWhenLow) {
  struct Case {
    const char* what;
    const char* bankTotal;
    const char* bankTotalAfter;
    double totalShown;
  };
  // The users' balances: 30, the caller's 12 and -7 (a debt, not counted).
  const Case cases[] = {
      {"a total above 5 is taken as it is", " 900", " 900", 900},
      {"5 is recounted", " 5", " 42", 42},
      {"a negative total is recounted", "-20", " 42", 42},
      {"an empty item is recounted", "", " 42", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerSetUp setUp;
    setUp.bankBalance = 12;
    setUp.bankTotal = c.bankTotal;
    LeavingVisit h(setUp);
    const std::string path = h.door.PathOf("BULLETIN.BBS");
    h.visit.config.SetLine(13, path);
    // Another node wins the raffle during the visit: the bulletin shows it.
    MasterFile::Open(h.door.doorDir()).LockMasterItems(2).WriteMasterItem(2, "ANNE OTHER");
    EXPECT_EQ(h.Leave(), kExitVisitDone);

    EXPECT_EQ(h.StoredItem(kMasterBankTotal), c.bankTotalAfter);
    // One element more than the last line number, so that a line's number is also its index.
    std::vector<std::string> configLines(DoorConfig::kLastLine + 1);
    for (int n = 0; n <= DoorConfig::kLastLine; ++n)
      configLines[static_cast<size_t>(n)] = h.visit.config.Line(n);
    std::vector<std::string> items(kMasterItemCount + 1);
    // Opened after the visit has ended, so the items already hold the new visit count and any
    // recounted total, as the bulletin must.
    MasterFile master = MasterFile::Open(h.door.doorDir());
    for (int n = 1; n <= kMasterItemCount; ++n) items[static_cast<size_t>(n)] = master.ReadMasterItem(n);
    EXPECT_EQ(items[2], "ANNE OTHER");
    EXPECT_EQ(items[10], " 42");
    std::string nameField = "MARY PORTER";
    // The name is padded with blanks to the width of the user record's name field, which is how
    // the bulletin receives it.
    nameField.resize(kUserNameWidth, ' ');
    // The expected text comes from BulletinText itself, so this checks the figures leaving passes
    // to it, not the layout.
    EXPECT_EQ(h.door.ReadFile("BULLETIN.BBS"),
              BulletinText(BulletinFigures{&configLines, &items, nameField, c.totalShown, 3}));
    EXPECT_EQ(h.console.RowText(5), std::string(23, ' ') + "Writing Bulletins....");
    EXPECT_FALSE(h.visit.userDatabase.has_value()) << "TIME.DAT is closed";
  }
}

TEST(LeavingBulletin, NoneMeansNoBulletinAndNoRecount) {
  CallerSetUp setUp;
  // A total of 3 is low enough for a recount, so finding it unchanged shows that the recount was
  // skipped along with the bulletin.
  setUp.bankTotal = " 3";
  setUp.bankBalance = 12;
  LeavingVisit h(setUp);
  // Guards the premise: the harness's configuration must name no bulletin, or the test would prove
  // nothing.
  ASSERT_EQ(h.visit.config.Line(13), "NONE");
  EXPECT_EQ(h.Leave(), kExitVisitDone);
  EXPECT_EQ(h.StoredItem(kMasterBankTotal), " 3");
  // NONE must be taken as a setting, not as the name of a file to write.
  EXPECT_FALSE(h.door.FileExists("NONE"));
  EXPECT_EQ(h.console.ScreenText().find("Writing Bulletins"), std::string::npos);
  EXPECT_FALSE(h.visit.userDatabase.has_value()) << "TIME.DAT is closed";
  EXPECT_EQ(h.StoredCaller().lastOnDate, kToday);
}

TEST(LeavingHandBack, UserInfoGetsEighteenLinesWithTheTimeAndMinutesLeft) {
  LeavingVisit h;
  h.clock.Set(kToday, 9 * 3600 + 5 * 60 + 42);
  h.SetSecondsLeft(61 * 60 + 59);
  // The file has 20 lines before the visit ends and 18 afterwards: leaving rewrites it and drops
  // the last two.
  ASSERT_EQ(h.door.ReadLines("WCWORK/NODE1/USERINFO.DAT").size(), 20u);
  EXPECT_EQ(h.Leave(), kExitVisitDone);
  std::vector<std::string> expected;
  for (int n = 1; n <= 18; ++n) expected.push_back(h.door.UserInfoLine(n));
  expected[6] = "09:05 12/20/91";
  expected[7] = "61";
  EXPECT_EQ(h.door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), DosText(expected));
}

TEST(LeavingHandBack, LocalVisitsShowTheScreensButWriteNothingBack) {
  CallerSetUp setUp;
  setUp.bankTotal = " 2";
  setUp.bankBalance = 12;
  LeavingVisit h(setUp, "LOCAL");
  ASSERT_TRUE(h.visit.IsLocalVisit());
  // A bulletin path is set on purpose, so its absence afterwards is due to the visit being local
  // and not to the configuration.
  h.visit.config.SetLine(13, h.door.PathOf("BULLETIN.BBS"));
  EXPECT_EQ(h.Leave(), kExitVisitDone);
  EXPECT_EQ(h.door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), h.userInfoBefore);
  EXPECT_FALSE(h.door.FileExists("BULLETIN.BBS"));
  EXPECT_EQ(h.StoredItem(kMasterBankTotal), " 42") << "the bank total is still recounted";
  EXPECT_EQ(h.console.RowText(1), std::string(19, ' ') + "Thanks for Using MINUTARY!");
  // On a local visit the closing line stands on row 7, two rows lower than on a remote one.
  EXPECT_EQ(h.console.RowText(7), std::string(14, ' ') + "Closing the Wildcat! Door . . . . . Click!!");
  EXPECT_EQ(h.line.output(), "");
}

TEST(LeavingExitPath, ACallerWhoseLineDropsOrWhoLogsOffIsSavedAndHandedBackSilently) {
  struct Case {
    const char* what;
    bool carrier;
    int logOffFlag;
  };
  const Case cases[] = {{"the line drops at the menu", false, 0}, {"log-off through the door", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeavingVisit h;
    h.LogTo("MINUTARY.LOG");
    // The record on disk still says Y, so reading N back proves that the exit saved the record
    // held in memory.
    h.visit.userRecord.graphicMenus = 'N';  // changed in memory only, saved by the exit
    h.visit.graphicMenus = false;
    h.line.SetCarrier(c.carrier);
    h.visit.logOffFlag = c.logOffFlag;
    h.visit.allowedKeys = "Q";
    // The two cases enter the exit differently: the log-off throws the line event itself, while
    // the lost carrier is noticed by GetKey as it waits for a key.
    EXPECT_EQ(h.Leave([&c](Visit& v) {
      if (c.logOffFlag) throw LineEvent(LineEventReason::kLogOff);
      GetKey(v);
    }),
              kExitVisitDone);

    EXPECT_EQ(
        h.door.ReadFile("MINUTARY.LOG"),
        std::string(kEnteredLine) + "      * MARY PORTER exited Minutary at 10:00:00 with 73 mins.\r\n");
    UserRecord stored = h.StoredCaller();
    EXPECT_EQ(stored.lastOnDate, kToday);
    EXPECT_EQ(stored.graphicMenus, 'N');
    EXPECT_EQ(h.StoredItem(kMasterDoorUses), " 42");
    EXPECT_EQ(h.UserInfo().at(7), "73");
    // Holds for the log-off too, where the carrier is still up: the exit goes over to local mode
    // before the farewell, which then appears on the console alone.
    EXPECT_EQ(h.line.output(), "") << "nothing more is sent to the line";
    EXPECT_EQ(h.visit.localModeFlag, 1);
    EXPECT_EQ(h.visit.loggingFlag, 0);
    EXPECT_FALSE(h.line.inUse());
    // The last open call is for port 0, so the farewell runs with no port in use.
    EXPECT_EQ(h.line.openCalls().back().port, 0);
    EXPECT_EQ(h.console.ScreenText().find("Thanks for Using Minutary!"), 0u) << h.console.ScreenText();
  }
}

TEST(LeavingExitPath, ALineThatDropsDuringTheFarewellDoesNotStartTheExitAgain) {
  CallerSetUp setUp;
  setUp.secondsLeft = 50;
  setUp.bankBalance = 9;
  LeavingVisit h(setUp);
  h.LogTo("MINUTARY.LOG");
  // 100 bytes are enough to get past the loan message, so the line drops while the farewell is
  // being sent and the exit is already under way.
  h.line.DropCarrierAfter(100);
  EXPECT_EQ(h.Leave(), kExitVisitDone);
  // The entry still says 10:00:00 and 0 minutes: it is written before the loan and its two-second
  // pause. A second entry here would mean the exit had started again.
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"),
            std::string(kEnteredLine) + "      * MARY PORTER exited Minutary at 10:00:00 with 0 mins.\r\n");
  EXPECT_EQ(h.StoredItem(kMasterDoorUses), " 42");
  // 9 - 2 = 7; a second pass would have left 5.
  EXPECT_EQ(h.StoredCaller().bankBalance, 7) << "the loan is given once";
  EXPECT_EQ(h.line.output().size(), 100u);
  EXPECT_EQ(h.UserInfo().at(7), "2");
  // The console shows the farewell to its end although the line stopped at 100 bytes.
  EXPECT_EQ(h.console.RowText(5), std::string(14, ' ') + "Closing the Wildcat! Door . . . . . Click!!")
      << h.console.ScreenText();
}

TEST(LeavingExitPath, InactivityLogsTheKickOutThenLeaves) {
  CallerSetUp setUp;
  setUp.secondsLeft = 73 * 60 + 30;
  LeavingVisit h(setUp);
  h.LogTo("MINUTARY.LOG");
  h.visit.allowedKeys = "Q";
  // No key ever comes, so GetKey's waits move the fake clock until it gives up.
  EXPECT_EQ(h.Leave([](Visit& v) { GetKey(v); }), kExitVisitDone);
  // The kick-out is logged before the exit. The clock has moved by 3 minutes, so 73:30 has become
  // 70:30, logged and handed back as 70.
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"),
            std::string(kEnteredLine) +
                "      * MARY PORTER kicked out of door due to non-activity.\r\n"
                "      * MARY PORTER exited Minutary at 10:03:00 with 70 mins.\r\n");
  EXPECT_EQ(h.line.output().find("No Activity for 5 minutes!!\r\n"), 0u);
  // The caller is still connected, so unlike after a lost line the full farewell is sent.
  EXPECT_NE(h.line.output().find("Thanks for Using MINUTARY!"), std::string::npos);
  EXPECT_EQ(h.UserInfo().at(7), "70");
  EXPECT_EQ(h.StoredItem(kMasterDoorUses), " 42");
}

TEST(LeavingExitPath, AVisitWithoutItsRecordEndsWithoutWriting) {
  for (bool throughTheLine : {false, true}) {
    SCOPED_TRACE(throughTheLine ? "exit path" : "ReturnToBbs");
    LeavingVisit h;
    // Stands for a visit that ends before the caller's record was read; saving then would store a
    // record that was never loaded.
    h.visit.recordLoadedFlag = false;
    h.LogTo("MINUTARY.LOG");
    h.line.SetCarrier(!throughTheLine);
    // One body serves both rounds: with the carrier lost it takes the exit path, otherwise it goes
    // straight to ReturnToBbs. Both must end with the ordinary status.
    EXPECT_EQ(h.Leave([](Visit& v) {
      if (v.line.CarrierLost() == 1) TakeExitPath(v);
      ReturnToBbs(v);
    }),
              kExitVisitDone);
    EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"), kEnteredLine);
    EXPECT_EQ(h.StoredItem(kMasterDoorUses), " 41");
    // The value a new record starts with, padded to the ten characters of a date, so no last visit
    // was stored.
    EXPECT_EQ(h.StoredCaller().lastOnDate, "Never     ");
    EXPECT_EQ(h.door.ReadFile("WCWORK/NODE1/USERINFO.DAT"), h.userInfoBefore);
    EXPECT_EQ(h.line.output(), "");
  }
}

}  // namespace
}  // namespace minutary
