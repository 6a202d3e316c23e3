/*
 * Checks the Scratch-N-Win ticket from its arithmetic up to whole visits through the door. A
 * random value becomes a drawn number in DrawTicketNumber, and ScratchPrize turns that number into
 * minutes; the first tests take these two steps without a visit. The visit tests fix the random
 * values, the configuration and the caller's script first, then call Run once, and only afterwards
 * read the minutes handed back, the master items and the log. A step whose text never arrives
 * stays in StepsLeft, so a count of 0 shows that the script was followed to its end.
 */
#include "door/features/gamble_house/scratch_n_win/scratch_n_win.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/features/gamble_visit.h"

namespace minutary {
namespace {

// Both menus' prompts begin alike, and the letters after the 4 tell them apart, so a step meant
// for one menu cannot be met by the other.
constexpr const char* kMainPrompt = "<COMMANDS: 1 2 3 4 M";
constexpr const char* kGamblePrompt = "<COMMANDS: 1 2 3 4 H R";

// The prizes do not rise with the number drawn, and losing gaps lie between the winning ranges: 59
// pays 10, 60 to 62 pay nothing, 63 and 64 pay 60. The last two entries, 200 and 265, are the
// highest numbers that MEDIUM and HARD can draw.
TEST(ScratchPrize, EveryBoundaryOfTheDrawTable) {
  const std::map<int, int> prizes = {{0, 5},  {51, 5},  {52, 0},  {53, 0}, {54, 10}, {59, 10}, {60, 0},
                                     {62, 0}, {63, 60}, {64, 60}, {65, 0}, {66, 0},  {67, 15}, {79, 15},
                                     {80, 0}, {81, 30}, {86, 30}, {87, 0}, {200, 0}, {265, 0}};
  for (const auto& [drawn, prize] : prizes) EXPECT_EQ(ScratchPrize(drawn), prize) << "drawn " << drawn;
}

TEST(ScratchDraw, DifficultyAndTheSecondDraw) {
  struct Case {
    const char* difficulty;
    std::vector<double> rnd;
    int drawn;
  };
  const Case cases[] = {
      {"EASY", {0.5}, 80},           // INT(0.5 x 160 + 0.5)
      {"MEDIUM", {0.5}, 100},        // INT(0.5 x 200 + 0.5)
      {"HARD", {0.5}, 133},          // INT(0.5 x 265 + 0.5)
      {"easy", {0.5}, 100},          // not "EASY": no first draw, the second one by 200
      {"", {0.3}, 60},               // empty: the second draw only
      {"MEDIUM", {0.001, 0.3}, 60},  // a first 0 is drawn again
      {"EASY", {0.001, 0.001}, 0},   // and the second stands even when 0
  };
  for (const Case& c : cases) {
    // A new generator for each case, so that its list is read from the first value: with MEDIUM,
    // 0.001 gives INT(0.7) = 0, and the second draw takes 0.3 and gives INT(60.5) = 60.
    FakeRandom random(c.rnd);
    EXPECT_EQ(DrawTicketNumber(random, c.difficulty), c.drawn) << '"' << c.difficulty << '"';
  }
}

// A generator with a fixed seed, so that the shape test always sees the same 100,000 draws.
class FixedSeedRandom final : public Random {
 public:
  void Seed(uint32_t seed) override { engine_.seed(seed); }
  double Next() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }

 private:
  std::mt19937_64 engine_{20261220};
};

TEST(ScratchDraw, ShapeOfTheDrawMatchesTheOddsTable) {
  struct Row {
    const char* difficulty;
    // The order must match the prizes array below, because one index reads both.
    double percent[6];  // prizes 0, 5, 10, 15, 30, 60
  };
  // For MEDIUM, 5 minutes are won by 1 to 51, which is 51 / 200 = 25.5%. A first 0 comes up when
  // rnd is below 0.0025, and its second draw adds 0.25% x 25.75%, about 0.06, which makes 25.6.
  // OTHER has the second draw alone, where a 0 stands and wins too: 51.5 / 200 = 25.75%.
  const Row rows[] = {{"EASY", {51.1, 32.0, 3.8, 8.1, 3.8, 1.25}},
                      {"MEDIUM", {60.9, 25.6, 3.0, 6.5, 3.0, 1.00}},
                      {"HARD", {70.5, 19.3, 2.3, 4.9, 2.3, 0.76}},
                      {"OTHER", {60.75, 25.75, 3.0, 6.5, 3.0, 1.00}}};
  const int prizes[6] = {0, 5, 10, 15, 30, 60};
  constexpr int kDraws = 100000;
  // Shared by all rows: each row goes on from where the one before stopped, so adding or moving a
  // row changes the draws of those after it.
  FixedSeedRandom random;
  for (const Row& row : rows) {
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[ScratchPrize(DrawTicketNumber(random, row.difficulty))];
    for (int p = 0; p < 6; ++p)
      EXPECT_NEAR(100.0 * seen[prizes[p]] / kDraws, row.percent[p], 0.5)
          << row.difficulty << " prize " << prizes[p];
  }
}

TEST(SeededRandom, TwoVisitsSeededAlikeStillDrawApart) {
  SeededRandom first, second;
  first.Seed(36000250);
  second.Seed(36000250);
  // One differing pair among the four is enough, so a single chance match does not fail the test.
  bool differ = false;
  for (int i = 0; i < 4; ++i) differ = differ || first.Next() != second.Next();
  EXPECT_TRUE(differ);
  for (int i = 0; i < 1000; ++i) {
    const double value = first.Next();
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 1);
  }
}

// One ticket bought from the main menu, the draw fixed.
struct TicketCase {
  const char* what;
  double rnd;  // MEDIUM: D = INT(rnd x 200 + 0.5)
  int prize;
  // The 73 minutes at the start, less 5 for the ticket, plus the prize: 73 - 5 + 60 = 128.
  double minutesLeft;
};

TEST(ScratchNWinVisit, TheTicketIsChargedWithItsPrize) {
  const TicketCase cases[] = {
      {"5 minutes won: the time stays", 0.1, 5, 73},
      {"a loser takes the 5 minutes", 0.5, 0, 68},
      {"60 minutes won add 55", 0.32, 60, 128},
  };
  for (const TicketCase& c : cases) {
    GambleVisit g;
    g.h.door.SetConfigLine(4, "MINUTARY.LOG");
    g.h.random.SetValues({c.rnd});
    // ToMainMenu types nothing and so does not use up the prompt it finds; the next step can match
    // that same prompt.
    g.ToMainMenu()
        .Then(kMainPrompt, "2")
        .Then(kGamblePrompt, "1")
        .Then("< Y or N > ", "Y")
        .Then("Press [Any Key] to Scratch Ticket", " ")
        .Then("Do you wish to purchase another ticket?", "N")
        .Then(kGamblePrompt, "Q");
    g.Run();
    EXPECT_EQ(g.StepsLeft(), 0u) << c.what << "\n" << g.Output();
    EXPECT_EQ(g.MinutesLeftAtExit(), c.minutesLeft) << c.what;
    // Stored numbers begin with a blank. A losing ticket still writes " 0" as the minutes won,
    // while an item that no ticket has written reads back empty.
    EXPECT_EQ(g.Item(kMasterScratchTickets), " 1") << c.what;
    EXPECT_EQ(g.Item(kMasterScratchWon), " " + std::to_string(c.prize)) << c.what;
    const std::array<std::string, kFaceRows> face = TicketFace(c.prize);
    // ANSI: the face is written in place, each row behind the cursor position of its row.
    EXPECT_TRUE(g.Shown("  \x1b[12;31H" + face[3] + "\r\n")) << c.what;
    const std::string log = g.h.door.ReadFile("MINUTARY.LOG");
    // Only the 60-minute prize records a winner and a date and is logged; the smaller prize and
    // the loser must leave all three alone.
    if (c.prize == 60) {
      EXPECT_EQ(g.Item(kMasterScratchWinner), "MARY PORTER") << c.what;
      EXPECT_EQ(g.Item(kMasterScratchDate), kVisitDay) << c.what;
      EXPECT_NE(log.find("      * MARY PORTER won 60 minutes in Scratch-N-Win.\r\n"), std::string::npos)
          << log;
    } else {
      EXPECT_EQ(g.Item(kMasterScratchWinner), "") << c.what;
      EXPECT_EQ(log.find("Scratch-N-Win"), std::string::npos) << log;
    }
  }
}

TEST(ScratchNWinVisit, CallerWithoutAnsiSeesTheWholeTicketDrawnAgain) {
  GambleVisit g;
  g.h.door.SetGraphics("NG");
  g.h.random.SetValues({0.1});
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "1")
      .Then("< Y or N > ", "Y")
      .Then("Press [Any Key] to Scratch Ticket", " ")
      .Then("Do you wish to purchase another ticket?", "N")
      .Then(kGamblePrompt, "Q");
  g.Run();
  // This has to stop the test on a failed script: if the prompt were missing, find would return
  // npos and substr below would throw.
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  // Cut at the prompt, so that only what follows the scratching is checked.
  const std::string scratched = g.Output().substr(g.Output().find("Press [Any Key] to Scratch Ticket"));
  EXPECT_EQ(scratched.find('\x1b'), std::string::npos);
  const std::array<std::string, kFaceRows> face = TicketFace(5);
  // The form feed starts the new screen; \xC9 and \xBA are the corner and the side of the ticket's
  // double-line frame in the PC character set.
  EXPECT_NE(scratched.find("\f\r\n" + std::string(27, ' ') + "\xC9"), std::string::npos) << "a new screen";
  EXPECT_NE(scratched.find(std::string(27, ' ') + "\xBA  " + face[4] + "  \xBA\r\n"), std::string::npos);
}

// The ticket is charged only once the key to scratch it has come: a carrier lost at that prompt
// leaves the 73 minutes whole and the ticket count unwritten.
TEST(ScratchNWinVisit, HangingUpBeforeScratchingCostsNothing) {
  GambleVisit g;
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "1")
      .Then("< Y or N > ", "Y")
      .HangUpAfter("Press [Any Key] to Scratch Ticket");
  g.Run();
  EXPECT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_EQ(g.MinutesLeftAtExit(), 73);
  EXPECT_EQ(g.Item(kMasterScratchTickets), "");
}

TEST(ScratchNWinVisit, FiveWholeMinutesBuyATicketAndLessDoNot) {
  struct Case {
    // The half second survives until the purchase because the harness lets short pauses pass
    // without moving the time of day. The minutes are then cut to whole ones, so 4:59.5 counts as
    // 4.
    double startSeconds;  // 36000.5: the host's 5 minutes are 4 minutes 59.5 seconds at the start
    bool buys;
  };
  for (const Case c : {Case{36000, true}, Case{36000.5, false}}) {
    GambleVisit g(c.startSeconds);
    g.h.door.SetMinutesLeft(5);
    // 0.5 draws 100, which wins nothing, so the 5 minutes paid are not made up.
    g.h.random.SetValues({0.5});
    g.ToMainMenu().Then(kMainPrompt, "2").Then(kGamblePrompt, "1").Then("< Y or N > ", "Y");
    if (c.buys) {
      // The losing ticket leaves no time: the gamble menu's time check ends the visit.
      g.Then("Press [Any Key] to Scratch Ticket", " ").Then("Do you wish to purchase another ticket?", "N");
    } else {
      // With no keys this step only waits for the refusal; the next one then needs a gamble prompt
      // that comes after it.
      g.Then("Tickets Cost 5 Minutes a piece.\r\nYou only have 4 minutes.\r\nPlease Try Later....\r\n", "");
      g.Then(kGamblePrompt, "Q");
    }
    g.Run();
    EXPECT_EQ(g.StepsLeft(), 0u) << c.startSeconds << "\n" << g.Output();
    EXPECT_EQ(g.Item(kMasterScratchTickets), c.buys ? " 1" : "");
    EXPECT_EQ(g.Shown("Time Limit Exceeded..."), c.buys);
  }
}

TEST(GambleMenuVisit, PlainMenuHasNoScratchNWinAndTheBannerComesOnce) {
  GambleVisit plain;
  plain.recordChange = [](UserRecord& r) { r.graphicMenus = 'N'; };
  plain.h.door.SetConfigLine(21, "NO");
  // The 1 must bring the gamble prompt back without selling a ticket, since the next step looks
  // for a fresh prompt behind the one already answered.
  plain.ToMainMenu().Then("<COMMANDS: 1 2 3 4 M", "2").Then("<COMMANDS: 1 2 3 4 H R Q", "1");
  plain.Then("<COMMANDS: 1 2 3 4 H R Q", "Q");
  plain.Run();
  EXPECT_EQ(plain.StepsLeft(), 0u) << plain.Output();
  EXPECT_TRUE(plain.Shown("      1) Not  Available\r\n"));
  EXPECT_FALSE(plain.Shown("Scratch <N> Win"));
  EXPECT_FALSE(plain.Shown("Goodbye (Log Off)"));
  EXPECT_FALSE(plain.Shown("gambling house!"));

  GambleVisit graphic;
  // The gamble menu is entered twice, and its prompt also comes again after a bare Enter, which
  // gives the banner several chances to repeat.
  graphic.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "\r")
      .Then(kGamblePrompt, "R")
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "Q");
  graphic.Run();
  EXPECT_EQ(graphic.StepsLeft(), 0u) << graphic.Output();
  const std::string& out = graphic.Output();
  const size_t banner = out.find(" gambling house!");
  // Needed before the second search: npos + 1 wraps to 0, which would search from the start again.
  ASSERT_NE(banner, std::string::npos);
  EXPECT_EQ(out.find(" gambling house!", banner + 1), std::string::npos) << "once per visit";
  // (80 - (19 + 28)) / 2 = 16.5, rounded to the even 16.
  EXPECT_NE(
      out.find(std::string(16, ' ') + "Welcome to " + std::string(kAnsiWhite) + "The Minute Mill BBS's"),
      std::string::npos);
  EXPECT_NE(out.find("(G) Goodbye (Log Off)"), std::string::npos);
}

}  // namespace
}  // namespace minutary
