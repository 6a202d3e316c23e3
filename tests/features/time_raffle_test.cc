/*
 * Checks the raffle from its arithmetic up to whole visits. Two table tests call the payout and
 * the draw directly with chosen numbers. The others script a visit through GambleVisit, from the
 * main menu by way of the gamble house to the ticket question, with random values and odds set
 * beforehand because the run plays the script in one go. Afterwards they compare the screen, the
 * minutes left and the door-wide raffle items, which must agree: a ticket costs one minute and
 * adds one to the pot.
 */
#include "door/features/gamble_house/time_raffle/time_raffle.h"

#include <gtest/gtest.h>

#include "common/data/master_item.h"
#include "door/core/program_end.h"
#include "tests/features/gamble_visit.h"

namespace minutary {
namespace {

// Both menus begin with the same keys, so the texts have to reach as far as M and H to tell one
// menu from the other.
constexpr const char* kMainPrompt = "<COMMANDS: 1 2 3 4 M";
constexpr const char* kGamblePrompt = "<COMMANDS: 1 2 3 4 H R";

// The percentage is what the house keeps: 10 per cent of 50 leaves 45. An exact half goes down, so
// 1.5 pays 1 where rounding to even would pay 2.
TEST(RafflePaidOutPot, SinglePrecisionHundredthRoundsExactHalvesDown) {
  struct Case {
    double percentage, pot, paid;
  };
  const Case cases[] = {{10, 50, 45}, {50, 1, 0},    {50, 3, 1}, {0, 7, 7},
                        {10, 0, 0},   {100, 500, 0}, {25, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(RafflePaidOutPot(c.percentage, c.pot), c.paid) << c.percentage << "% of " << c.pot;
}

// A ticket wins when the random value times K rounds to 2. For K = 3, 0.83 gives 2.49 and wins,
// 0.84 gives 2.52, rounds to 3 and loses. Odds of 1 therefore win a quarter of the time and odds
// of 2 a third.
TEST(RaffleTicketWins, OddsGiveTheChanceOfADrawOfTwo) {
  struct Case {
    double odds, rnd;
    bool wins;
  };
  const Case cases[] = {
      {0, 0.0, false},  {0, 0.5, false},  {0, 0.999, false},                    // K = 1: the draw is 0 or 1
      {-5, 0.9, false}, {1, 0.74, false}, {1, 0.75, true},                      // K = 2: only [0.75, 1) wins
      {2, 0.49, false}, {2, 0.5, true},   {2, 0.83, true},   {2, 0.84, false},  // K = 3: [0.5, 0.8333)
  };
  for (const Case& c : cases) EXPECT_EQ(RaffleTicketWins(c.odds, c.rnd), c.wins) << c.odds << " " << c.rnd;
}

TEST(TimeRaffleVisit, WinningWithTheThirdOfTenTicketsBuysThree) {
  GambleVisit g;
  g.h.door.SetConfigLine(4, "MINUTARY.LOG");
  g.h.door.SetConfigLine(16, "2");  // K = 3: 0.6 wins, 0 loses
  g.h.random.SetValues({0, 0, 0.6, 0});
  g.SetItem(kMasterRaffleSpent, " 100");
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "3")
      .Then("How many tickets do you want? > ", "10\r")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_TRUE(g.Shown("There is currently" + std::string(kAnsiYellow) + " 45"));
  EXPECT_TRUE(
      g.Shown("\xB0\xB1\xB2\xB1\xB0 Ticket # 2   is a loser! \xB0\xB1\xB2\xB1\xB0 Pot = 47  "
              "\xB0\xB1\xB2\xB1\xB0\r\n"));
  // The third ticket wins (0.6 * 3 = 1.8, rounded to 2), so it gets no loser line, and the
  // remaining seven are neither drawn nor charged.
  EXPECT_FALSE(g.Shown("Ticket # 3"));
  // 53 minutes in the pot, 10 per cent kept: 48 won, less the 3 tickets.
  EXPECT_EQ(g.MinutesLeftAtExit(), 73 - 3 + 48);
  // The pot starts again at 50 after a win; nothing of the 53 is carried over.
  EXPECT_EQ(g.Item(kMasterRafflePot), "50");
  EXPECT_EQ(g.Item(kMasterRaffleWinner), "MARY PORTER");
  EXPECT_EQ(g.Item(kMasterRaffleWinnings), " 48");
  EXPECT_EQ(g.Item(kMasterRaffleDate), kVisitDay);
  EXPECT_EQ(g.Item(kMasterRaffleSpent), " 103");
  EXPECT_EQ(g.Item(kMasterRaffleWon), " 48");
  EXPECT_TRUE(g.Shown("You Just Won" + std::string(kAnsiYellow) + " 48"));
  const std::string log = g.h.door.ReadFile("MINUTARY.LOG");
  EXPECT_NE(log.find("      * MARY PORTER won 48 minutes in Time Raffle.\r\n"), std::string::npos) << log;
}

TEST(TimeRaffleVisit, OddsZeroNeverWinAndEveryTicketFeedsThePot) {
  GambleVisit g;
  g.h.door.SetConfigLine(16, "0");
  g.h.random.SetValues({0.1, 0.5, 0.9, 0.99});
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "3")
      .Then("How many tickets do you want? > ", "2.5\r")  // buys 2
      .Then("Would you like to play again? ", "Y")
      .Then("How many tickets do you want? > ", "\r")  // buys none
      .Then("Would you like to play again? ", "N")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  // 2.5 buys two tickets and the empty answer none: 73 - 2 = 71. The second round offers 47, which
  // is 90 per cent of 52, rounded.
  EXPECT_EQ(g.MinutesLeftAtExit(), 71);
  EXPECT_EQ(g.Item(kMasterRafflePot), " 52");
  EXPECT_EQ(g.Item(kMasterRaffleSpent), " 2");
  EXPECT_EQ(g.Item(kMasterRaffleWinner), "");
  EXPECT_TRUE(g.Shown("There is currently" + std::string(kAnsiYellow) + " 47"));
}

// The warning does not limit the purchase. Two minutes pay for two tickets, and the visit ends
// there, with both already in the pot.
TEST(TimeRaffleVisit, TicketsBeyondTheTimeLeftEndTheVisitWithTheSecondLoser) {
  GambleVisit g;
  g.h.door.SetMinutesLeft(2);
  g.h.door.SetConfigLine(16, "0");
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "3")
      .Then("How many tickets do you want? > ", "5\r")
      .Then("Do you still want to buy these tickets?", "Y")
      .Then("you are now out of time. Press any key to return to the BBS.", " ");
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_TRUE(g.Shown("If one of your tickets does not win, you will have no time left.\r\n"));
  EXPECT_TRUE(g.Shown("Ticket # 2"));
  EXPECT_FALSE(g.Shown("Ticket # 3"));
  EXPECT_EQ(g.Item(kMasterRafflePot), " 52");
  EXPECT_EQ(g.Item(kMasterRaffleSpent), " 2");
}

TEST(TimeRaffleVisit, HangingUpMidPlayKeepsEveryTicketBought) {
  GambleVisit g;
  g.h.door.SetConfigLine(16, "0");
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "3")
      .ThenHangUpAfterBytes("How many tickets do you want? > ", "40\r", 400);
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  // Where the line drops decides how many tickets were drawn, so no fixed number is expected. Each
  // minute gone must appear in both items: with 3 bought, 70 minutes left, a pot of 53 and 3
  // spent.
  const double bought = 73 - g.MinutesLeftAtExit();
  EXPECT_GT(bought, 0);
  EXPECT_LT(bought, 40);
  EXPECT_EQ(ParseNumber(g.Item(kMasterRafflePot)), 50 + bought);
  EXPECT_EQ(ParseNumber(g.Item(kMasterRaffleSpent)), bought);
}

}  // namespace
}  // namespace minutary
