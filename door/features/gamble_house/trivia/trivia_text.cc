/*
 * Converts trivia questions between their readable text form and records in memory, in both
 * directions. The parser goes through the lines once with one open block: a "Q:" line checks and
 * closes the block before it, and the end of the text closes the last. The first problem throws,
 * so the result is either the full list or nothing. The formatter writes the same keys, but puts
 * the counters in "#" lines, which the parser skips, so they do not survive a round trip.
 */
#include "door/features/gamble_house/trivia/trivia_text.h"

#include <optional>
#include <string_view>

#include "common/text/text_fields.h"
#include "door/config/text_format_error.h"

namespace minutary {
namespace {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A question being read, with the line each part came from.
struct Block {
  int startLine = 0;
  TriviaQuestion question;
  // These flags record which lines were seen, so that a second line for the same answer and a
  // missing one can both be detected, in whatever order the lines come.
  bool haveAnswer[kTriviaStoredAnswers] = {};
  bool haveCorrect = false;
};

// Accepts a block only when all its parts were seen. The errors name the line of its "Q:", since a
// missing line has no number of its own.
void Finish(const Block& block, std::vector<TriviaQuestion>& questions) {
  for (int i = 0; i < kTriviaStoredAnswers; ++i)
    if (!block.haveAnswer[i])
      throw TextFormatError(block.startLine, "the question has no answer " + std::to_string(i + 1));
  if (!block.haveCorrect) throw TextFormatError(block.startLine, "the question has no \"Correct:\" line");
  questions.push_back(block.question);
}

}  // namespace

std::vector<TriviaQuestion> ParseTriviaText(const std::vector<std::string>& lines) {
  std::vector<TriviaQuestion> questions;
  std::optional<Block> block;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNumber = static_cast<int>(i + 1);
    std::string_view line = TrimText(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    // Only the first colon separates key and value, so a text may hold more of them: "Q: What does
    // 2:1 mean?" gives the key "q" and the value "What does 2:1 mean?".
    size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      throw TextFormatError(lineNumber, "expected \"Q:\", \"1:\" to \"5:\" or \"Correct:\" at the start");
    std::string key = LowerCase(TrimText(line.substr(0, colon)));
    std::string_view value = TrimText(line.substr(colon + 1));
    if (key == "q") {
      // The previous block must be checked and stored before emplace() below replaces it.
      if (block) Finish(*block, questions);
      if (value.empty()) throw TextFormatError(lineNumber, "the question is empty");
      if (value.size() > kTriviaQuestionWidth)
        throw TextFormatError(lineNumber, "the question is " + std::to_string(value.size()) +
                                              " characters long; at most 70 fit");
      block.emplace();
      block->startLine = lineNumber;
      block->question.question = std::string(value);
      continue;
    }
    // Only "Q:" has a fixed place, at the start; the answers and "Correct:" may follow in any
    // order.
    if (!block) throw TextFormatError(lineNumber, "a question starts with a \"Q:\" line");
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
      int answer = key[0] - '1';
      if (block->haveAnswer[answer]) throw TextFormatError(lineNumber, "answer " + key + " is given twice");
      if (value.empty()) throw TextFormatError(lineNumber, "answer " + key + " is empty");
      if (value.size() > kTriviaAnswerWidth)
        throw TextFormatError(lineNumber, "answer " + key + " is " + std::to_string(value.size()) +
                                              " characters long; at most 25 fit");
      block->haveAnswer[answer] = true;
      block->question.answers[static_cast<size_t>(answer)] = std::string(value);
    } else if (key == "correct") {
      if (block->haveCorrect) throw TextFormatError(lineNumber, "\"Correct:\" is given twice");
      // The length is tested first, so an empty value is refused before its first character is
      // looked at, and "12" is not taken for 1.
      if (value.size() != 1 || value[0] < '1' || value[0] > '6')
        throw TextFormatError(lineNumber, "\"Correct:\" must be 1 to 6 (6 is \"None of the Above\"), not \"" +
                                              std::string(value) + "\"");
      block->haveCorrect = true;
      block->question.correctAnswer = static_cast<int16_t>(value[0] - '0');
    } else {
      throw TextFormatError(lineNumber, "unknown key \"" + std::string(line.substr(0, colon)) + "\"");
    }
  }
  // No further "Q:" line follows the last block, so it is closed here.
  if (block) Finish(*block, questions);
  if (questions.empty()) throw TextFormatError(0, "the text defines no question");
  return questions;
}

std::string FormatTriviaText(const std::vector<TriviaQuestion>& questions) {
  // Drops trailing blanks only; leading ones stay in the text.
  auto trimmed = [](std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  };
  std::string text;
  for (size_t i = 0; i < questions.size(); ++i) {
    const TriviaQuestion& question = questions[i];
    if (i > 0) text += "\n";
    text += "# question " + std::to_string(i + 1) + ": answered right " +
            std::to_string(question.timesRight) + ", wrong " + std::to_string(question.timesWrong) + "\n";
    text += "Q: " + trimmed(question.question) + "\n";
    for (size_t n = 0; n < question.answers.size(); ++n)
      text += std::to_string(n + 1) + ": " + trimmed(question.answers[n]) + "\n";
    text += "Correct: " + std::to_string(question.correctAnswer) + "\n";
  }
  return text;
}

}  // namespace minutary
