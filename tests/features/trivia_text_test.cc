#include "door/features/gamble_house/trivia/trivia_text.h"

#include <gtest/gtest.h>

#include "door/config/text_format_error.h"

namespace minutary {
namespace {

// `correct` is text rather than a number so that a test can also pass a word or a value out of
// range.
std::vector<std::string> Block(const std::string& question, const std::string& correct = "3") {
  return {"Q: " + question, "1: Sydney",   "2: Melbourne",       "3: Canberra",
          "4: Perth",       "5: Brisbane", "Correct: " + correct};
}

// Adds no blank line between blocks, so the parser has to see a new question from its "Q:" line
// alone.
std::vector<std::string> Join(std::vector<std::vector<std::string>> blocks) {
  std::vector<std::string> lines;
  for (auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

// Besides the order of the answers, the input varies what the parser must forgive: comment and
// blank lines, keys in either case, no space or several after the colon, and a return left at the
// end of a line.
TEST(ParseTriviaText, ReadsBlocksInOrderWithCountersZero) {
  std::vector<std::string> lines = {
      "# questions",
      "",
      "Q: What is the capital of Australia?",
      "1: Sydney",
      "2:Melbourne",
      "  3:   Canberra  ",
      "5: Brisbane",  // answers in any order
      "4: Perth\r",
      "correct: 3",
      "q: Which of these cities is the capital of Brazil?",
      "1: Rio de Janeiro",
      "2: Sao Paulo",
      "3: Salvador",
      "4: Recife",
      "5: Manaus",
      "CORRECT: 6",
  };
  std::vector<TriviaQuestion> questions = ParseTriviaText(lines);
  ASSERT_EQ(questions.size(), 2u);
  TriviaQuestion first;
  first.question = "What is the capital of Australia?";
  first.answers = {"Sydney", "Melbourne", "Canberra", "Perth", "Brisbane"};
  first.correctAnswer = 3;
  EXPECT_EQ(questions[0], first);
  EXPECT_EQ(questions[1].correctAnswer, 6);
  EXPECT_EQ(questions[1].answers[0], "Rio de Janeiro");
  EXPECT_EQ(questions[1].timesRight, 0);
  EXPECT_EQ(questions[1].timesWrong, 0);
}

// Pairs with the 71 and 26 character mistakes in the next test, which fix the limits at 70 for a
// question and 25 for an answer.
TEST(ParseTriviaText, TextsThatFillTheirFieldExactlyAreAccepted) {
  std::vector<std::string> lines = Block(std::string(70, 'Q'));
  lines[1] = "1: " + std::string(25, 'a');
  std::vector<TriviaQuestion> questions = ParseTriviaText(lines);
  EXPECT_EQ(questions.at(0).question.size(), 70u);
  EXPECT_EQ(questions.at(0).answers[0].size(), 25u);
}

TEST(ParseTriviaText, MistakesNameTheirLine) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    const char* message;
  } cases[] = {
      {Join({Block("Fine?"), Block(std::string(71, 'Q'))}), 8, "71 characters"},
      {Join({Block("Fine?"), {"Q: Short?", "1: " + std::string(26, 'a')}}), 9, "answer 1 is 26 characters"},
      {Join({Block("Fine?"), {"Q: Short?", "1: Yes", "1: No"}}), 10, "answer 1 is given twice"},
      {Join({Block("Fine?"), {"Q: Short?", "2:"}}), 9, "answer 2 is empty"},
      {Join({Block("Fine?"), {"Q:   "}}), 8, "question is empty"},
      {Join({Block("Fine?"), Block("Which?", "7")}), 14, "must be 1 to 6"},
      {Join({Block("Fine?"), Block("Which?", "0")}), 14, "must be 1 to 6"},
      {Join({Block("Fine?"), Block("Which?", "two")}), 14, "must be 1 to 6"},
      {Join({Block("Fine?"), {"Q: Short?", "1: a", "2: b", "3: c", "4: d", "Correct: 1"}}), 8, "no answer 5"},
      {Join({Block("Fine?"), {"Q: Short?", "1: a", "2: b", "3: c", "4: d", "5: e"}, Block("Next?")}), 8,
       "no \"Correct:\" line"},
      {Join({Block("Fine?"), {"Q: Short?", "6: None"}}), 9, "unknown key \"6\""},
      {Join({Block("Fine?"), {"Q: Short?", "Answer one"}}), 9, "expected \"Q:\""},
      {{"1: Sydney"}, 1, "starts with a \"Q:\" line"},
  };
  for (const Case& c : cases) {
    try {
      ParseTriviaText(c.lines);
      // Reached when nothing was thrown; it records the failure and lets the remaining cases run.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const TextFormatError& error) {
      EXPECT_EQ(error.lineNumber(), c.line) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // A text with no question at all is an error, not an empty list.
  EXPECT_THROW(ParseTriviaText({"# none yet"}), TextFormatError);
}

TEST(FormatTriviaText, ReadsBackAsTheSameQuestions) {
  std::vector<TriviaQuestion> questions = ParseTriviaText(Join({Block("First?"), Block("Second?", "6")}));
  std::string text = FormatTriviaText(questions);
  std::vector<std::string> lines;
  // Takes only lines that end in a newline, so if the last one had none it would be lost and the
  // parse below would fail.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(ParseTriviaText(lines), questions);
  // The counters are written in a comment line, which the parser skips. The comparison above holds
  // because these questions came from a parse and have both counters at 0.
  EXPECT_NE(text.find("# question 2: answered right 0, wrong 0\nQ: Second?\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace minutary
