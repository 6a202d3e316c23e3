/*
 * Takes a caller through proposing a trivia question: the offer, a first entry of all its texts,
 * then a loop that shows, edits and finally saves it. One UserTriviaEntry is passed by reference
 * through these steps and stays in memory until the save formats and appends it. Each single-key
 * prompt sets visit.allowedKeys just before GetKey and then branches on the key returned. Text
 * lengths are not checked here; CheckUserTrivia does that when the file is imported.
 */
#include "door/features/gamble_house/trivia/trivia_question_adding.h"

#include <optional>
#include <string>

#include "common/text/numbers.h"
#include "door/core/help_sections.h"
#include "door/core/visit_log.h"
#include "door/features/gamble_house/gamble_common.h"
#include "door/features/gamble_house/trivia/user_trivia.h"
#include "door/features/gamble_house/trivia/user_trivia_file.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Shown as answer 6 on the screens but not stored: the entry holds five answers, and the key "6"
// as correct answer points to this one.
constexpr const char* kNoneOfTheAbove = "None of the Above";

// The ruler shows how much text fits. Its leading blank sits under the ">" of the prompt, so the
// bar covers the columns of the typed text. The two "+" signs count too: an inner width of 68
// marks 70 characters for a question, and 23 marks 25 for an answer.
void Ruler(Visit& visit, size_t inner) {
  PrintColouredLine(visit, " +" + std::string(inner, '=') + "+", PrintGreen);
}

// A prompt line, its ruler and ">"; the typed line, ended.
std::string ReadText(Visit& visit, const std::string& prompt, size_t ruler) {
  PrintColouredLine(visit, prompt, PrintWhite);
  Ruler(visit, ruler);
  PrintPiece(visit, ">", PrintWhite);
  std::string typed = GetLine(visit);
  PrintLine(visit);
  return typed;
}

std::string ReadQuestion(Visit& visit) {
  return ReadText(visit, "Please Enter Your Question. Example: What is the capitol of Washington?", 68);
}

std::string ReadAnswer(Visit& visit, int n) {
  return ReadText(
      visit, "Please Enter Answer #" + NumberText(n) + ". Remember, you need 1 answer to be correct.", 23);
}

// The correct answer's key, or nothing when the caller pressed Enter to abandon the entry.
std::optional<std::string> ReadCorrectAnswer(Visit& visit) {
  PrintPiece(visit, "Which answer is correct (1-6). Press [", PrintWhite);
  PrintPiece(visit, "ENTER", PrintGreen);
  PrintPiece(visit, "] to abort the question>", PrintWhite);
  // The carriage return has to be in the list, since Enter is the way out of this prompt.
  visit.allowedKeys = "123456\r";
  std::string key = GetKey(visit);
  if (key == "\r") return std::nullopt;
  return key;
}

// The first entry of the question and its answers; false when the caller abandons it.
bool EnterQuestion(Visit& visit, UserTriviaEntry& entry) {
  NewScreen(visit);
  entry.question = ReadQuestion(visit);
  // The loop header has no step: n moves on only after a non-empty answer is stored, so the entry
  // can't leave here with a blank among its five answers.
  for (int n = 1; n <= kTriviaStoredAnswers;) {
    std::string answer = ReadAnswer(visit, n);
    if (!answer.empty()) {
      entry.answers[static_cast<size_t>(n - 1)] = std::move(answer);
      ++n;
      continue;
    }
    PrintColouredLine(visit, "Do you wish to abort adding this question (Y/n)?", PrintWhite);
    visit.allowedKeys = "YN\r";
    // Y and Enter both abandon, in line with the capital Y of the prompt.
    if (GetKey(visit) != "N") return false;  // N asks for the same answer again
  }
  // The numbered texts are shown again before the next prompt, because the caller has to name the
  // correct one by its number.
  NewScreen(visit);
  PrintPiece(visit, "Question:", PrintGreen);
  PrintColouredLine(visit, entry.question, PrintWhite);
  for (size_t i = 0; i < entry.answers.size(); ++i) {
    PrintPiece(visit, "Answer " + std::to_string(i + 1) + ":", PrintGreen);
    PrintColouredLine(visit, entry.answers[i], PrintWhite);
  }
  PrintPiece(visit, "Answer 6:", PrintGreen);
  PrintColouredLine(visit, kNoneOfTheAbove, PrintWhite);
  PrintLine(visit);
  std::optional<std::string> correct = ReadCorrectAnswer(visit);
  if (!correct) return false;
  entry.correctAnswer = *correct;
  return true;
}

void ShowEntry(Visit& visit, const UserTriviaEntry& entry) {
  NewScreen(visit);
  PrintColouredLine(visit, "Edit or Save", PrintWhite);
  PrintColouredLine(visit, "============", PrintGreen);
  PrintLine(visit);
  auto item = [&visit](const std::string& key, const std::string& label, const std::string& value) {
    PrintPiece(visit, key, PrintWhite);
    PrintPiece(visit, label, PrintGreen);
    PrintColouredLine(visit, value, PrintWhite);
  };
  // The question takes key 1, so each answer's key is one above its number: answer 1 is changed
  // with 2 and answer 5 with 6. Answer 6 is fixed text and gets no key, which leaves 7 for the
  // correct answer.
  item("1", ") Question:", entry.question);
  for (size_t i = 0; i < entry.answers.size(); ++i)
    item(std::to_string(i + 2), ") Answer " + std::to_string(i + 1) + ":", entry.answers[i]);
  PrintPiece(visit, "   Answer 6:", PrintGreen);
  PrintColouredLine(visit, kNoneOfTheAbove, PrintWhite);
  PrintPiece(visit, "7", PrintWhite);
  PrintColouredLine(visit, ") The Correct answer is " + entry.correctAnswer + ".", PrintGreen);
  PrintLine(visit);
  PrintColouredLine(visit, "You can now edit the question, any of the first five answers, or which answer ",
                    PrintGreen);
  PrintPiece(visit, "is correct. To change any of these, press the number (", PrintGreen);
  PrintPiece(visit, "1 through 7", PrintWhite);
  PrintPiece(visit, ")", PrintGreen);
  PrintPiece(visit, ", press ", PrintGreen);
  PrintColouredLine(visit, "A", PrintWhite);
  PrintPiece(visit, "to ABORT or press ", PrintGreen);
  PrintPiece(visit, "[ENTER]", PrintWhite);
  PrintPiece(visit, " to save the question >>", PrintGreen);
}

void SaveEntry(Visit& visit, const UserTriviaEntry& entry) {
  PrintPiece(visit, "Saving Question...", PrintWhite);
  visit.currentFileName = kUserTriviaFileName;
  // All eight lines go out in one call. If it throws, the thanks and the log entry below are
  // skipped, so the log names only questions that were written.
  AppendUserTrivia(visit.doorDirectory, FormatUserTriviaEntry(entry));
  PrintTextLine(visit, "Done");
  PrintTextLine(visit, "Thanks for adding your trivia question!");
  AppendVisitLog(visit, VisitLogLead(visit) + " added a trivia question to USERTRIV.DAT.");
  PressAnyKey(visit);
}

// The edit-or-save screen until the caller saves or abandons the entry.
void EditOrSave(Visit& visit, UserTriviaEntry& entry) {
  for (;;) {
    ShowEntry(visit, entry);
    visit.allowedKeys = "1234567A\r";
    const std::string typed = GetKey(visit);
    // An empty result becomes a zero character, which matches no branch, so the screen is simply
    // drawn again.
    const char key = typed.empty() ? '\0' : typed[0];
    if (key == '1') {
      entry.question = ReadQuestion(visit);
    } else if (key >= '2' && key <= '6') {
      // Turns the menu key back into the answer number: key "4" gives n = 3, stored at index 2.
      const int n = key - '1';
      entry.answers[static_cast<size_t>(n - 1)] = ReadAnswer(visit, n);
    } else if (key == '7') {
      std::optional<std::string> correct = ReadCorrectAnswer(visit);
      // Enter at this prompt ends the whole entry unsaved, not just this one change.
      if (!correct) return;
      entry.correctAnswer = *correct;
    } else if (key == 'A') {
      PrintTextLine(visit, "Question aborted!");
      PressAnyKey(visit);
      return;
    } else if (key == '\r') {
      SaveEntry(visit, entry);
      return;
    }
  }
}

}  // namespace

void AddTriviaQuestion(Visit& visit) {
  UserTriviaEntry entry;
  // The name comes from the visit and is not asked for; it becomes the first line of the saved
  // group.
  entry.name = visit.callerName;
  NewScreen(visit);
  PrintPiece(visit, "Add a Trivia Question to ", PrintGreen);
  PrintPiece(visit, visit.BbsName(), PrintWhite);
  PrintColouredLine(visit, "'s database.", PrintGreen);
  PrintPiece(visit, "Do you wish to add a question {y/n} >> ", PrintWhite);
  visit.allowedKeys = "YN";
  if (GetKey(visit) != "Y") return;
  ShowHelpSection(visit, kEndHelpMarker, kEndHelpMarker);
  PressAnyKey(visit);
  if (EnterQuestion(visit, entry)) EditOrSave(visit, entry);
}

}  // namespace minutary
