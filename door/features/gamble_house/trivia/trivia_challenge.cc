/*
 * Plays one round of trivia in which the caller stakes minutes on a multiple-choice question.
 * RunTriviaChallenge leads through it in a fixed order: the checks, the agreement, the counting of
 * the attempt, the bet, the question, the settling and the result. The attempt is used up before a
 * bet is asked for, but no minutes move until the guess is in. The caller's record carries the
 * attempts of the day and the pointer to the next question, the question file carries the counts
 * of right and wrong answers, and the master file carries the door-wide totals and the last
 * winner.
 */
#include "door/features/gamble_house/trivia/trivia_challenge.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/features/gamble_house/gamble_common.h"
#include "door/features/gamble_house/trivia/trivia_file.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kWrongResult = "Your answer is WRONG!!";
constexpr const char* kNoQuestions = "There are no trivia questions yet. Please try again later.";

// Both limits stay text, because the messages quote them as configured. They are parsed where a
// comparison needs a number.
const std::string& TriviaPerDay(const Visit& visit) {
  return visit.config.Line(config_line::kTriviaPerDay);
}
const std::string& MaximumBet(const Visit& visit) {
  return visit.config.Line(config_line::kTriviaMaximumBet);
}

// With a limit of 3, a caller with 2 attempts may play and one with 3 may not. A limit of 0
// refuses everybody.
bool BelowDailyLimit(const UserRecord& record, const Visit& visit) {
  return record.triviaAttemptsToday < ParseNumber(TriviaPerDay(visit));
}

void RefuseOverDailyLimit(Visit& visit) {
  PrintPiece(visit, "I'm sorry you can only attempt " + TriviaPerDay(visit) + " question(s) a day.",
             PrintYellow);
  PrintLine(visit);
  PressAnyKey(visit);
}

// The caller's record as stored now (the visit's unsaved changes merged in): attempts made on
// another node count against the day's limit.
const UserRecord& StoredCallerRecord(Visit& visit) {
  // The lock lasts only for this function, so the answer can be out of date soon after. It serves
  // for an early refusal, and CountAttempt decides again under its own lock.
  HeldUserRecord held = LockCallerRecord(visit);
  return RefreshCallerRecord(visit, held);
}

// The daily limit, the 5 minutes, and the questions to play with: the question file, opened for the
// whole play, when the caller may play.
std::optional<TriviaFile> MayPlay(Visit& visit) {
  // The question file is opened last, so a caller refused for the limit or the time does not cause
  // it to be opened. Each refusal prints its own message and waits for a key, so
  // RunTriviaChallenge can simply return.
  if (!BelowDailyLimit(StoredCallerRecord(visit), visit)) {
    RefuseOverDailyLimit(visit);
    return std::nullopt;
  }
  // With fewer than 5 minutes no bet could pass ReadBet, which wants at least the least bet and at
  // most the time left.
  if (WholeMinutesLeft(visit) < kTriviaLeastBet) {
    PrintColouredLine(visit, "You must have at least 5 minutes to gamble here, try the raffle.", PrintWhite);
    PressAnyKey(visit);
    return std::nullopt;
  }
  // A file without questions would otherwise play a blank question and write it into the file.
  visit.currentFileName = kTriviaFileName;
  TriviaFile questions = TriviaFile::Open(visit.doorDirectory);
  if (questions.QuestionCount() == 0) {
    PrintColouredLine(visit, kNoQuestions, PrintWhite);
    PressAnyKey(visit);
    return std::nullopt;
  }
  return questions;
}

// The rules once per visit and the caller's agreement; true when the caller takes the challenge.
bool AcceptChallenge(Visit& visit) {
  if (visit.gamble.triviaIntroShown) return true;
  PrintColouredLine(visit, "This is Minutary's Trivia Challenge.  You will be offered one (1) multiple",
                    PrintYellow);
  PrintColouredLine(visit, "choice question. The answer to the question is your key to the trivia challenge.",
                    PrintYellow);
  PrintColouredLine(visit,
                    "jackpot.Should you agree to accept the challenge,you could win up to " +
                        MaximumBet(visit) + " minutes.",
                    PrintYellow);
  PrintColouredLine(
      visit,
      "What you risk is what you COULD win. You must bet between 5 and " + MaximumBet(visit) + " minutes.",
      PrintYellow);
  // Set before the answer is known. A caller who says no and picks the game again in the same
  // visit is therefore not asked again and goes straight on to the attempt.
  visit.gamble.triviaIntroShown = true;
  PrintPiece(visit, "             Do you agree to accept the challege?", PrintWhite);
  visit.allowedKeys = "YN";
  return GetKey(visit) == "Y";
}

// Asks until the bet is acceptable; nothing when the caller leaves it empty.
std::optional<double> ReadBet(Visit& visit) {
  const double maximum = ParseNumber(MaximumBet(visit));
  for (;;) {
    visit.outputState = OutputState::kPrompt;
    PrintPiece(visit, "We have a brave one here! How much time would you like to risk? >", PrintYellow);
    const std::string typed = GetLine(visit);
    const double bet = ParseNumber(typed);
    PrintLine(visit);
    // Tested on the typed text and before the messages, so that leaving does not bring up the
    // complaint about a bet that is too small.
    if (typed.empty()) return std::nullopt;
    const double left = WholeMinutesLeft(visit);
    // The three checks are independent, and one bet can earn two messages: 70 typed with 10
    // minutes left and a maximum of 60 is both more than the caller has and more than the house
    // takes.
    if (bet > left)
      PrintColouredLine(visit, "You only have " + MinutesLeft(visit) + " minutes left! Please Try Again.",
                        PrintRed);
    if (bet < kTriviaLeastBet)
      PrintColouredLine(visit, "This game is not for the squeamish, you must bet at least 5 minutes!",
                        PrintRed);
    if (bet > maximum)
      PrintColouredLine(
          visit,
          "Hold back " + visit.callerName + "! you can't bet more than " + MaximumBet(visit) + " minutes!",
          PrintRed);
    PrintLine(visit);
    // Fractions such as 7.5 pass. SettleBet therefore narrows the bet itself, with ToInt16 for the
    // time and WholePart for the winner's amount.
    if (bet >= kTriviaLeastBet && bet <= maximum && bet <= left) return bet;
  }
}

void TellAboutQuestion(Visit& visit, const TriviaQuestion& question) {
  std::string text;
  // The case of no answers at all must stay ahead of the percentage, because TriviaMissedPercent
  // would divide by zero.
  if (question.timesRight == 0 && question.timesWrong == 0)
    text = "You will be the first person to attempt the question..Good Luck!!";
  else if (question.timesRight == 0)
    text = "Everyone who has attempted this question has missed it...Good Luck!";
  else if (question.timesWrong == 0)
    text = "You lucked out! Everyone who has attempted this question got it right!";
  else
    text = "     " + NumberText(TriviaMissedPercent(question.timesRight, question.timesWrong)) +
           " percent of the people have missed this question.";
  PrintColouredLine(visit, text, PrintWhite);
  visit.messageLine = "        .... Press [Any Key] to reveal your question ....";
  visit.allowedKeys.clear();
  GetKey(visit);
  NewScreen(visit);
}

// The fixed sixth choice in both looks. It is not stored among a question's answers, and it is the
// right one when correctAnswer is 6.
constexpr const char* kNoneOfTheAbove = "None of the Above";

// The question in the caller's look; returns the caller's guess as typed.
std::string AskQuestion(Visit& visit, const TriviaQuestion& question) {
  // The guess goes back unchecked. A number outside 1 to 6 is not asked for again and simply
  // counts as wrong.
  const auto& answers = question.answers;
  if (!visit.graphicMenus) {
    PrintColouredLine(visit, " Trivia Challenge - Answer (1 - 6)", PrintWhite);
    PrintTextLine(visit, "=====================================");
    PrintTextLine(visit, question.question);
    PrintTextLine(visit, "");
    for (size_t i = 0; i < answers.size(); ++i)
      PrintTextLine(visit, "    " + std::to_string(i + 1) + ") " + answers[i]);
    PrintTextLine(visit, std::string("    6) ") + kNoneOfTheAbove);
    PrintTextLine(visit, "");
    PrintPiece(visit, "Please Enter Your Guess > ", PrintWhite);
    return GetLine(visit);
  }
  const std::string rule(80, '\xCD');
  PrintColouredLine(visit, "                                ================", PrintRed);
  PrintColouredLine(visit, "                                Trivia Challenge", PrintWhite);
  PrintColouredLine(visit, "                                ================", PrintBlue);
  PrintLine(visit);
  PrintColouredLine(visit, rule, PrintRed);
  PrintPiece(visit, "Question: ", PrintWhite);
  PrintColouredLine(visit, question.question, PrintYellow);
  PrintColouredLine(visit, rule, PrintRed);
  PrintLine(visit);
  const std::string pairs[3][2] = {
      {answers[0], answers[1]}, {answers[2], answers[3]}, {answers[4], kNoneOfTheAbove}};
  // Row 1, for example, carries the choices 3 and 4, which are answers[2] and answers[3].
  for (int row = 0; row < 3; ++row) {
    PrintPiece(visit, "         " + std::to_string(2 * row + 1) + ") ", PrintRed);
    PrintPiece(visit, pairs[row][0] + "     ", PrintYellow);
    PrintPiece(visit, std::to_string(2 * row + 2) + ") ", PrintRed);
    PrintColouredLine(visit, pairs[row][1], PrintYellow);
  }
  PrintLine(visit);
  PrintColouredLine(visit, rule, PrintRed);
  PrintLine(visit);
  PrintPiece(visit, "                 Please Enter Your Guess >", PrintWhite);
  PrintPiece(visit, "", PrintRed);
  std::string guess = GetLine(visit);
  PrintLine(visit);
  return guess;
}

// Pays or takes the bet and counts the answer, door-wide and in the question; true for a right answer.
bool SettleBet(Visit& visit, TriviaFile& questions, int64_t number, const TriviaQuestion& question,
               double bet, double guess) {
  MasterFile& master = GambleMasterFile(visit);
  // Counted for right and wrong answers alike, before the outcome is known. The lock is a
  // temporary that ends with this statement.
  master.LockMasterItems(kMasterTriviaGambled).AddToMasterItem(kMasterTriviaGambled, bet, visit.masterItems);
  // Compared as numbers without rounding, so a guess of 2.5 matches no answer.
  const bool right = guess == question.correctAnswer;
  if (right) {
    AdjustTimeLeft(visit, ToInt16(bet));
    questions.CountAnswer(number, true);
    {
      // The block lets go of the three winner items before the total of minutes won is locked
      // below.
      HeldMasterItems winner = master.LockMasterItems(kMasterTriviaWinner, 3);
      winner.WriteMasterItem(kMasterTriviaWinner, WinnerName(visit), visit.masterItems);
      winner.WriteMasterItem(kMasterTriviaAmount, NumberText(static_cast<long long>(WholePart(bet))),
                             visit.masterItems);
      winner.WriteMasterItem(kMasterTriviaDate, visit.clock.DateText(), visit.masterItems);
    }
    master.LockMasterItems(kMasterTriviaWon).AddToMasterItem(kMasterTriviaWon, bet, visit.masterItems);
  } else {
    AdjustTimeLeft(visit, ToInt16(-bet));
    questions.CountAnswer(number, false);
  }
  // The sum is an int, so 32767 + 1 can be compared and turned into 1 before it is narrowed. The
  // number of questions is not looked at here: TriviaQuestionNumber brings a pointer past the end
  // back to 1 at the next play.
  const int next = visit.userRecord.triviaPointer + 1;
  visit.userRecord.triviaPointer = static_cast<int16_t>(next > INT16_MAX ? 1 : next);
  // Comes after the pointer has moved on, so that the caller gets another question next time.
  SaveCallerRecord(visit);
  return right;
}

// Leaves the cursor behind the blanks, which indents whatever is printed next.
void PrintBlanks(Visit& visit, size_t count) {
  visit.messageLine = std::string(count, ' ');
  visit.noNewlineFlag = true;
  PrintLine(visit);
}

// The two words are separate tables because ShowResult puts two empty lines between them.
constexpr const char* kYouRows[] = {
    "                  ##    ##       #######      ##      ##",
    "                  ##    ##      ##     ##     ##      ##",
    "                   ######       ##     ##     ##      ##",
    "                     ##         ##     ##     ##      ##",
    "                     ##         ##     ##      ###  ###",
    "                     ##          #######        ######",
};
constexpr const char* kWinRows[] = {
    "                  ##        ##    ########   ######  ##",
    "                  ##        ##       ##      ##  ##  ##",
    "                  ##   ##   ##       ##      ##  ##  ##",
    "                  ##  ####  ##       ##      ##  ##  ##",
    "                   ####  ####     ########   ##  ######",
};

// A row of the large letters, "#" standing for the full block.
std::string BlockRow(std::string_view row) {
  std::string text(row);
  for (char& c : text)
    if (c == '#') c = '\xDB';
  return text;
}

void ShowResult(Visit& visit, bool right, const std::string& resultText) {
  // A wrong answer takes this part in both looks. A right one takes it only in the plain look,
  // where resultText is empty: the loop prints nothing and the line ends just space out the
  // winner's lines below. The graphic winner goes straight to a new screen.
  if (!right || !visit.graphicMenus) {
    PrintPiece(visit, "", PrintYellow);
    PrintLine(visit);
    if (visit.graphicMenus) PrintBlanks(visit, 24);
    // One character at a time with a pause after it, so the verdict appears as if typed.
    // noNewlineFlag is set again for each character to keep them on one line.
    for (char c : resultText) {
      visit.messageLine = std::string(1, c);
      visit.noNewlineFlag = true;
      PrintLine(visit);
      PauseOnLine(visit, kResultCharacterPause);
    }
    PrintLine(visit);
    PrintLine(visit);
    PrintLine(visit);
    if (visit.graphicMenus) PrintBlanks(visit, 23);
  }
  if (!right) return;
  if (!visit.graphicMenus) {
    PrintTextLine(visit, "You Win!!!!!");
    PrintTextLine(visit, "TIME LEFT:" + MinutesLeft(visit));
    return;
  }
  NewScreen(visit);
  PrintPiece(visit, "", PrintYellow);
  for (const char* row : kYouRows) PrintTextLine(visit, BlockRow(row));
  PrintLine(visit);
  PrintLine(visit);
  for (const char* row : kWinRows) PrintTextLine(visit, BlockRow(row));
  visit.outputState = OutputState::kPrompt;
  PrintLine(visit);
  PrintLine(visit);
  PrintPiece(visit, "                      You now have ", PrintYellow);
  PrintPiece(visit, MinutesLeft(visit), PrintRed);
  PrintPiece(visit, " minutes left.", PrintYellow);
  PrintLine(visit);
  PrintLine(visit);
  PrintLine(visit);
  PrintBlanks(visit, 23);
}

}  // namespace

// Needs at least one answer counted. It rounds down: 2 right and 1 wrong give 33, and 1 right and
// 199 wrong give 99, so 100 does not appear once somebody has been right.
int TriviaMissedPercent(int16_t right, int16_t wrong) {
  const double all = static_cast<double>(right) + wrong;
  return static_cast<int>(std::floor(100.0 * wrong / all));
}

// For a caller who has never played, rnd picks the start: with 10 questions 0.37 gives 3, while
// 0.05 gives 0 and is raised to 1. Afterwards the pointer runs through the file in order, and 11
// of 10 starts over at 1.
int64_t TriviaQuestionNumber(int16_t pointer, int64_t count, double rnd) {
  int64_t number = pointer;
  if (pointer == kTriviaNeverPlayed)
    number = static_cast<int64_t>(std::floor(rnd * static_cast<double>(count)));
  if (number > count || number < 1) number = 1;
  return number;
}

// Counts the attempt against the day's limit as stored now, under the record's lock: false when
// attempts made on another node meanwhile have used up the day.
bool CountAttempt(Visit& visit) {
  // The lock covers reading, checking and writing, so two nodes cannot both take the last attempt.
  // With a limit of 3 and 2 attempts stored, the first node writes 3 and the second then finds 3
  // and gets false, with nothing written.
  HeldUserRecord held = LockCallerRecord(visit);
  UserRecord& record = RefreshCallerRecord(visit, held);
  if (!BelowDailyLimit(record, visit)) return false;
  record.triviaAttemptsToday = static_cast<int16_t>(record.triviaAttemptsToday + 1);
  WriteCallerRecord(visit, held);
  return true;
}

void RunTriviaChallenge(Visit& visit) {
  NewScreen(visit);
  std::optional<TriviaFile> file = MayPlay(visit);
  if (!file || !AcceptChallenge(visit)) return;
  TriviaFile& questions = *file;
  // The attempt counts from here, even when the bet is then left empty.
  if (!CountAttempt(visit)) {
    RefuseOverDailyLimit(visit);
    return;
  }
  const std::optional<double> bet = ReadBet(visit);
  if (!bet) return;

  visit.currentFileName = kTriviaFileName;
  // Counted again, because the caller may have spent a long time over the rules and the bet since
  // MayPlay looked.
  const int64_t count = questions.QuestionCount();
  if (count == 0) {  // emptied since the caller came in: nothing is bet
    PrintColouredLine(visit, kNoQuestions, PrintWhite);
    PressAnyKey(visit);
    return;
  }
  // A random number is drawn only when it will be used, for the first question a caller ever gets.
  const double rnd = visit.userRecord.triviaPointer == kTriviaNeverPlayed ? visit.random.Next() : 0;
  const int64_t number = TriviaQuestionNumber(visit.userRecord.triviaPointer, count, rnd);
  // Stores the corrected number, so that SettleBet counts on from the question really asked: a
  // pointer of 11 with 10 questions becomes 1 here and 2 afterwards.
  visit.userRecord.triviaPointer = static_cast<int16_t>(number);
  // One copy serves for the hint, the question and the settling, so the guess is judged against
  // the answers the caller saw.
  const TriviaQuestion question = questions.ReadQuestion(number);
  TellAboutQuestion(visit, question);
  const double guess = ParseNumber(AskQuestion(visit, question));

  const bool right = SettleBet(visit, questions, number, question, *bet, guess);
  const std::string resultText = right ? "" : kWrongResult;
  ShowResult(visit, right, resultText);
  if (right)
    AppendVisitLog(visit, VisitLogLead(visit) + " won" + NumberText(static_cast<long long>(WholePart(*bet))) +
                              " minutes in Trivia Challenge");
  PressAnyKey(visit);
}

}  // namespace minutary
