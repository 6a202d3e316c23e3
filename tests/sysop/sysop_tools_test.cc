// The sysop program's tools from its main menu: the user lists, the user editor with its overrides
// and prizes, the clear-all, the statistics, the master record editor and add user; and the pure
// pieces they are built from.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>

#include "common/data/master_file.h"
#include "common/data/prize_file.h"
#include "common/data/trivia_record.h"
#include "common/dates/julian.h"
#include "common/text/text_fields.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/lists/clear_overrides.h"
#include "sysop/lists/user_list.h"
#include "sysop/prizes/prize_editor.h"
#include "sysop/statistics/master_editor.h"
#include "sysop/statistics/statistics.h"
#include "sysop/sysop_texts.h"
#include "sysop/user_record_write.h"
#include "tests/sysop/sysop_harness.h"

namespace minutary {
namespace {

// What the caller saw, colour codes taken out.
std::string Plain(const std::string& sent) {
  // Every ESC [ digits-and-semicolons m taken out (no <regex>: GCC's sanitizer build warns inside it).
  std::string plain;
  // Works by index, because a removed sequence has to move the position forward by its whole
  // length. An escape not followed by a bracket, or one that does not end in m, stays in the text,
  // so other terminal codes remain visible to the tests.
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1b' && i + 1 < sent.size() && sent[i + 1] == '[') {
      size_t j = i + 2;
      while (j < sent.size() && (std::isdigit(static_cast<unsigned char>(sent[j])) || sent[j] == ';')) ++j;
      if (j < sent.size() && sent[j] == 'm') {
        // Leaves i on the m; the loop's own ++i then steps past it.
        i = j;
        continue;
      }
    }
    plain += sent[i];
  }
  return plain;
}

bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// The result of LockPrizes is a temporary that lives until the end of the full statement, so it is
// still held while WritePrize stores the record. The same number must go to both calls.
void PutPrize(PrizeFile& prizes, int64_t number, const PrizeRecord& prize) {
  prizes.WritePrize(prizes.LockPrizes(number), number, prize);
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  // The search resumes one character after the last hit, not after the whole piece, so overlapping
  // occurrences would each count.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// A caller's run (MARY PORTER, record 1) in which the test types at the sysop program's prompts and
// ends with R at the main menu. A script that runs dry ends the run through the inactivity limit.
struct ToolRun {
  ToolRun() {
    // The caller's record gives a time limit five hours after noon. Type() later compares the
    // session's end moment with this same value, so the two must change together.
    h.AddCallerRecord(static_cast<int32_t>(kNoon + 5 * 3600));
    // Each wait with nothing left to read moves the clock on 301 seconds, which is how a script
    // that is too short ends instead of hanging. The lambda holds this, so a ToolRun must not be
    // copied or moved after construction.
    h.line.onWait = [this](int) { h.clock.Advance(301); };
  }
  // These three open the door's files anew at each call, so a test reads what the run actually
  // stored and not a copy kept from before it.
  UserDatabase Users() const { return UserDatabase::Open(h.door.doorDir()); }
  MasterFile Master() const { return MasterFile::Open(h.door.doorDir()); }
  PrizeFile Prizes() const { return PrizeFile::Open(h.door.doorDir()); }
  // Returns the record number. The constructor has already used record 1 for the caller, so the
  // first user added here is record 2, the number many tests read back directly. The optional
  // change runs as a second step on the record just created.
  int64_t AddUser(const std::string& name, const std::function<void(UserRecord&)>& change = {}) {
    UserDatabase users = Users();
    const int64_t number = users.CreateUserRecord(name, "NORMAL");
    if (change) users.UpdateUserRecord(number, change);
    return number;
  }
  // Types each chunk at the next prompt, then R at the menu; returns what the caller saw.
  std::string Type(std::initializer_list<const char*> chunks) {
    // A chunk without a carriage return answers a single-key prompt; one with it answers a line
    // prompt. The script must lead back to the main menu by itself, since the R added below would
    // otherwise be taken as the answer to some other prompt.
    for (const char* chunk : chunks) h.line.FeedLater(chunk);
    h.line.FeedLater("R");
    EXPECT_EQ(h.Run(), kSysopExitDone);
    EXPECT_FALSE(h.door.FileExists("MINUTARY.ERR")) << h.door.ReadFile("MINUTARY.ERR");
    // The exit code alone does not show that the script was played to its end: runs that stop at
    // the inactivity limit elsewhere in these tests also return kSysopExitDone. The end moment
    // tells the two apart.
    EXPECT_GE(h.session.endMoment, kNoon + 5 * 3600) << "the run ended early: " << Plain(h.Sent());
    return Plain(h.Sent());
  }
  SysopHarness h{"NODE%1~3"};
};

TEST(SysopTexts, BalancesNumbersAndDates) {
  // The balance column is exactly four characters wide. Shorter numbers are padded on the right
  // and longer ones are cut there, so 12345 loses its last digit and reads 1234.
  EXPECT_EQ(ListBalanceText(12345), "1234");
  EXPECT_EQ(ListBalanceText(-7), "-7  ");
  EXPECT_EQ(ListBalanceText(-12), "-12 ");
  EXPECT_EQ(ListBalanceText(0), "0   ");
  // A number that is not negative keeps a blank in the sign's place: 30 becomes a blank, 30 and
  // two blanks of padding to fill five. A minus sign takes that place itself, so -1234567 cut to
  // six characters leaves -12345.
  EXPECT_EQ(FieldNumberText(30, 5), " 30  ");
  EXPECT_EQ(FieldNumberText(-1234567, 6), "-12345");
  EXPECT_EQ(DayNumberToDate(2448258), "01/01/1991");
  // Dates picked for the calendar's edges: a leap day, the end of a year, and the day after
  // February in 2100, which is no leap year in the Gregorian calendar.
  for (const char* date : {"02-29-2024", "12-31-1999", "03-01-2100", "01-01-1700", "12-20-2026"}) {
    SCOPED_TRACE(date);
    std::string slashed = date;
    // Date2Julian is given dashes here while DayNumberToDate answers with slashes, so the two
    // separators, at positions 2 and 5, are swapped before the round trip is compared.
    slashed[2] = slashed[5] = '/';
    EXPECT_EQ(DayNumberToDate(Date2Julian(date)), slashed);
  }
}

TEST(SysopTexts, PrizeStartDates) {
  const int32_t today = Date2Julian(kSysopTestDay);
  // Nothing typed means the prize starts today, which is why the current day is passed in.
  EXPECT_EQ(PrizeStartDay("", today), today);
  EXPECT_EQ(PrizeStartDay("12/25/2026", today), Date2Julian("12-25-2026"));
  EXPECT_EQ(PrizeStartDay("12-25-2026", today), Date2Julian("12-25-2026"));
  // In order: a two-digit year, mixed separators, the year 1699, a date without leading zeros
  // padded to the right length of ten, and one character too many. The fourth shows that checking
  // the length is not enough.
  for (const char* refused : {"12/25/26", "12/25-2026", "12/25/1699", "1/5/2026  ", "12/25/20266"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(PrizeStartDay(refused, today), std::nullopt);
  }
}

TEST(SysopTexts, MasterItemChoices) {
  EXPECT_EQ(EditableMasterItem("1"), 1);
  // Leading blanks and text after the digits are tolerated, but a fraction such as 2.5 is refused
  // and not cut to 2.
  EXPECT_EQ(EditableMasterItem(" 17"), 17);
  EXPECT_EQ(EditableMasterItem("3abc"), 3);
  // Items 18 and 19 exist but cannot be chosen: they hold the banked downloads and kilobytes,
  // which the statistics run counts afresh from the user records.
  for (const char* refused : {"0", "18", "19", "20", "2.5", "", "-1", "x"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(EditableMasterItem(refused), std::nullopt);
  }
}

TEST(Statistics, ShareBars) {
  struct Case {
    double scratch, trivia, raffle;
    int bars[3];
  };
  // A bar is the item's share of the sum, scaled to 78 columns and cut to a whole number: 200 of
  // 400 gives 39, and 100 of 400 gives 19.5, so 19. In the last case the sum is 10, so 20 would
  // come to 156 columns and is held at 78.
  const Case cases[] = {
      {200, 100, 100, {39, 19, 19}}, {0, 0, 0, {0, 0, 0}},
      {0, 50, 0, {0, 78, 0}},        {-10, 5, 0, {0, 0, 0}},  // nothing gambled in all
      {-10, 20, 0, {0, 78, 0}},  // a negative item gives no bar, and no bar is wider than the screen
  };
  for (const Case& c : cases) {
    const ShareBars bars = GamblingShareBars(c.scratch, c.trivia, c.raffle);
    EXPECT_EQ(bars.scratch, c.bars[0]) << c.scratch;
    EXPECT_EQ(bars.trivia, c.bars[1]) << c.trivia;
    EXPECT_EQ(bars.raffle, c.bars[2]) << c.raffle;
  }
}

TEST(UserList, OverrideSummary) {
  UserOverrides gambleOnly;
  gambleOnly.gambleMenu = 'N';
  UserOverrides byteBankOnly;
  byteBankOnly.byteBank = 'Y';
  UserOverrides limitZero;
  // A limit of 0 is a real override and must be reported, so an unset limit needs another value;
  // the override editor stores -1 when a limit is cleared.
  limitZero.maxBalance = 0;
  UserOverrides ratio;
  ratio.fileRatio = 'Y';
  EXPECT_TRUE(SummariseOverrides(gambleOnly).menu);
  EXPECT_FALSE(SummariseOverrides(gambleOnly).bank);
  // The byte bank override sets none of the three summary flags, so a user who has only this one
  // counts as having no overrides and stays off that list.
  EXPECT_FALSE(SummariseOverrides(byteBankOnly).Any());
  EXPECT_TRUE(SummariseOverrides(limitZero).bank);
  EXPECT_TRUE(SummariseOverrides(ratio).other);
  EXPECT_FALSE(SummariseOverrides(UserOverrides{}).Any());
}

// The merge takes three copies: the record as drawn on the screen, the same record after the
// sysop's edits, and the record as it now stands in the file. Comparing the first two shows what
// the sysop changed; the result is built on the third.
TEST(UserRecordWrite, MergeKeepsTheOtherNodesChanges) {
  UserRecord drawn = NewUserRecord("JOHN DOE", "NORMAL");
  drawn.bankBalance = 50;
  drawn.bankedDownloads = 4;
  UserRecord edited = drawn;
  edited.bankBalance = 100;  // the sysop: +50
  edited.triviaPointer = 7;
  edited.overrides.bankMenu = 'N';
  UserRecord stored = drawn;
  stored.bankBalance = 60;  // the caller deposited 10 on another node
  stored.bankedDownloads = 9;
  stored.triviaPointer = 3;
  stored.lastOnDate = FixedText("12-20-2026", kLastOnDateWidth);
  stored.prizeFlag = false;
  const UserRecord merged = MergeSysopChanges(drawn, edited, stored);
  // The balance is merged as a difference, not as a value: the sysop's change from 50 to 100 is
  // +50, added to the stored 60. Writing 100 would lose the deposit.
  EXPECT_EQ(merged.bankBalance, 110);
  // The sysop left this field at 4, so the stored 9 wins. The trivia pointer below was edited, so
  // there the typed 7 replaces the stored 3 outright.
  EXPECT_EQ(merged.bankedDownloads, 9);
  EXPECT_EQ(merged.triviaPointer, 7);
  EXPECT_EQ(merged.overrides.bankMenu, 'N');
  EXPECT_EQ(merged.lastOnDate, stored.lastOnDate);
  // The flag does not follow the difference rule: drawn and edited agree here, yet the edited
  // copy's true overrides the stored false. A stale copy can therefore raise the flag again.
  EXPECT_EQ(merged.prizeFlag, true) << "the sysop's copy holds a prize flag Y";
  UserRecord unchanged = drawn;
  // The flag has to be cleared first, or the rule above would raise it and the result would differ
  // from the stored record.
  unchanged.prizeFlag = false;
  EXPECT_EQ(MergeSysopChanges(unchanged, unchanged, stored), stored)
      << "nothing changed: the record as stored";
}

TEST(UserListRun, AllUsersPageAfterTwentyOneLinesAndStopAtE) {
  ToolRun run;
  run.AddUser("ANN RICH", [](UserRecord& r) { r.bankBalance = 12345; });
  run.AddUser("BOB OWES", [](UserRecord& r) { r.bankBalance = -7; });
  const int64_t dead = run.AddUser("CARL GONE");
  run.Users().DeleteUserRecord(dead);
  for (int n = 1; n <= 50; ++n) run.AddUser("FILLER " + std::to_string(n));
  // Picks the lists, then all users; the space turns the first page and E ends the list at the
  // second prompt.
  const std::string seen = run.Type({"1", "1", " ", "E", "\r"});
  EXPECT_TRUE(Has(seen,
                  "Would you like to list (1) All Users, (2) Only Users that have been on TODAY\r\n"
                  "(3) Users in Debt (4) Users with Overrides or (5) Users with time Prizes?"))
      << seen;
  EXPECT_TRUE(Has(seen, "ANN RICH          Bal: 1234 Last On: Never      Sec. Level: NORMAL    \r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "BOB OWES          Bal: -7   Last On: Never")) << seen;
  EXPECT_FALSE(Has(seen, "DELETED")) << seen;
  // Record 1, ANN RICH and BOB OWES take the first three lines, and the deleted record takes none,
  // which leaves 18 of the 21 for fillers.
  EXPECT_EQ(Count(seen, "Press [Any Key] to continue or [E] and Enter to exit >> "), 2);
  // 21 lines a page: the first ends at FILLER 18, the second at FILLER 39.
  EXPECT_TRUE(Has(seen,
                  "FILLER 18         Bal: 0    Last On: Never      Sec. Level: NORMAL    \r\n"
                  "Press [Any Key] to continue or [E] and Enter to exit >> \r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "FILLER 39 ")) << seen;
  EXPECT_FALSE(Has(seen, "FILLER 40 ")) << "E stopped the list";
}

TEST(UserListRun, DebtTodayOverridesAndPrizes) {
  ToolRun run;
  run.AddUser("ZERO BAL");
  run.AddUser("IN DEBT", [](UserRecord& r) {
    r.bankBalance = -3;
    r.lastOnDate = "12-20-2026";
  });
  run.AddUser("GAMBLE NO", [](UserRecord& r) { r.overrides.gambleMenu = 'N'; });
  run.AddUser("BYTES ONLY", [](UserRecord& r) { r.overrides.byteBank = 'Y'; });
  const int32_t today = Date2Julian(kSysopTestDay);
  PrizeFile prizes = run.Prizes();
  // The fields are the user's name, the amount, the first and last day, the kind, the message name
  // padded to eight characters, and the number shown after Poster for contest prizes.
  PutPrize(prizes, 1, {FixedText("IN DEBT", 25), 30, today, today, kPrizeOneTime, "PRIZE30 ", 0});
  // This prize ran out yesterday. It is here to show that listing the prizes also changes the
  // file.
  PutPrize(prizes, 2, {FixedText("GAMBLE NO", 25), 5, today - 9, today - 1, kPrizeDaily, "DAILY5  ", 0});
  PutPrize(prizes, 3, {FixedText("ZERO BAL", 25), 8, today, today + 3, kPrizeContestDaily, "CONTEST ", 2});
  // Each group opens the lists and picks one: debts, on today, overrides, then time prizes. The
  // order of the expectations below follows it.
  const std::string seen = run.Type({"1", "3", "\r", "1", "2", "\r", "1", "4", "\r", "1", "5", "\r"});
  EXPECT_TRUE(Has(seen, "IN DEBT           Bal: -3   Last On: 12-20-2026 Sec. Level: NORMAL")) << seen;
  EXPECT_FALSE(Has(seen, "ZERO BAL          Bal:")) << "a balance of 0 is no debt";
  // The list of today's callers has its own layout, with Name: in front and no blank after Sec.
  // Level:, so this line cannot be mistaken for the one from the debt list.
  EXPECT_TRUE(Has(seen, "Name: IN DEBT          Bal: -3   Last On: 12-20-2026 Sec. Level:NORMAL      \r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "GAMBLE NO         Menu Overrides: YES Bank Overrides: NO  Other Overrides: NO \r\n"))
      << seen;
  EXPECT_FALSE(Has(seen, "BYTES ONLY        Menu")) << seen;
  EXPECT_TRUE(Has(seen, "IN DEBT              Amount: 30  One Time Prize\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "ZERO BAL             Amount: 8   from 12/20/2026 to 12/23/2026 *Poster(2)\r\n"))
      << seen;
  EXPECT_FALSE(Has(seen, "GAMBLE NO            Amount:")) << "the daily prize is past its last day";
  // The prize list frees a slot whose last day has passed while it reads through the file. Only
  // the kind is checked as released; the old name remains, unlike after a deletion in the prize
  // editor, which blanks it.
  EXPECT_EQ(run.Prizes().ReadPrize(2).kind, kPrizeFreeSlot);
  EXPECT_EQ(run.Prizes().ReadPrize(2).prizeUser, FixedText("GAMBLE NO", 25)) << "the name stays";
}

TEST(UserListRun, NobodyOnToday) {
  ToolRun run;
  // The caller's own record is in the file, yet it does not count as having been on today, so the
  // list is empty.
  const std::string seen = run.Type({"1", "2", "\r"});
  EXPECT_TRUE(Has(seen, "No Users Have Been in Minutary Today.....\r\n\r\n")) << seen;
}

TEST(UserEditorRun, SearchFindsPartOfTheNameInAnyCase) {
  ToolRun run;
  run.AddUser("Jane Smith");
  run.AddUser("JOHN SMITHERS");
  // Each N rejects the user shown and the search goes on with the next match, so both Smiths are
  // offered in record order.
  const std::string seen = run.Type({"2", "mit\r", "N", "N", "\r"});
  EXPECT_TRUE(Has(seen, "Enter Part of the Users Name: mit\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "Jane Smith               \r\nIs this the correct user [Y/N]")) << seen;
  EXPECT_TRUE(Has(seen, "JOHN SMITHERS            \r\n")) << seen;
  EXPECT_FALSE(Has(seen, "MARY PORTER              \r\nIs this")) << seen;
}

TEST(UserEditorRun, BalanceAndByteBankMoveTheMasterTotals) {
  ToolRun run;
  run.AddUser("JOHN DOE", [](UserRecord& r) {
    r.bankBalance = 40;
    r.bankedDownloads = 6;
  });
  // The master totals are set by hand and need not match the users' sums: the editor is expected
  // to move them by the size of its change, not to count them again.
  run.Master().LockMasterItems(11).WriteMasterItem(11, " 100");
  run.Master().LockMasterItems(18).WriteMasterItem(18, " 10");
  // Enter alone does not mean the same everywhere: at the balance (2) it leaves 75 standing, while
  // at the downloads (8) and the trivia pointer (4) it stores 0.
  const std::string seen = run.Type({"2", "john\r", "Y", "2", "75\r", "2", "\r", "8", "\r", "4", "\r", "7",
                                     "1/2/2026\r", "7", "01/02/2026\r", "Q"});
  const UserRecord r = run.Users().ReadUserRecord(2);
  EXPECT_EQ(r.bankBalance, 75);
  // The balance went from 40 to 75, so 100 grows by 35. In the same way the downloads fall from 6
  // to 0 and take the 10 in item 18 down to 4.
  EXPECT_EQ(run.Master().ReadMasterItem(11), " 135");
  EXPECT_EQ(r.bankedDownloads, 0) << "Enter alone gives 0";
  EXPECT_EQ(run.Master().ReadMasterItem(18), " 4");
  EXPECT_EQ(r.triviaPointer, 0);
  EXPECT_EQ(r.lastOnDate, "01/02/2026") << "the date without leading zeros was refused";
  EXPECT_TRUE(Has(seen, "(2) Balance..........: 75\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "(1) Name.............: JOHN DOE                 \r\n")) << seen;
  EXPECT_TRUE(Has(seen, "Change Which > ")) << seen;
}

TEST(UserEditorRun, BalanceChangedOnAnotherNodeMeanwhileIsKeptAndShown) {
  ToolRun run;
  run.AddUser("JOHN DOE", [](UserRecord& r) { r.bankBalance = 50; });
  run.Master().LockMasterItems(11).WriteMasterItem(11, " 50");
  // The editor's screen is up; the caller, inside the door on another node, deposits 10 and plays
  // trivia before the sysop types the new balance.
  for (const char* chunk : {"2", "john\r", "Y", "2"}) run.h.line.FeedLater(chunk);
  // Runs at the first wait after the four chunks are used up, when the editor has already read the
  // user with a balance of 50 and asks for the new one.
  run.h.line.onWait = [&](int) {
    run.Users().UpdateUserRecord(2, [](UserRecord& r) {
      r.bankBalance = 60;
      r.triviaPointer = 12;
    });
    // A real deposit changes both the user's record and item 11. Leaving this out would make the
    // total check below fail by 10.
    run.Master().LockMasterItems(11).AddToMasterItem(11, 10);
    run.h.line.onWait = [&](int) { run.h.clock.Advance(301); };
    for (const char* chunk : {"100\r", "\r", "Q", "R"}) run.h.line.FeedLater(chunk);
  };
  EXPECT_EQ(run.h.Run(), kSysopExitDone);
  const std::string seen = Plain(run.h.Sent());
  const UserRecord r = run.Users().ReadUserRecord(2);
  EXPECT_EQ(r.bankBalance, 110) << "the deposit and the sysop's +50 both count";
  EXPECT_EQ(r.triviaPointer, 12);
  // 50 at the start, 10 from the deposit and 50 from the sysop's change. Adding the change
  // measured against the drawn balance keeps the total right.
  EXPECT_EQ(run.Master().ReadMasterItem(11), " 110") << "the total stays the sum of the balances";
  EXPECT_TRUE(Has(seen,
                  "Another node changed this user while the screen was shown:\r\n"
                  "Balance: was 50, changed to 60, now 110\r\n"))
      << seen;
}

TEST(UserEditorRun, TypedNumberBeyondSixteenBitsIsRefused) {
  ToolRun run;
  run.AddUser("JOHN DOE", [](UserRecord& r) { r.bankBalance = 5; });
  // A signed 16-bit number ends at 32767, so 40000 must be refused and not wrapped to a negative
  // balance. The Enter after it leaves the message.
  const std::string seen = run.Type({"2", "john\r", "Y", "2", "40000\r", "\r", "Q"});
  EXPECT_EQ(run.Users().ReadUserRecord(2).bankBalance, 5);
  EXPECT_TRUE(Has(seen, "That number does not fit")) << seen;
}

TEST(UserEditorRun, DeleteAskedTwice) {
  ToolRun run;
  run.AddUser("JOHN DOE");
  const std::string before = run.h.door.ReadFile("TIME.DAT");
  std::string seen = run.Type({"2", "john\r", "Y", "D", "N", "1", "\r", "D", "Y"});
  EXPECT_TRUE(Has(seen, "Delete this user - Are you sure?")) << seen;
  EXPECT_TRUE(Has(seen, "The User's name can't be changed....Sorry...\r\n\r\n")) << seen;
  // The three prompts are answered by the D that is declined, the 1 for the name, and the D that
  // is confirmed.
  EXPECT_EQ(Count(seen, "Change Which > "), 3) << "N redraws the editor; Y leaves it";
  // Deleting marks the record by its name and leaves it in place, so the numbers of the records
  // after it do not shift.
  EXPECT_EQ(run.Users().ReadUserRecord(2).name, FixedText("(*) DELETED", 25));
}

TEST(UserEditorRun, Overrides) {
  ToolRun run;
  run.AddUser("JOHN DOE", [](UserRecord& r) {
    r.overrides.bankMenu = 'Y';
    r.overrides.maxDailyWithdrawal = 30;
  });
  // C removes an override. For a menu that stores a blank, for a limit -1; the typed c with a
  // blank behind it shows that small letters and trailing blanks are accepted. R goes back to the
  // user editor, which Q then leaves.
  const std::string seen = run.Type(
      {"2", "john\r", "Y", "O", "1", "C", "2", "N", "5", "Y", "7", "\r", "8", "c \r", "9", "Y", "R", "Q"});
  const UserOverrides o = run.Users().ReadUserRecord(2).overrides;
  EXPECT_EQ(o.bankMenu, ' ');
  EXPECT_EQ(o.gambleMenu, 'N');
  EXPECT_EQ(o.fileRatio, 'Y');
  EXPECT_EQ(o.maxBalance, 0) << "Enter alone stores 0";
  EXPECT_EQ(o.maxDailyWithdrawal, -1);
  EXPECT_EQ(o.byteBank, 'Y');
  EXPECT_TRUE(Has(seen,
                  "User overrides for JOHN DOE                 \r\n==================================\r\n"
                  "(1) Bank Menu Override...........:FULL ACCESS\r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "(1) Bank Menu Override...........:NO OVERRIDE\r\n")) << seen;
  // The same stored Y reads differently by item: for a menu it is full access, for the file ratio
  // it says that the ratio applies.
  EXPECT_TRUE(Has(seen, "(5) File Ratio Override..........:RATIO  APPLIES\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "(8) Daily Withdrawal Override....:30\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "(7) Bank Balance Override........:0\r\n")) << seen;
  EXPECT_TRUE(
      Has(seen, "(9)Byte/Download Bank Override...:FULL ACCESS\r\n(R)  ** Return to Previous Menu ** "))
      << seen;
}

TEST(PrizeEditorRun, OneTimeAndDailyPrizes) {
  ToolRun run;
  // The flag starts as false, so finding it true at the end proves that the prize editor raised
  // it.
  run.AddUser("Jane Doe", [](UserRecord& r) { r.prizeFlag = false; });
  const int32_t today = Date2Julian(kSysopTestDay);
  // A used slot first, then a free one that the first prize takes; the second is appended.
  {
    PrizeFile prizes = run.Prizes();
    PutPrize(prizes, 1, {FixedText("SOMEONE", 25), 1, today, today, kPrizeOneTime, "PRIZE1  ", 0});
    PutPrize(prizes, 2, {FixedText("OLD", 25), 0, 0, 0, kPrizeFreeSlot, "        ", 0});
  }
  // T gives a one time prize, G a daily one: amount, start date and number of days. The second G
  // stops at its two-digit year, so the next T is already a menu choice.
  const std::string seen = run.Type({"2", "jane\r", "Y", "T", "30\r", "\r", "G", "5\r", "\r", "3\r", "\r",
                                     "G", "5\r", "12/25/26\r", "T", "0\r", "Q"});
  PrizeFile prizes = run.Prizes();
  ASSERT_EQ(prizes.PrizeRecordCount(), 3) << "the refused daily prize and the 0 prize wrote nothing";
  const PrizeRecord once = prizes.ReadPrize(2);
  EXPECT_EQ(once.prizeUser, FixedText("Jane Doe", 25));
  EXPECT_EQ(once.amount, 30);
  EXPECT_EQ(once.kind, kPrizeOneTime);
  // The message name is made from the kind and the amount, padded to eight characters in the file;
  // the screen shows it without the padding and with .BBS added.
  EXPECT_EQ(once.messageName, "PRIZE30 ");
  const PrizeRecord daily = prizes.ReadPrize(3);
  EXPECT_EQ(daily.kind, kPrizeDaily);
  EXPECT_EQ(daily.messageName, "DAILY5  ");
  EXPECT_EQ(daily.firstDay, today);
  // The days typed are added to the first day, so 3 days from 12/20 end on 12/23.
  EXPECT_EQ(daily.lastDay, today + 3);
  EXPECT_EQ(run.Users().ReadUserRecord(2).prizeFlag, true);
  EXPECT_TRUE(Has(seen,
                  "The file PRIZE30.BBS will be sent to the user when they are given this prize.\r\n"
                  "If this file does not exist, a default message will be sent.\r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "Press [Enter] for 12-20-2026 >")) << seen;
  EXPECT_TRUE(Has(seen,
                  "A prize of 5 minutes will be given from 12/20/2026 to 12/23/2026.\r\n\r\n\r\n"
                  "The file DAILY5.BBS will be sent"))
      << seen;
}

// The run ends at the prompt after a prize was given (here the inactivity limit, as F10, a hang-up
// or the time limit would): the user's prize flag is stored with the prize all the same.
TEST(PrizeEditorRun, APrizeGivenJustBeforeTheRunEndsKeepsItsFlag) {
  ToolRun run;
  run.AddUser("Jane Doe", [](UserRecord& r) { r.prizeFlag = false; });
  // Type() is not used here: it would add the closing R and demand a normal end. The script stops
  // on purpose right after the amount.
  for (const char* chunk : {"2", "jane\r", "Y", "T", "30\r"}) run.h.line.FeedLater(chunk);
  run.h.Run();
  EXPECT_EQ(run.Prizes().ReadPrize(1).amount, 30);
  EXPECT_EQ(run.Users().ReadUserRecord(2).prizeFlag, true);
}

TEST(PrizeEditorRun, ListAndDeleteTheSecond) {
  ToolRun run;
  run.AddUser("JANE DOE");
  const int32_t today = Date2Julian(kSysopTestDay);
  PrizeFile prizes = run.Prizes();
  PutPrize(prizes, 1, {FixedText("JANE DOE", 25), 10, today, today, kPrizeOneTime, "PRIZE10 ", 0});
  // Differs from the user's name only in case. Prizes are matched to users by the exact name, so
  // this one must be neither listed nor numbered.
  PutPrize(prizes, 2, {FixedText("Jane Doe", 25), 11, today, today, kPrizeOneTime, "PRIZE11 ", 0});
  PutPrize(prizes, 3, {FixedText("JANE DOE", 25), 12, today, today + 2, kPrizeDaily, "DAILY12 ", 0});
  PutPrize(prizes, 4, {FixedText("JANE DOE", 25), 13, today, today, kPrizeContestOneTime, "TOP     ", 1});
  const std::string seen = run.Type({"2", "jane\r", "Y", "P", "Y", "2\r", "P", "n", "Q"});
  EXPECT_TRUE(Has(seen,
                  "Time Prizes for JANE DOE                 \r\n(1) Amount: 10   One Time Prize\r\n"
                  "(2) Amount: 12   from 12/20/2026 to 12/22/2026\r\n"
                  "(3) Amount: 13   One Time Prize *Poster(1)\r\n"
                  "Would you like to delete any of these prizes (y/N)?"))
      << seen;
  // The numbers on the screen count only this user's prizes, so they are not slot numbers: the
  // second one listed is slot 3, because slot 2 was passed over. Mixing up the two would delete
  // the wrong prize.
  EXPECT_EQ(prizes.ReadPrize(3).kind, kPrizeFreeSlot);
  EXPECT_EQ(prizes.ReadPrize(3).amount, 0);
  EXPECT_EQ(prizes.ReadPrize(3).prizeUser, FixedText("", 25));
  EXPECT_EQ(prizes.ReadPrize(2).amount, 11) << "a prize under the name in other case is not the user's";
  // The list is numbered again after the deletion, so the prize that was third is now second.
  EXPECT_TRUE(Has(seen, "(2) Amount: 13   One Time Prize *Poster(1)\r\n")) << "the second list" << seen;
}

TEST(ClearOverridesRun, EveryRecordClearedNamesUpperAndPrizesCarried) {
  ToolRun run;
  run.AddUser("Jane Doe", [](UserRecord& r) {
    r.overrides.bankMenu = 'N';
    r.overrides.maxBalance = 0;
    r.bankBalance = 9;
  });
  // A deleted record with an override, to show that the clearing passes over no record; the loop
  // below reads every one.
  const int64_t dead = run.AddUser("GONE", [](UserRecord& r) { r.overrides.sysopMenu = 'Y'; });
  run.Users().DeleteUserRecord(dead);
  const int32_t today = Date2Julian(kSysopTestDay);
  {
    PrizeFile prizes = run.Prizes();
    PutPrize(prizes, 1, {FixedText("Jane Doe", 25), 10, today, today, kPrizeOneTime, "PRIZE10 ", 0});
    PutPrize(prizes, 2, {FixedText("Someone Else", 25), 7, today, today, kPrizeOneTime, "PRIZE7  ", 0});
  }
  // The first C is declined with n and must change nothing; the single Working line counted below
  // belongs to the second.
  const std::string seen = run.Type({"C", "n", "C", "y", "\r"});
  EXPECT_TRUE(Has(seen,
                  "WARNING!: This function will clear all user overrides and can't be aborted."
                  "Do you wish to continue (Y/N)\r\n"))
      << seen;
  EXPECT_EQ(Count(seen, "Working...Please be patient...\r\nDone...\r\n"), 1) << seen;
  UserDatabase users = run.Users();
  for (int64_t n = 1; n <= users.UserRecordCount(); ++n) {
    const UserRecord r = users.ReadUserRecord(n);
    EXPECT_EQ(r.overrides, UserOverrides{}) << n;
    EXPECT_EQ(r.name, UpperAscii(r.name)) << n;
  }
  EXPECT_EQ(users.ReadUserRecord(2).bankBalance, 9);
  // User names are turned to upper case, and prizes are found by exact name, so without the same
  // change in the prize file Jane Doe would lose her prize.
  EXPECT_EQ(run.Prizes().ReadPrize(1).prizeUser, FixedText("JANE DOE", 25)) << "the prize follows its user";
  EXPECT_EQ(run.Prizes().ReadPrize(2).prizeUser, FixedText("Someone Else", 25)) << "no such user";
}

// Builds the trivia file as records laid end to end, one for each pair of right and wrong counts.
// The other fields keep their defaults, as the statistics tests look only at the counters.
void WriteTrivia(const DoorFixture& door, std::initializer_list<std::pair<int16_t, int16_t>> counts) {
  std::string bytes;
  for (const auto& [right, wrong] : counts) {
    TriviaQuestion q;
    q.timesRight = right;
    q.timesWrong = wrong;
    const TriviaRecordBytes record = EncodeTriviaQuestion(q);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  door.WriteFile(kTriviaFileName, bytes);
}

TEST(StatisticsRun, TotalsBarsAndTheThreeMasterTotals) {
  ToolRun run;
  run.AddUser("RICH", [](UserRecord& r) {
    r.bankBalance = 30;
    r.bankedDownloads = 5;
    r.bankedKilobytes = 100;
  });
  run.AddUser("POOR", [](UserRecord& r) {
    r.bankBalance = -20;
    r.bankedKilobytes = 50;
  });
  const int64_t dead = run.AddUser("DEAD", [](UserRecord& r) { r.bankBalance = 500; });
  run.Users().DeleteUserRecord(dead);
  WriteTrivia(run.h.door, {{3, 1}, {0, 4}});
  MasterFile master = run.Master();
  // A deliberately wrong total: the statistics must replace it with the sum they count, not add to
  // it.
  master.LockMasterItems(11).WriteMasterItem(11, " 999");
  // A ticket stands for five minutes, so 40 tickets are 200 minutes gambled; 100 minutes won back
  // make the 50% return expected below.
  master.LockMasterItems(14).WriteMasterItem(14, " 40");
  master.LockMasterItems(15).WriteMasterItem(15, " 100");
  master.LockMasterItems(16).WriteMasterItem(16, " 100");
  master.LockMasterItems(17).WriteMasterItem(17, " 30");
  master.LockMasterItems(12).WriteMasterItem(12, "100");
  const std::string seen = run.Type({"S", "\r", "\r"});
  EXPECT_EQ(master.ReadMasterItem(11), " 30") << "debts and deleted records do not count";
  EXPECT_EQ(master.ReadMasterItem(18), " 5");
  EXPECT_EQ(master.ReadMasterItem(19), " 150");
  const std::string bar = "\r\n";
  for (const char* line : {
           "Please be Patient....\r\n* Reading TRIVIA.DAT...\r\n* Reading User information...\r\n",
           " 8 Trivia Questions Attempted     37% Guessed Right     63% Guessed Wrong\r\n",
           " Total Balance: 30 Users In Debt: 1  Users With No Time: 1  Average: 7\r\n",
           "                     Gambling Spent vs. Won Statistics\r\n",
           "           Scratch-N-Win has had a 50% return on all time gambled.\r\n",
           "         Trivia Challenge has had a 30% return on all time gambled.\r\n",
           "Time Raffle: 100 minutes gambled\r\n",
           "Total Banked Downloads: 5               Total Banked Kilobytes: 150\r\n\r\n"
           "               Average: 1                               Average: 37\r\n",
       }) {
    EXPECT_TRUE(Has(seen, line)) << line << "\n" << seen;
  }
  EXPECT_FALSE(Has(seen, "Time Raffle has had a")) << "nothing won in the raffle";
  // With 200, 100 and 100 minutes gambled, the 78 columns split into 39, 19 and 19.
  EXPECT_TRUE(Has(seen, "Scratch-N-Win: 200 minutes gambled\r\n" + std::string(39, '\xDB') + "\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "Trivia Challenge: 100 minutes gambled\r\n" + std::string(19, '\xDB') + "\r\n"))
      << seen;
  EXPECT_TRUE(Has(seen, "Time Raffle: 100 minutes gambled\r\n" + std::string(19, '\xDB') + "\r\n")) << seen;
  EXPECT_TRUE(
      Has(seen, std::string(76, '=') + "\r\n" + std::string(25, ' ') + "Press [ENTER] to continue..."))
      << seen;
}

TEST(StatisticsRun, EmptyDoorShowsZerosAndNoBars) {
  // A run by hand on a door without users: the first screen stays up until the run times out.
  SysopHarness h;
  // An empty user file makes the record count zero, so the averages and percentages have nothing
  // to divide by and must still come out as 0 or as a plain message.
  h.door.WriteFile("TIME.DAT", "");
  h.line.onWait = [&](int) { h.clock.Advance(301); };
  h.console.PushKeys("S");
  EXPECT_EQ(h.Run(), kSysopExitDone);
  EXPECT_FALSE(h.door.FileExists("MINUTARY.ERR")) << h.door.ReadFile("MINUTARY.ERR");
  const std::string screen = h.console.ScreenText();
  EXPECT_TRUE(Has(screen, "No Trivia Questions Haven Been Attempted Yet.")) << screen;
  EXPECT_TRUE(Has(screen, " Total Balance: 0 Users In Debt: 0  Users With No Time: 0  Average: 0")) << screen;
  EXPECT_TRUE(Has(screen, "Scratch-N-Win: 0 minutes gambled\n\n")) << "no bar" << screen;
  // The raffle figure is shown as its master item stands, and a blank item stays blank; the
  // scratch figure is calculated from the tickets and therefore shows 0.
  EXPECT_TRUE(Has(screen, "Time Raffle:  minutes gambled\n\n")) << screen;
  EXPECT_EQ(MasterFile::Open(h.door.doorDir()).ReadMasterItem(11), " 0");
  EXPECT_TRUE(h.door.FileExists(kTriviaFileName)) << "a missing TRIVIA.DAT is created empty";
}

TEST(StatisticsRun, ProgressDots) {
  ToolRun run;
  for (int n = 0; n < 40; ++n) run.AddUser("U" + std::to_string(n));
  std::vector<std::pair<int16_t, int16_t>> none(25, {0, 0});
  std::string bytes(25 * kTriviaRecordSize, ' ');
  run.h.door.WriteFile(kTriviaFileName, bytes);
  const std::string seen = run.Type({"S", "\r", "\r"});
  // Three dots belong to the text itself, as the run with two questions and four records shows.
  // The 25 questions and the 41 users, the caller included, add two more each.
  EXPECT_TRUE(Has(seen, "* Reading TRIVIA.DAT.....\r\n* Reading User information.....\r\n")) << seen;
}

TEST(MasterEditorRun, ItemsShownChangedAndRefused) {
  ToolRun run;
  MasterFile master = run.Master();
  master.LockMasterItems(1).WriteMasterItem(1, " 125");
  master.LockMasterItems(14).WriteMasterItem(14, " 12");
  const std::string tooLong(39, 'x');
  const std::string longest(38, 'y');
  const std::string tooLongTyped = tooLong + "\r";
  const std::string longestTyped = longest + "\r";
  // 18 and 2.5 are refused at the item prompt and ask for no value, so the next chunk is again an
  // item number. The Enter after the value that is too long leaves its message.
  const std::string seen =
      Plain(run.Type({"E", "2\r", "JANE DOE\r", "18\r", "2.5\r", "3\r", tooLongTyped.c_str(), "\r", "4\r",
                      longestTyped.c_str(), "10\r", "abc\r", "\r"}));
  EXPECT_EQ(master.ReadMasterItem(2), "JANE DOE");
  // A refused value is not cut to fit: the item stays as it was, here empty.
  EXPECT_EQ(master.ReadMasterItem(3), "");
  EXPECT_EQ(master.ReadMasterItem(4), longest);
  // Values are stored as typed, with no check that an item holding a number gets one.
  EXPECT_EQ(master.ReadMasterItem(10), "abc");
  EXPECT_TRUE(Has(seen, "That value is too long: an item holds at most 38 characters.\r\n")) << seen;
  EXPECT_TRUE(Has(seen, " (1) Time Unadjust. Raffle Pot: 125\r\n")) << seen;
  EXPECT_TRUE(Has(seen, " (2) Last Time  Raffle  Winner: \r\n")) << seen;
  // 12 tickets at five minutes each.
  EXPECT_TRUE(Has(seen, "(14) Total Tickets bought in S-N-Win: 12 ( 60 minutes)\r\n")) << seen;
  EXPECT_TRUE(Has(seen, "(19)          Total Banked Kilobytes: \r\n" + std::string(23, '\xC4') +
                            "\r\nNOTE: Blank values mean no data has been recorded for that item.\r\n"
                            "Enter the Number to change or [ENTER] alone to quit >"))
      << seen;
  EXPECT_EQ(Count(seen, "Enter New Value >"), 4) << "18 and 2.5 ask for no value";
  EXPECT_FALSE(run.h.door.FileExists("MINUTARY.ERR"));
}

TEST(AddUserRun, AddedTwiceUpperCaseUnknown) {
  ToolRun run;
  // The last A is followed by Enter alone, which aborts, so only two records are added to the
  // caller's.
  const std::string seen = run.Type({"A", "new caller\r", "\r", "A", "New Caller\r", "\r", "A", "\r"});
  UserDatabase users = run.Users();
  ASSERT_EQ(users.UserRecordCount(), 3);
  // Adding does not look for an existing user: the same name gives a second record, and the name
  // is stored in upper case however it was typed.
  for (int64_t n : {2, 3}) {
    const UserRecord r = users.ReadUserRecord(n);
    EXPECT_EQ(r.name, FixedText("NEW CALLER", 25));
    EXPECT_EQ(r.securityLevel, FixedText("UNKNOWN", 12));
    EXPECT_EQ(r.triviaPointer, 9999);
  }
  // With two records of the same name the search returns the first, and it ignores case.
  EXPECT_EQ(users.FindUserByName("new caller"), 2);
  EXPECT_TRUE(Has(seen,
                  "Enter the user's name ***EXACTLY*** like in the Wildcat! database.\r\n"
                  "It is assumed that the added user is not in the Minutary database.\r\n"
                  "[Enter Alone to Abort] >new caller\r\nUser is added.....\r\n"))
      << seen;
}

}  // namespace
}  // namespace minutary
