// Entry prizes and the birthday gift over a visit started and admitted as the door does it, with
// the caller's line scripted: every wait for a key is answered with a blank, or the line drops.
#include "door/features/entry_prizes/entry_prizes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/data/prize_file.h"
#include "common/data/user_database.h"
#include "common/dates/julian.h"
#include "common/text/text_fields.h"
#include "door/core/program_end.h"
#include "door/features/entry_prizes/prize_messages.h"
#include "door/terminal/minutes_left.h"
#include "door/visit/admission.h"
#include "door/visit/startup.h"
#include "tests/support/visit_harness.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

constexpr const char* kToday = "12-20-1991";
constexpr const char* kYesterday = "12-19-1991";
// Seconds since midnight: 10 times 3600.
constexpr double kTenInTheMorning = 36000;
constexpr const char* kCaller = "MARY PORTER";

// A string_view cannot be joined to a string with +, so the colour constants are copied into
// strings first.
std::string Str(std::string_view text) {
  return std::string(text);
}
// This and the three helpers below put a colour code in front and add no reset after the text.
// With an empty text the code itself remains, which the test of unknown contest places relies on.
std::string Green(std::string_view text) {
  return Str(kAnsiGreen) + Str(text);
}
std::string White(std::string_view text) {
  return Str(kAnsiWhite) + Str(text);
}
std::string Red(std::string_view text) {
  return Str(kAnsiRed) + Str(text);
}
std::string Yellow(std::string_view text) {
  return Str(kAnsiYellow) + Str(text);
}
// A new screen for an ANSI caller with graphic menus: the clear code and a line end.
const std::string kNewScreen = Str(kAnsiClear) + "\r\n";

// A prize that is valid today only, for MARY PORTER unless another user is given. Name and message
// name are brought to their field widths, so that the record can be compared directly with one
// read back from the file.
PrizeRecord Prize(int16_t kind, int16_t amount, std::string messageName = "", std::string user = kCaller) {
  PrizeRecord prize;
  prize.prizeUser = FixedText(user, kUserNameWidth);
  prize.amount = amount;
  prize.kind = kind;
  prize.firstDay = Date2Julian(kToday);
  prize.lastDay = prize.firstDay;
  prize.messageName = FixedText(messageName, kPrizeMessageNameWidth);
  return prize;
}

// The days are offsets from today: 0 and 2 mean 20 to 22 December. They are added to day numbers,
// so no month or year end needs care.
PrizeRecord DailyPrize(int16_t kind, int16_t amount, int firstFromToday, int lastFromToday) {
  PrizeRecord prize = Prize(kind, amount);
  prize.firstDay = Date2Julian(kToday) + firstFromToday;
  prize.lastDay = Date2Julian(kToday) + lastFromToday;
  return prize;
}

// A remote visit on `date` at 10:00 of MARY PORTER (73 minutes left, ANSI, graphic menus) who was
// last here `lastOn`, with her prize flag "Y". `screens` gets what the caller received before each
// wait for a key; the wait whose screen holds `hangUpAt` finds the line dropped.
struct PrizeVisit {
  explicit PrizeVisit(std::string date = kToday) : h("REMOTE", std::move(date), kTenInTheMorning) {
    // The node number decides the work directory, so the minutes are handed back in WCWORK/NODE1.
    h.environment["WCNODEID"] = "1";
    // A birthday far from the usual test date, so that no birthday gift mixes with the prizes.
    h.door.SetBirthDate("07/04/70");
    // TakeOutput empties what was sent so far, so each entry in screens holds the output since the
    // wait before. Output after the last wait is not collected. The callback captures this, so the
    // object must not be moved or copied.
    h.line.onWait = [this](int) {
      screens.push_back(h.line.TakeOutput());
      if (hangUpAt && screens.back().find(*hangUpAt) != std::string::npos) {
        // No key is fed after the drop, so the door finds the carrier gone instead of an answer.
        h.line.SetCarrier(false);
        return;
      }
      h.line.Feed(" ");
    };
  }

  // Call this once and before Run: StoredCaller reads user record 1, which is this caller when the
  // database was empty.
  void AddCaller(std::string lastOn = kYesterday, bool prizeFlag = true) {
    UserDatabase users = UserDatabase::Open(h.door.doorDir());
    const int64_t number = users.CreateUserRecord(kCaller, "NORMAL");
    users.UpdateUserRecord(number, [&](UserRecord& r) {
      r.lastOnDate = lastOn;
      r.prizeFlag = prizeFlag;
    });
  }
  // Records are numbered from 1 in the order they are added, and StoredPrize takes that number.
  void AddPrize(const PrizeRecord& prize) { PrizeFile::Open(h.door.doorDir()).AddPrize(prize); }

  // Runs start-up and admission and then stops, so no menu comes into play. The result is the exit
  // code, which is kExitVisitDone even when the caller drops the line on a gift's screen.
  int Run() {
    return h.Run([](Visit& v) {
      StartUp(v);
      Admission(v);
    });
  }

  // Both readers open the files again, so the checks see what the door wrote to disk and not what
  // the visit holds in memory.
  PrizeRecord StoredPrize(int64_t number) { return PrizeFile::Open(h.door.doorDir()).ReadPrize(number); }
  UserRecord StoredCaller() { return UserDatabase::Open(h.door.doorDir()).ReadUserRecord(1); }
  std::string Minutes() { return MinutesLeft(h.visit); }
  // The screens after the welcome's.
  std::vector<std::string> LaterScreens() const {
    // Without the test for an empty list, begin() + 1 would lie past the end.
    return screens.empty() ? screens : std::vector<std::string>(screens.begin() + 1, screens.end());
  }

  VisitHarness h;
  std::vector<std::string> screens;
  // Left unset, every wait is answered with a blank.
  std::optional<std::string> hangUpAt;
};

// Supplies the blank name at full field width that a freed slot carries.
const PrizeRecord kFreed = [] {
  PrizeRecord freed;
  freed.prizeUser = FixedText("", kUserNameWidth);
  return freed;
}();

// Looks at name and kind alone, since freeing a slot leaves other fields, such as the amount, as
// they were.
bool IsFreed(const PrizeRecord& prize) {
  return prize.prizeUser == kFreed.prizeUser && prize.kind == kPrizeFreeSlot;
}

// The visit starts with 73 minutes, so 30 more give 103, 12 give 85 and 5 give 78. One-time prizes
// are paid on any visit and then freed. Daily ones are handled on the day's first visit: paid
// within their days, kept before them, freed after them. On a second visit even a run-out daily
// record stays. The flag stays on while a record with the caller's exact name remains; another
// letter case or a leading blank does not match, so that record is kept and the flag goes off.
TEST(EnterPrizes, EachKindIsPaidKeptOrFreedByItsDaysAndTheDaysFirstVisit) {
  struct Case {
    const char* what;
    PrizeRecord prize;
    // The same date as today makes this the second visit of the day.
    const char* lastOn;
    const char* minutesAfter;
    bool freed;
    bool prizeAfter;  // the prize flag after the visit
  } cases[] = {
      {"one-time from the sysop", Prize(kPrizeOneTime, 30), kYesterday, "103", true, false},
      {"one-time on a second visit of the day", Prize(kPrizeOneTime, 30), kToday, "103", true, false},
      {"one-time contest prize", Prize(kPrizeContestOneTime, 12), kYesterday, "85", true, false},
      {"daily on its first day", DailyPrize(kPrizeDaily, 5, 0, 2), kYesterday, "78", false, true},
      {"daily on its last day", DailyPrize(kPrizeContestDaily, 5, -2, 0), kYesterday, "78", false, true},
      {"daily on a second visit of the day", DailyPrize(kPrizeDaily, 5, -1, 1), kToday, "73", false, true},
      {"daily not begun", DailyPrize(kPrizeDaily, 5, 1, 3), kYesterday, "73", false, true},
      {"daily run out", DailyPrize(kPrizeDaily, 5, -3, -1), kYesterday, "73", true, false},
      {"daily run out, second visit", DailyPrize(kPrizeDaily, 5, -3, -1), kToday, "73", false, true},
      {"first-time caller's daily", DailyPrize(kPrizeDaily, 5, 0, 0), "Never", "78", false, true},
      {"kind 0 with the caller's name", Prize(kPrizeFreeSlot, 30), kYesterday, "73", true, false},
      {"a kind the door does not know", Prize(7, 30), kYesterday, "73", false, true},
      {"name in other case", Prize(kPrizeOneTime, 30, "", "Mary Porter"), kYesterday, "73", false, false},
      {"name with other padding", Prize(kPrizeOneTime, 30, "", " MARY PORTER"), kYesterday, "73", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrizeVisit v;
    v.AddCaller(c.lastOn);
    v.AddPrize(c.prize);
    ASSERT_EQ(v.Run(), kExitVisitDone);
    EXPECT_EQ(v.Minutes(), c.minutesAfter);
    const PrizeRecord after = v.StoredPrize(1);
    if (c.freed) {
      EXPECT_TRUE(IsFreed(after)) << after.prizeUser << " kind " << after.kind;
      EXPECT_EQ(after.amount, c.prize.amount) << "the door blanks the name and the kind only";
    } else {
      EXPECT_EQ(after, c.prize);
    }
    EXPECT_EQ(v.StoredCaller().prizeFlag, c.prizeAfter);
    // The visit's own copy must agree with the stored record.
    EXPECT_EQ(v.h.visit.userRecord.prizeFlag, c.prizeAfter);
  }
}

TEST(EnterPrizes, ACallerWhoseFlagIsNIsNotScanned) {
  PrizeVisit v;
  v.AddCaller(kYesterday, false);
  // This prize would pay 30 minutes if the records were scanned. With the flag off there is no
  // payment, no screen and no change to the record.
  v.AddPrize(Prize(kPrizeOneTime, 30));
  ASSERT_EQ(v.Run(), kExitVisitDone);
  EXPECT_EQ(v.Minutes(), "73");
  EXPECT_EQ(v.StoredPrize(1), Prize(kPrizeOneTime, 30));
  EXPECT_EQ(v.LaterScreens(), std::vector<std::string>{});
}

// Several prizes in one visit: each of the caller's records gets its own screen, in file order;
// other callers' prizes and free slots are left as they are.
TEST(EnterPrizes, EveryPrizeOfTheCallerHasItsScreenInFileOrder) {
  PrizeVisit v;
  v.AddCaller();
  v.AddPrize(Prize(kPrizeOneTime, 30));
  // Record 2 belongs to someone else and stands between the caller's own, to show that the scan
  // passes over it and goes on.
  v.AddPrize(Prize(kPrizeOneTime, 40, "", "JOHN SMITH"));
  v.AddPrize(Prize(kPrizeOneTime, 10));
  PrizeRecord contest = Prize(kPrizeContestOneTime, 5);
  contest.contestPlace = 2;
  v.AddPrize(contest);
  ASSERT_EQ(v.Run(), kExitVisitDone);
  // 73 plus 30, 10 and 5.
  EXPECT_EQ(v.Minutes(), "118");
  const std::vector<std::string> screens = v.LaterScreens();
  // Four records give three screens; the size is asserted because the entries are indexed below.
  ASSERT_EQ(screens.size(), 3u);
  const std::string enjoy = Green("Enjoy your extra time. You have ");
  // The prize amount is printed with a leading blank and the minutes left without one. The first
  // screen says 103 and not 118, because a prize is added just before its own screen is shown.
  EXPECT_EQ(screens[0], "\r\n" + kNewScreen + "\r\n" +
                            Green("Congratulations!! The Sysop has given you a prize") + White(" 30") +
                            Green(" minutes.") + "\r\n" + enjoy + White("103") + Green(" minutes left.") +
                            "\r\n\r\n" + PressAnyKeyBytes());
  EXPECT_NE(screens[1].find(White(" 10") + Green(" minutes.")), std::string::npos) << screens[1];
  EXPECT_EQ(screens[2], "\r\n" + kNewScreen + "\r\n" + Green("Congratulations for winning ") + White("2nd") +
                            Green(" place in our top posting contest!") + "\r\n" + Green("Your prize of") +
                            White(" 5") + Green(" minutes has been added to your time left.") + "\r\n" +
                            enjoy + White("118") + Green(" minutes left.") + "\r\n\r\n" + PressAnyKeyBytes());
  EXPECT_TRUE(IsFreed(v.StoredPrize(1)));
  EXPECT_EQ(v.StoredPrize(2), Prize(kPrizeOneTime, 40, "", "JOHN SMITH"));
  EXPECT_TRUE(IsFreed(v.StoredPrize(3)));
  EXPECT_TRUE(IsFreed(v.StoredPrize(4)));
}

// The days to come are the last day minus today: 2 for a prize that ends on the 22nd, 0 on the
// last day itself. The minutes add up from screen to screen, 73 plus 5 is 78 and 7 more is 85.
TEST(EnterPrizes, DailyScreensCountTheDaysStillToCome) {
  PrizeVisit v;
  v.AddCaller();
  v.AddPrize(DailyPrize(kPrizeDaily, 5, 0, 2));
  PrizeRecord contest = DailyPrize(kPrizeContestDaily, 7, -1, 0);
  // Ten is the highest place that has a word.
  contest.contestPlace = 10;
  v.AddPrize(contest);
  ASSERT_EQ(v.Run(), kExitVisitDone);
  const std::vector<std::string> screens = v.LaterScreens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0], "\r\n" + kNewScreen + "\r\n" +
                            White("Congratulations, the SysOp has given you a prize of time that") + "\r\n" +
                            White("will continue over a time period.  That prize is 5 minutes.") + "\r\n" +
                            White("You will be able to receive this prize for 2 more days.") + "\r\n" +
                            White("You now have 78 minutes left on the system.") + "\r\n\r\n" +
                            PressAnyKeyBytes());
  EXPECT_EQ(screens[1], "\r\n" + kNewScreen + "\r\n" + Green("Congratulations for winning ") + White("10th") +
                            Green(" place in our top posting contest!") + "\r\n" + Green("Your prize of") +
                            White(" 7") + Green(" minutes has been added to your time left.") + "\r\n" +
                            Green("You will be able to receive this prize for") + White(" 0") +
                            Green(" more days.") + "\r\n" +
                            White("You now have 85 minutes left on the system.") + "\r\n\r\n" +
                            PressAnyKeyBytes());
}

// A contest place outside 1 to 10 shows no place word; the prize is paid all the same.
TEST(EnterPrizes, APlaceOutsideOneToTenHasNoWord) {
  for (int16_t place : {int16_t{0}, int16_t{11}, int16_t{-3}, int16_t{32767}}) {
    SCOPED_TRACE(place);
    PrizeVisit v;
    v.AddCaller();
    PrizeRecord contest = Prize(kPrizeContestOneTime, 5);
    contest.contestPlace = place;
    v.AddPrize(contest);
    ASSERT_EQ(v.Run(), kExitVisitDone);
    EXPECT_EQ(v.Minutes(), "78");
    ASSERT_EQ(v.LaterScreens().size(), 1u);
    // White("") stands for the colour code that is still sent although no word follows it.
    EXPECT_NE(v.LaterScreens()[0].find(Green("Congratulations for winning ") + White("") +
                                       Green(" place in our top posting contest!")),
              std::string::npos)
        << v.LaterScreens()[0];
  }
}

// A record that pays nothing today still gets its new screen (and its message), without a key
// prompt: the next screen follows at once.
TEST(EnterPrizes, APrizeThatPaysNothingShowsOnlyItsEmptyScreen) {
  PrizeVisit v;
  v.AddCaller();
  // Begins tomorrow, so it pays nothing today.
  v.AddPrize(DailyPrize(kPrizeDaily, 5, 1, 3));
  v.AddPrize(Prize(kPrizeOneTime, 30));
  ASSERT_EQ(v.Run(), kExitVisitDone);
  const std::vector<std::string> screens = v.LaterScreens();
  ASSERT_EQ(screens.size(), 1u);
  // The first record's screen ends without a wait, so its output is collected together with the
  // second's: two new screens in a row inside one entry.
  EXPECT_TRUE(screens[0].starts_with("\r\n" + kNewScreen + "\r\n" + kNewScreen + "\r\n" +
                                     Green("Congratulations!! The Sysop has given you a prize")))
      << screens[0];
}

// The message file named by the prize replaces the built-in congratulations; only a plain base name
// is ever opened, in the door directory, and a refused name is noted in the visit log.
TEST(PrizeMessages, ShownWhenPlainFoundWhateverItsCaseAndEmptyOnesDeleted) {
  const std::string note = "      * MARY PORTER prize message name refused: ";
  struct Case {
    const char* what;
    const char* messageName;
    const char* file;  // relative to the door directory; nullptr: none
    const char* bytes;
    bool shown;
    bool fileStays;
    bool noted;
  } cases[] = {
      {"plain name", "PRIZE30", "PRIZE30.BBS", "Well done, Mary!\r\n\r\nSee you.\r\n", true, true, false},
      {"file in lower case", "PRIZE30", "prize30.bbs", "Well done, Mary!\r\n\r\nSee you.", true, true, false},
      {"name in lower case", "prize_3-", "PRIZE_3-.BBS", "Well done, Mary!\n\nSee you.\n\x1a junk", true,
       true, false},
      {"empty file", "PRIZE30", "PRIZE30.BBS", "", false, false, false},
      {"no file", "PRIZE30", nullptr, "", false, false, false},
      {"no name", "", nullptr, "", false, false, false},
      {"climbs out", "../OUT", "../OUT.BBS", "", false, true, true},
      {"climbs out, not empty", "../OUT", "../OUT.BBS", "Outside\r\n", false, true, true},
      {"a separator", "SUB/OUT", "SUB/OUT.BBS", "", false, true, true},
      {"a DOS separator", "SUB\\OUT", "SUB/OUT.BBS", "", false, true, true},
      {"a drive", "C:OUT", nullptr, "", false, false, true},
      {"an absolute path", "/OUT", nullptr, "", false, false, true},
      {"a dot", "A.B", "A.B.BBS", "", false, true, true},
      {"dots only", "..", nullptr, "", false, false, true},
      {"a blank inside", "AB CD", "AB CD.BBS", "", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrizeVisit v;
    // Names the visit log, so that the refusal notes can be read back.
    v.h.door.SetConfigLine(4, "MINUTARY.LOG");
    v.AddCaller();
    if (c.file) {
      // The directory has to exist before a file is written into it.
      if (std::string_view(c.file).starts_with("SUB/"))
        std::filesystem::create_directory(v.h.door.PathOf("SUB"));
      v.h.door.WriteFile(c.file, c.bytes);
    }
    v.AddPrize(Prize(kPrizeOneTime, 30, c.messageName));
    ASSERT_EQ(v.Run(), kExitVisitDone);
    EXPECT_EQ(v.Minutes(), "103");
    ASSERT_EQ(v.LaterScreens().size(), 1u);
    const std::string screen = v.LaterScreens()[0];
    const std::string defaults = Green("Congratulations!! The Sysop has given you a prize") + White(" 30") +
                                 Green(" minutes.") + "\r\n";
    // Three differently stored files must give these same bytes: lone line feeds become CR LF, a
    // last line without an end gets one, and text from the 1A character on, the DOS end-of-file
    // mark, is dropped.
    const std::string message = "Well done, Mary!\r\n\r\nSee you.\r\n";
    const std::string tail = Green("Enjoy your extra time. You have ") + White("103") +
                             Green(" minutes left.") + "\r\n\r\n" + PressAnyKeyBytes();
    EXPECT_EQ(screen, "\r\n" + kNewScreen + "\r\n" + (c.shown ? message : defaults) + tail);
    if (c.file) {
      // An empty file with a plain name is deleted once it has been found. Files behind refused
      // names must stay even when empty, so the name has to be checked before the file is touched.
      EXPECT_EQ(v.h.door.FileExists(c.file), c.fileStays);
    }
    const std::vector<std::string> log = v.h.door.ReadLines("MINUTARY.LOG");
    // The first log line is not about the message name and is skipped below; begin() + 1 needs it
    // to be there.
    ASSERT_GE(log.size(), 1u);
    const std::vector<std::string> notes(log.begin() + 1, log.end());
    // The note repeats the name as the prize holds it. It is written whether or not such a file
    // exists, while an empty name means no message and is not noted.
    EXPECT_EQ(notes, c.noted ? std::vector<std::string>{note + c.messageName} : std::vector<std::string>{});
  }
}

// A plain name has 1 to 8 letters, digits, underscores or hyphens. Blanks at the end count as
// field padding and are ignored, so "DAILY5  " passes, but a blank in front is refused, as are a
// ninth character, a tab and a byte above 127.
TEST(PrizeMessages, PlainNames) {
  for (const char* name : {"PRIZE30", "DAILY5  ", "a", "Z_9-x", "12345678"})
    EXPECT_TRUE(IsPlainMessageName(name)) << name;
  for (const char* name : {"", "        ", " PRIZE", "A.B", "..", "../X", "A/B", "A\\B", "C:X", "123456789",
                           "A\tB", "PRIZE\x81"})
    EXPECT_FALSE(IsPlainMessageName(name)) << name;
}

// The minutes are the caller's as soon as the screen shows them: a caller who drops the line at its
// key prompt takes them back to the host, with the prize used up or the day's visit recorded, so
// that nothing is paid twice.
TEST(EntryGifts, ACallerWhoDropsTheLineOnTheScreenKeepsTheMinutes) {
  struct Case {
    const char* what;
    std::optional<PrizeRecord> prize;
    const char* birthDate;
    const char* hangUpAt;
    // The birthday case sets no gift of its own, so its 88 rests on the test door's configured
    // gift of 15: 73 plus 15.
    const char* handedBack;
  } cases[] = {
      {"one-time prize", Prize(kPrizeOneTime, 30), "07/04/70", "Enjoy your extra time", "103"},
      {"daily prize", DailyPrize(kPrizeDaily, 5, 0, 3), "07/04/70", "more days.", "78"},
      {"birthday gift", std::nullopt, "12/20/70", "Enjoy your birthday!", "88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrizeVisit v;
    v.h.door.SetBirthDate(c.birthDate);
    v.AddCaller();
    if (c.prize) v.AddPrize(*c.prize);
    v.hangUpAt = c.hangUpAt;
    ASSERT_EQ(v.Run(), kExitVisitDone);
    // Makes sure the line dropped at the gift and not at an earlier wait, which would prove
    // nothing about it.
    ASSERT_NE(v.screens.back().find(c.hangUpAt), std::string::npos)
        << "the line dropped on the gift's screen";
    const std::vector<std::string> handedBack = v.h.door.ReadLines("WCWORK/NODE1/USERINFO.DAT");
    ASSERT_EQ(handedBack.size(), 18u);
    // Index 7 is the eighth line of the file, the caller's minutes on return to the host.
    EXPECT_EQ(handedBack[7], c.handedBack);
    const UserRecord stored = v.StoredCaller();
    // With today's date stored, another call today is no longer the first visit, so neither a
    // daily prize nor the birthday gift is paid again.
    EXPECT_EQ(stored.lastOnDate, kToday);
    if (c.prize && c.prize->kind == kPrizeOneTime) {
      // A one-time prize is paid on any visit, so the freed record is what prevents a second
      // payment.
      EXPECT_TRUE(IsFreed(v.StoredPrize(1)));
    }
    if (c.prize && c.prize->kind == kPrizeDaily) {
      // A daily prize must survive for its remaining days, with the flag still on; the stored date
      // is its guard against a second payment.
      EXPECT_EQ(v.StoredPrize(1), *c.prize);
      EXPECT_EQ(stored.prizeFlag, true);
    }
  }
}

// The birth date is compared by month and day, with any separators and either year length. Someone
// born on 29 February gets the gift in leap years and not on a neighbouring day in common years.
// The gift must be above 0. A gift of 2.5 takes 73 to 75.5, which is shown as 75.
TEST(BirthdayGift, OnTheBirthdaysFirstVisitWhenTheSysopGivesMinutes) {
  struct Case {
    const char* what;
    const char* today;
    const char* birthDate;  // DOOR.SYS line 32
    const char* gift;       // configuration line 22
    bool firstVisit;
    const char* minutesAfter;  // "73": no gift
  } cases[] = {
      {"the birthday", "12-20-1991", "12/20/70", "15", true, "88"},
      {"a second visit that day", "12-20-1991", "12/20/70", "15", false, "73"},
      {"no gift configured", "12-20-1991", "12/20/70", "0", true, "73"},
      {"a negative gift", "12-20-1991", "12/20/70", "-5", true, "73"},
      {"a gift with a fraction", "12-20-1991", "12/20/70", "2.5", true, "75"},
      {"the day before", "12-19-1991", "12/20/70", "15", true, "73"},
      {"another month", "11-20-1991", "12/20/70", "15", true, "73"},
      {"any separators", "12-20-1991", "12-20-1970", "15", true, "88"},
      {"no birth date", "12-20-1991", "", "15", true, "73"},
      {"29 February in a leap year", "02-29-1992", "02/29/72", "15", true, "88"},
      {"28 February of a common year", "02-28-1991", "02/29/72", "15", true, "73"},
      {"1 March of a common year", "03-01-1991", "02/29/72", "15", true, "73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrizeVisit v(c.today);
    v.h.door.SetConfigLine(4, "MINUTARY.LOG");
    v.h.door.SetConfigLine(22, c.gift);
    v.h.door.SetBirthDate(c.birthDate);
    // The prize flag is off, so a screen after the welcome can come from the birthday gift alone.
    // The old date makes this the day's first visit, today's date a second one.
    v.AddCaller(c.firstVisit ? "01-01-1990" : c.today, false);
    ASSERT_EQ(v.Run(), kExitVisitDone);
    EXPECT_EQ(v.Minutes(), c.minutesAfter);
    // Compared as string_view because == on two char pointers would compare addresses.
    const bool given = std::string_view(c.minutesAfter) != "73";
    const std::vector<std::string> log = v.h.door.ReadLines("MINUTARY.LOG");
    ASSERT_EQ(log.size(), given ? 2u : 1u);
    if (given) {
      // The log and the screen show the gift as configured, so 2.5 appears with its fraction
      // although the minutes left are whole.
      EXPECT_EQ(log[1],
                std::string("      * MARY PORTER given a birthday gift of ") + c.gift + " minute(s).");
      ASSERT_EQ(v.LaterScreens().size(), 1u);
      // Unlike a prize's screen, this one has no empty line after the clear and none before the
      // key prompt.
      EXPECT_EQ(
          v.LaterScreens()[0],
          "\r\n" + kNewScreen + Red("Happy Birthday!! The sysop has asked that you be given a gift of ") +
              Yellow(c.gift) + Red(" minutes.") + "\r\n" + Red("You now have ") + Yellow(c.minutesAfter) +
              Red(" minutes left for today. Enjoy your birthday!") + "\r\n" + PressAnyKeyBytes());
    } else {
      EXPECT_EQ(v.LaterScreens(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace minutary
