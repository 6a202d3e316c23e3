/*
 * Checks the trivia game at three levels: two arithmetic functions by table, scripted visits
 * through the gamble menu, and the counters in TRIVIA.DAT when many processes write them. A visit
 * test prepares the question file and the caller's record, queues pairs of prompt and reply on a
 * GambleVisit, and then calls Run. It asserts that no steps are left before it looks at the
 * screen, the records, the master items and the log, because a script that stalled would make
 * those checks meaningless. Question numbers count from 1.
 */
#include "door/features/gamble_house/trivia/trivia_challenge.h"

#include <gtest/gtest.h>

#include "common/data/trivia_record.h"
#include "common/data/user_database.h"
#include "door/features/gamble_house/trivia/trivia_file.h"
#include "tests/features/gamble_visit.h"
#include "tests/support/processes.h"

namespace minutary {
namespace {

// Both menus share the text up to the 4, so each constant runs on to the letters that tell them
// apart. Cut shorter, a step could match the wrong menu and send its key there.
constexpr const char* kMainPrompt = "<COMMANDS: 1 2 3 4 M";
constexpr const char* kGamblePrompt = "<COMMANDS: 1 2 3 4 H R";

// The share of wrong answers is cut, not rounded: 1 right and 2 wrong is 66.7 and gives 66. The
// large pairs add up to as much as 65534, so the sum has to be formed in a type wider than
// int16_t.
TEST(TriviaMissedPercent, WholePerCentForAnyCounters) {
  struct Case {
    int16_t right, wrong;
    int percent;
  };
  const Case cases[] = {{1, 1, 50},     {2, 1, 33},    {1, 2, 66},        {32767, 32767, 50},
                        {1, 32767, 99}, {32767, 1, 0}, {32767, 32766, 49}};
  for (const Case& c : cases)
    EXPECT_EQ(TriviaMissedPercent(c.right, c.wrong), c.percent)
        << c.right << " right, " << c.wrong << " wrong";
}

// The draw matters for a caller who has never played: 0.25 of 10 questions is 2.5, cut to 2. The
// rows with a stored pointer pass 0.5, which would draw 5, so their results of 4, 10 and 1 show
// that the draw was ignored. A pointer outside 1 to count starts again at 1.
TEST(TriviaQuestionNumber, FirstDrawStartAndWrapPastTheEnd) {
  struct Case {
    int16_t pointer;
    int64_t count;
    double rnd;
    int64_t number;
  };
  const Case cases[] = {
      {kTriviaNeverPlayed, 10, 0.0, 1},   // the draw 0 is question 1
      {kTriviaNeverPlayed, 10, 0.15, 1},  // INT(1.5)
      {kTriviaNeverPlayed, 10, 0.25, 2},
      {kTriviaNeverPlayed, 10, 0.999, 9},  // question N is never the first
      {4, 10, 0.5, 4},                     // a caller who has played walks on
      {10, 10, 0.5, 10},
      {11, 10, 0.5, 1},  // past the last question (the file was shortened)
      {0, 10, 0.5, 1},
      {-3, 10, 0.5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TriviaQuestionNumber(c.pointer, c.count, c.rnd), c.number) << c.pointer << " of " << c.count;
}

// `correct` counts from 1, so 3 means "Blue", which is answers[2]. The value 6 is used too,
// although there are five answers.
TriviaQuestion Question(std::string text, int16_t correct, int16_t right = 0, int16_t wrong = 0) {
  TriviaQuestion q;
  q.question = text;
  q.answers = {"Red", "Green", "Blue", "Yellow", "Black"};
  q.correctAnswer = correct;
  q.timesRight = right;
  q.timesWrong = wrong;
  return q;
}

// The records lie end to end with no header, so question n starts at byte (n - 1) *
// kTriviaRecordSize, and a file of one question is exactly one record long.
void WriteQuestions(const DoorFixture& door, const std::vector<TriviaQuestion>& questions) {
  std::string bytes;
  for (const TriviaQuestion& q : questions) {
    TriviaRecordBytes record = EncodeTriviaQuestion(q);
    bytes.append(record.begin(), record.end());
  }
  door.WriteFile("TRIVIA.DAT", bytes);
}

// Reads the file again at each call, so a test sees what the visit left on disk. `number` counts
// from 1; 0 wraps to the largest size_t and makes at() throw, as does a number past the last
// question.
TriviaQuestion StoredQuestion(const DoorFixture& door, size_t number) {
  return DecodeTriviaQuestions(door.ReadFile("TRIVIA.DAT")).at(number - 1);
}

// A caller at question 2 bets 7.5 minutes and guesses `guess`.
void PlayQuestionTwo(GambleVisit& g, const char* guess) {
  g.h.door.SetConfigLine(4, "MINUTARY.LOG");
  // Question 2 starts with 32767 right, the most an int16_t holds, and 1 wrong. A right answer
  // must leave the full counter alone, while a wrong one visibly moves 1 to 2. The percentage
  // shown is 1 of 32768, cut to 0.
  WriteQuestions(g.h.door,
                 {Question("Which colour is grass?", 2), Question("Which colour is the sky?", 3, 32767, 1),
                  Question("Which colour is snow?", 6)});
  // A stored pointer of 2 in a file of three picks the question without a draw, so the outcome
  // does not hang on chance.
  g.recordChange = [](UserRecord& r) { r.triviaPointer = 2; };
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "2")
      .Then("Do you agree to accept the challege?", "Y")
      .Then("How much time would you like to risk? >", "7.5\r")
      .Then("to reveal your question ....", " ")
      .Then("Please Enter Your Guess >", guess)
      .Then(kGamblePrompt, "Q");
  g.Run();
}

// The visit stands at 73 minutes when nothing is won or lost, and the one bet shows up in three
// forms. The time changes by 7.5 rounded to 8, giving 81; the winner's amount and the log line
// have it cut to 7; the gambled and won totals keep 7.5.
TEST(TriviaChallengeVisit, RightAnswerPaysTheRoundedBetAndCountsIt) {
  GambleVisit g;
  PlayQuestionTwo(g, "3\r");
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_TRUE(g.Shown("      0 percent of the people have missed this question.\r\n"));
  EXPECT_EQ(g.MinutesLeftAtExit(), 81) << "7.5 rounds to 8";
  EXPECT_EQ(g.Item(kMasterTriviaWinner), "MARY PORTER");
  EXPECT_EQ(g.Item(kMasterTriviaAmount), " 7");
  EXPECT_EQ(g.Item(kMasterTriviaDate), kVisitDay);
  EXPECT_EQ(g.Item(kMasterTriviaGambled), " 7.5");
  EXPECT_EQ(g.Item(kMasterTriviaWon), " 7.5");
  const TriviaQuestion stored = StoredQuestion(g.h.door, 2);
  EXPECT_EQ(stored.timesRight, 32767) << "a full counter stays full";
  EXPECT_EQ(stored.timesWrong, 1);
  // Compares just the 24 characters of the question, so whatever fills the rest of its field does
  // not matter.
  EXPECT_EQ(stored.question.substr(0, 24), "Which colour is the sky?");
  EXPECT_EQ(g.Caller().triviaPointer, 3);
  EXPECT_EQ(g.Caller().triviaAttemptsToday, 1);
  EXPECT_TRUE(g.Shown(std::string(18, ' ') + "\xDB\xDB    \xDB\xDB       \xDB\xDB\xDB"));
  const std::string log = g.h.door.ReadFile("MINUTARY.LOG");
  EXPECT_NE(log.find("      * MARY PORTER won 7 minutes in Trivia Challenge\r\n"), std::string::npos) << log;
}

// The loss is rounded like the win: 73 - 8 = 65. The bet still goes into the gambled total, but
// the won total, the winner and the log stay untouched. The pointer moves on to 3 as it does after
// a right answer.
TEST(TriviaChallengeVisit, WrongAnswerTakesTheBetAndSaysSo) {
  GambleVisit g;
  PlayQuestionTwo(g, "1\r");
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_EQ(g.MinutesLeftAtExit(), 65);
  EXPECT_TRUE(g.Shown(std::string(24, ' ') + "Your answer is WRONG!!\r\n\r\n\r\n" + std::string(23, ' ')));
  EXPECT_EQ(g.Item(kMasterTriviaGambled), " 7.5");
  EXPECT_EQ(g.Item(kMasterTriviaWon), "");
  EXPECT_EQ(g.Item(kMasterTriviaWinner), "");
  EXPECT_EQ(StoredQuestion(g.h.door, 2).timesWrong, 2);
  EXPECT_EQ(StoredQuestion(g.h.door, 2).timesRight, 32767);
  EXPECT_EQ(g.Caller().triviaPointer, 3);
  EXPECT_EQ(g.h.door.ReadFile("MINUTARY.LOG").find("Trivia"), std::string::npos);
}

// 99 breaks two limits at once, the 73 minutes left and the 30 a bet may reach, and both messages
// are expected. 4 is under the minimum of 5. The empty line then ends the game with the time and
// the question's counters unchanged, yet the attempt is counted, so counting must come before the
// bet.
TEST(TriviaChallengeVisit, BetsAreCheckedInOrderAndAnEmptyBetStillCounts) {
  GambleVisit g;
  WriteQuestions(g.h.door, {Question("Which colour is grass?", 2)});
  g.ToMainMenu()
      .Then(kMainPrompt, "2")
      .Then(kGamblePrompt, "2")
      .Then("Do you agree to accept the challege?", "Y")
      .Then("risk? >", "99\r")
      .Then("risk? >", "4\r")
      .Then("risk? >", "\r")
      .Then(kGamblePrompt, "Q");
  g.Run();
  ASSERT_EQ(g.StepsLeft(), 0u) << g.Output();
  EXPECT_TRUE(g.Shown("You only have 73 minutes left! Please Try Again.\r\n"));
  EXPECT_TRUE(g.Shown("Hold back MARY PORTER! you can't bet more than 30 minutes!\r\n"));
  EXPECT_TRUE(g.Shown("This game is not for the squeamish, you must bet at least 5 minutes!\r\n"));
  EXPECT_EQ(g.Caller().triviaAttemptsToday, 1);
  EXPECT_EQ(g.MinutesLeftAtExit(), 73);
  EXPECT_EQ(StoredQuestion(g.h.door, 1).timesRight + StoredQuestion(g.h.door, 1).timesWrong, 0);
}

// A refusal leads straight back to the gamble prompt. The pointer must stay kTriviaNeverPlayed, or
// the caller's first real game would lose its random start.
TEST(TriviaChallengeVisit, RefusalsComeBeforeTheRulesAndCountNothing) {
  struct Case {
    const char* what;
    int16_t attempts;
    bool questions;
    const char* message;
  };
  const Case cases[] = {
      {"the fourth attempt on a limit of 3", 3, true, "I'm sorry you can only attempt 3 question(s) a day."},
      {"no questions in TRIVIA.DAT", 0, false, "There are no trivia questions yet. Please try again later."},
  };
  for (const Case& c : cases) {
    GambleVisit g;
    if (c.questions) WriteQuestions(g.h.door, {Question("Which colour is grass?", 2)});
    g.recordChange = [&c](UserRecord& r) { r.triviaAttemptsToday = c.attempts; };
    g.ToMainMenu().Then(kMainPrompt, "2").Then(kGamblePrompt, "2").Then(kGamblePrompt, "Q");
    g.Run();
    ASSERT_EQ(g.StepsLeft(), 0u) << c.what << "\n" << g.Output();
    EXPECT_TRUE(g.Shown(c.message)) << c.what;
    EXPECT_FALSE(g.Shown("This is Minutary's Trivia Challenge.")) << c.what;
    EXPECT_EQ(g.Caller().triviaAttemptsToday, c.attempts) << c.what;
    EXPECT_EQ(g.Caller().triviaPointer, kTriviaNeverPlayed) << c.what;
    EXPECT_EQ(g.h.door.ReadFile("TRIVIA.DAT").size(), c.questions ? kTriviaRecordSize : 0u) << c.what;
  }
}

// The day's limit is judged on the attempts as stored: questions the caller played on another node
// count, both before the rules and when the attempt is counted after them.
TEST(TriviaChallengeVisit, AttemptsMadeOnAnotherNodeCountAgainstTheDay) {
  struct Case {
    const char* what;
    int16_t storedBefore;       // the stored attempts when the caller enters the game
    int16_t storedDuringRules;  // and after another node's play while the rules are shown (-1: none)
  };
  const Case cases[] = {
      {"used up on another node before the game", 3, -1},
      {"used up on another node while the rules are shown", 2, 3},
  };
  for (const Case& c : cases) {
    GambleVisit g;
    WriteQuestions(g.h.door, {Question("Which colour is grass?", 2)});
    g.recordChange = [](UserRecord& r) { r.triviaAttemptsToday = 2; };  // what the visit reads at entry
    // Writes to the stored record through a UserDatabase of its own, as a second node would, so
    // the running visit meets a value other than the one it read at entry.
    auto otherNode = [&g](int16_t attempts) {
      UserDatabase::Open(g.h.door.doorDir()).UpdateUserRecord(1, [attempts](UserRecord& r) {
        r.triviaAttemptsToday = attempts;
      });
    };
    g.ToMainMenu()
        .ThenAfter(
            kMainPrompt, [&] { otherNode(c.storedBefore); }, "2")
        .Then(kGamblePrompt, "2");
    // With 3 attempts stored beforehand the caller is never asked to agree. Queuing that step
    // anyway would leave it unplayed and fail the StepsLeft check.
    if (c.storedDuringRules >= 0)
      g.ThenAfter(
          "Do you agree to accept the challege?", [&] { otherNode(c.storedDuringRules); }, "Y");
    g.Then("I'm sorry you can only attempt 3 question(s) a day.", "").Then(kGamblePrompt, "Q");
    g.Run();
    ASSERT_EQ(g.StepsLeft(), 0u) << c.what << "\n" << g.Output();
    EXPECT_FALSE(g.Shown("How much time would you like to risk?")) << c.what;
    EXPECT_EQ(g.Caller().triviaAttemptsToday, 3) << c.what;
  }
}

// Nodes settling the same question at once: every answer is counted, right and wrong.
TEST(TriviaFileCounters, AnswersCountedByManyProcessesAtOnceLoseNothing) {
  DoorFixture door;
  WriteQuestions(door, {Question("What colour is the sky?", 3, 10, 20), Question("And grass?", 2, 0, 0)});
  // Each process opens the file itself, so none works on a handle inherited from the parent. Even
  // numbers answer right and odd ones wrong: 4 processes of 25 answers make 100 of each kind, and
  // a lost update would leave a total short.
  std::vector<int> codes = RunProcesses(8, [&](int process) {
    TriviaFile trivia = TriviaFile::Open(door.doorDir());
    for (int i = 0; i < 25; ++i) trivia.CountAnswer(1, process % 2 == 0);
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(8, 0));
  EXPECT_EQ(StoredQuestion(door, 1).timesRight, 10 + 100);
  EXPECT_EQ(StoredQuestion(door, 1).timesWrong, 20 + 100);
  // Question 2 must stay at 0, which shows that the writes for question 1 kept to their own
  // record.
  EXPECT_EQ(StoredQuestion(door, 2).timesRight, 0);
}

}  // namespace
}  // namespace minutary
