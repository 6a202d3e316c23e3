/*
 * Writes a proposed question as a group of eight text lines, and turns such groups back into
 * questions or refusals with a reason. Both directions depend on the same fixed order and number
 * of lines, because nothing in the file marks where a group begins. A refused full group does not
 * stop the check; the next one starts eight lines on.
 */
#include "door/features/gamble_house/trivia/user_trivia.h"

namespace minutary {
namespace {

// The cast matters where char is signed: characters from 128 up would be negative there, and would
// be dropped as if they were control characters.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) line += c;
  return line;
}

std::string TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

// Why the text `what` cannot be a field `width` wide; empty when it can.
std::string WidthProblem(const std::string& what, const std::string& text, size_t width) {
  if (text.empty()) return what + " is empty";
  if (text.size() > width)
    return what + " is " + std::to_string(text.size()) + " characters long; at most " +
           std::to_string(width) + " fit";
  return "";
}

}  // namespace

std::string FormatUserTriviaEntry(const UserTriviaEntry& entry) {
  std::string text;
  auto add = [&text](std::string_view line) {
    text += OneLine(line);
    text += "\r\n";
  };
  add(entry.name);
  add(entry.question);
  for (const std::string& answer : entry.answers) add(answer);
  add(entry.correctAnswer);
  return text;
}

UserTriviaImport CheckUserTrivia(const std::vector<std::string>& lines) {
  UserTriviaImport result;
  for (size_t first = 0; first < lines.size(); first += kUserTriviaLines) {
    RefusedUserTrivia refusal;
    refusal.firstLine = static_cast<int>(first + 1);
    refusal.name = TrimRight(lines[first]);
    // This must come before the lines after the first are read by index. With 19 lines the groups
    // start at indexes 0, 8 and 16, and the last is refused with 3 of its 8 lines.
    if (first + kUserTriviaLines > lines.size()) {
      refusal.reason = "the last question has " + std::to_string(lines.size() - first) + " of its 8 lines";
      result.refused.push_back(refusal);
      break;
    }
    TriviaQuestion question;
    question.question = TrimRight(lines[first + 1]);
    std::string problem = WidthProblem("the question", question.question, kTriviaQuestionWidth);
    // Stops at the first problem, so a refusal carries one reason, the earliest in the group.
    for (size_t i = 0; i < question.answers.size() && problem.empty(); ++i) {
      question.answers[i] = TrimRight(lines[first + 2 + i]);
      problem = WidthProblem("answer " + std::to_string(i + 1), question.answers[i], kTriviaAnswerWidth);
    }
    // Index 7 follows the name, the question and the five answers.
    const std::string correct = TrimRight(lines[first + 7]);
    if (problem.empty() && (correct.size() != 1 || correct[0] < '1' || correct[0] > '6'))
      problem = "the correct answer must be 1 to 6, not \"" + correct + "\"";
    if (!problem.empty()) {
      refusal.reason = problem;
      result.refused.push_back(refusal);
      continue;
    }
    question.correctAnswer = static_cast<int16_t>(correct[0] - '0');
    result.accepted.push_back(question);
  }
  return result;
}

}  // namespace minutary
