// Entry prizes and the birthday gift with the real door binary over several days: each visit is a
// process of its own on the day faketime gives it, in one door directory, so what a visit leaves
// (the prize file, the caller's last-on date and prize flag) is what the next one finds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/data/prize_file.h"
#include "common/dates/julian.h"
#include "common/text/text_fields.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

constexpr std::string_view kHandedBackFile = "WCWORK/NODE1/USERINFO.DAT";

std::string Str(std::string_view text) {
  return std::string(text);
}

// A remote run at `moment` ("YYYY-MM-DD HH:MM:SS").
DoorRun RunOn(std::string_view moment) {
  DoorRun run;
  run.environment = FakeTimeEnvironment(moment);
  return run;
}

int32_t Day(std::string_view date) {
  return Date2Julian(date);
}

PrizeRecord Prize(int16_t kind, int16_t amount, std::string messageName = "",
                  std::string user = "MARY PORTER") {
  PrizeRecord prize;
  prize.prizeUser = FixedText(user, kUserNameWidth);
  prize.amount = amount;
  prize.kind = kind;
  prize.firstDay = Day(kVisitDay);
  prize.lastDay = prize.firstDay;
  prize.messageName = FixedText(messageName, kPrizeMessageNameWidth);
  return prize;
}

void AddPrize(const DoorFixture& door, const PrizeRecord& prize) {
  PrizeFile::Open(door.doorDir()).AddPrize(prize);
}
PrizeRecord StoredPrize(const DoorFixture& door, int64_t number) {
  return PrizeFile::Open(door.doorDir()).ReadPrize(number);
}
bool IsFreed(const PrizeRecord& prize) {
  return prize.prizeUser == FixedText("", kUserNameWidth) && prize.kind == kPrizeFreeSlot;
}

// MARY PORTER, last here the day before the test day, with a prize waiting for her.
void AddPrizeWinner(const DoorFixture& door) {
  AddCaller(door, [](UserRecord& r) {
    r.lastOnDate = "12-19-2026";
    r.prizeFlag = true;
  });
}

// A visit with 73 minutes that answers every key prompt, quits at the main menu and ends cleanly;
// the caller's bytes.
std::string VisitAndQuit(DoorFixture& door, DoorRun run) {
  door.SetMinutesLeft(73);
  CallerScript caller(door, std::move(run));
  EXPECT_TRUE(caller.ReachMainMenu().Press("Q").EndsCleanly());
  return caller.Received();
}

std::string HandedBackMinutes(const DoorFixture& door) {
  const std::vector<std::string> lines = door.ReadLines(kHandedBackFile);
  return lines.size() == 18 ? lines[7] : "(USERINFO.DAT not handed back)";
}

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// A daily prize from D to D + 2 pays on the first visit of each of its days, counting down the days
// still to come, pays nothing on a second visit the same day, and is freed at the first visit after
// its last day; a daily prize still to begin keeps the caller's flag "Y" all along.
TEST(WholeVisitPrizes, DailyPrizeOverItsDaysAndOneStillToBegin) {
  DoorFixture door;
  AddPrizeWinner(door);
  PrizeRecord daily = Prize(kPrizeDaily, 5, "DAILY5");
  daily.lastDay = daily.firstDay + 2;
  AddPrize(door, daily);
  PrizeRecord later = Prize(kPrizeDaily, 7, "DAILY7");
  later.firstDay += 10;
  later.lastDay = later.firstDay + 1;
  AddPrize(door, later);

  struct Visit {
    const char* moment;
    const char* daysLeft;  // nullptr: nothing paid
    const char* handedBack;
  } visits[] = {
      {"2026-12-20 14:00:00", " 2", "78"},    {"2026-12-20 16:30:00", nullptr, "73"},
      {"2026-12-21 09:15:00", " 1", "78"},    {"2026-12-22 23:50:00", " 0", "78"},
      {"2026-12-23 08:00:00", nullptr, "73"},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.moment);
    const std::string received = VisitAndQuit(door, RunOn(v.moment));
    EXPECT_EQ(Count(received, "That prize is 5 minutes."), v.daysLeft ? 1u : 0u) << received;
    if (v.daysLeft) {
      EXPECT_NE(
          received.find(Str(kAnsiWhite) + "You will be able to receive this prize for" + v.daysLeft +
                        " more days.\r\n" + Str(kAnsiWhite) + "You now have 78 minutes left on the system."),
          std::string::npos)
          << received;
    }
    EXPECT_EQ(received.find("That prize is 7"), std::string::npos) << "the later prize has not begun";
    EXPECT_EQ(HandedBackMinutes(door), v.handedBack);
    EXPECT_EQ(ReadCaller(door).prizeFlag, true);
    EXPECT_EQ(StoredPrize(door, 2), later);
    if (&v != &visits[std::size(visits) - 1]) {
      EXPECT_EQ(StoredPrize(door, 1), daily);
    }
  }
  EXPECT_TRUE(IsFreed(StoredPrize(door, 1)));
}

// Two one-time prizes in one visit, each with its screen: one with the sysop's message file instead
// of the built-in congratulations, one whose empty message file is deleted. A prize for the name in
// other case is not paid, and a contest prize whose message name climbs out of the door directory
// shows the built-in texts, leaves that file alone and is noted in the visit log.
TEST(WholeVisitPrizes, OneTimePrizesWithTheirMessageFiles) {
  DoorFixture door;
  door.SetConfigLine(4, "MINUTARY.LOG");
  AddPrizeWinner(door);
  AddPrize(door, Prize(kPrizeOneTime, 30, "PRIZE30"));
  AddPrize(door, Prize(kPrizeOneTime, 100, "PRIZE100", "Mary Porter"));
  AddPrize(door, Prize(kPrizeOneTime, 10, "PRIZE10"));
  PrizeRecord contest = Prize(kPrizeContestOneTime, 5, "../OUT");
  contest.contestPlace = 1;
  AddPrize(door, contest);
  door.WriteFile("PRIZE30.BBS", "Thirty minutes for the best poster of the month!\r\n");
  door.WriteFile("prize10.bbs", "");
  door.WriteFile("../OUT.BBS", "");

  const std::string received = VisitAndQuit(door, RunOn("2026-12-20 14:03:22"));
  const std::string white(kAnsiWhite), green(kAnsiGreen);
  const std::string enjoy = green + "Enjoy your extra time. You have ";
  const size_t first =
      received.find(Str(kAnsiClear) + "\r\n\r\nThirty minutes for the best poster of the month!\r\n" + enjoy +
                    white + "103" + green + " minutes left.\r\n\r\n");
  const size_t second = received.find(Str(kAnsiClear) + "\r\n\r\n" + green +
                                      "Congratulations!! The Sysop has given you a prize" + white + " 10" +
                                      green + " minutes.\r\n" + enjoy + white + "113");
  const size_t third = received.find(Str(kAnsiClear) + "\r\n\r\n" + green + "Congratulations for winning " +
                                     white + "1st" + green + " place in our top posting contest!\r\n");
  ASSERT_NE(first, std::string::npos) << received;
  ASSERT_NE(second, std::string::npos) << received;
  ASSERT_NE(third, std::string::npos) << received;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(Count(received, "Congratulations!!"), 1u) << "the message file replaced the first one's";
  EXPECT_EQ(Count(received, enjoy), 3u);
  EXPECT_NE(received.find(enjoy + white + "118"), std::string::npos);

  EXPECT_EQ(HandedBackMinutes(door), "118");
  EXPECT_TRUE(IsFreed(StoredPrize(door, 1)));
  EXPECT_EQ(StoredPrize(door, 2), Prize(kPrizeOneTime, 100, "PRIZE100", "Mary Porter"));
  EXPECT_TRUE(IsFreed(StoredPrize(door, 3)));
  EXPECT_TRUE(IsFreed(StoredPrize(door, 4)));
  EXPECT_EQ(ReadCaller(door).prizeFlag, false);
  EXPECT_TRUE(door.FileExists("PRIZE30.BBS"));
  EXPECT_FALSE(door.FileExists("prize10.bbs"));
  EXPECT_TRUE(door.FileExists("../OUT.BBS"));
  EXPECT_EQ(door.ReadLines("MINUTARY.LOG"),
            (std::vector<std::string>{"      * MARY PORTER entered Minutary at 14:03:22 on 12-20-2026",
                                      "      * MARY PORTER prize message name refused: ../OUT",
                                      "      * MARY PORTER exited Minutary at 14:03:22 with 118 mins."}));

  // The next visit finds nothing more to pay.
  const std::string next = VisitAndQuit(door, RunOn("2026-12-21 10:00:00"));
  EXPECT_EQ(next.find("Enjoy your extra time"), std::string::npos) << next;
  EXPECT_EQ(HandedBackMinutes(door), "73");
}

// A caller born on 29 February gets the gift once on the day, and only in leap years.
TEST(WholeVisitPrizes, BirthdayGiftOnceOnTheDayAndOn29FebruaryOnlyInLeapYears) {
  DoorFixture door;
  door.SetConfigLine(4, "MINUTARY.LOG");
  door.SetConfigLine(22, "15");
  door.SetBirthDate("02/29/72");
  AddCaller(door);
  struct Visit {
    const char* moment;
    bool gift;
  } visits[] = {
      {"2027-02-28 12:00:00", false},
      {"2027-03-01 12:00:00", false},
      {"2028-02-29 12:00:00", true},
      {"2028-02-29 18:00:00", false},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.moment);
    const std::string received = VisitAndQuit(door, RunOn(v.moment));
    EXPECT_EQ(Count(received, "Happy Birthday!!"), v.gift ? 1u : 0u) << received;
    if (v.gift) {
      EXPECT_NE(received.find(Str(kAnsiRed) + "You now have " + Str(kAnsiYellow) + "88" + Str(kAnsiRed) +
                              " minutes left for today. Enjoy your birthday!"),
                std::string::npos)
          << received;
    }
    EXPECT_EQ(HandedBackMinutes(door), v.gift ? "88" : "73");
  }
  std::vector<std::string> gifts;
  for (const std::string& line : door.ReadLines("MINUTARY.LOG"))
    if (line.find("birthday") != std::string::npos) gifts.push_back(line);
  EXPECT_EQ(gifts, std::vector<std::string>{"      * MARY PORTER given a birthday gift of 15 minute(s)."});
}

// The caller hangs up on the gift's screen: the exit hands the minutes back to the host, and a
// second visit that day pays nothing again.
TEST(WholeVisitPrizes, ACallerWhoHangsUpOnTheGiftsScreenTakesTheMinutes) {
  struct Case {
    const char* what;
    bool prize;
    const char* birthDate;
    const char* screenText;
    const char* handedBack;
  } cases[] = {
      {"one-time prize", true, "07/04/70", "Enjoy your extra time", "93"},
      {"birthday gift", false, "12/20/70", "Enjoy your birthday!", "88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DoorFixture door;
    door.SetConfigLine(22, "15");
    door.SetBirthDate(c.birthDate);
    AddPrizeWinner(door);
    if (c.prize) AddPrize(door, Prize(kPrizeOneTime, 20));
    {
      CallerScript caller(door, RunOn("2026-12-20 14:03:22"));
      ASSERT_TRUE(caller.Expect(PressAnyKeyBytes())
                      .Press(" ")
                      .Expect(c.screenText)
                      .Expect(PressAnyKeyBytes())
                      .HangUp()
                      .EndsWith(0));
    }
    EXPECT_FALSE(door.FileExists("MINUTARY.ERR"));
    EXPECT_EQ(HandedBackMinutes(door), c.handedBack);
    EXPECT_EQ(ReadCaller(door).lastOnDate, kVisitDay);
    if (c.prize) {
      EXPECT_TRUE(IsFreed(StoredPrize(door, 1)));
    }

    const std::string again = VisitAndQuit(door, RunOn("2026-12-20 15:00:00"));
    EXPECT_EQ(again.find(c.screenText), std::string::npos) << again;
    EXPECT_EQ(HandedBackMinutes(door), "73");
  }
}

}  // namespace
}  // namespace minutary
