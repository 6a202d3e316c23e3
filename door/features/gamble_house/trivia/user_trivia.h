#pragma once
// USERTRIV.DAT: the questions callers propose, eight text lines each (CR LF ended):
//   the caller's name, the question, answers 1 to 5, the number of the correct answer ("1" to "6").
// The door appends them; the sysop's tool checks them and moves the good ones into TRIVIA.DAT.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/trivia_record.h"

namespace minutary {

inline constexpr const char* kUserTriviaFileName = "USERTRIV.DAT";
inline constexpr int kUserTriviaLines = 8;

// A question as a caller entered it; the texts may be longer than TRIVIA.DAT holds.
struct UserTriviaEntry {
  std::string name;
  std::string question;
  std::array<std::string, kTriviaStoredAnswers> answers;
  std::string correctAnswer;  // the key the caller pressed, "1" to "6"
};

// The eight lines of `entry`, each ended by CR LF. Control characters inside a text (a CR that
// arrived in one burst with the typed text) are left out, so that a text is always one line.
std::string FormatUserTriviaEntry(const UserTriviaEntry& entry);

// One proposed question that cannot go into TRIVIA.DAT, and why.
struct RefusedUserTrivia {
  int firstLine = 0;  // the group's first line in the file, from 1
  std::string name;   // who proposed it
  std::string reason;
};

struct UserTriviaImport {
  std::vector<TriviaQuestion> accepted;  // counters 0
  std::vector<RefusedUserTrivia> refused;
};

// Checks the eight-line groups of a USERTRIV.DAT: the question 1 to 70 characters, each answer 1 to
// 25, the correct answer one digit 1 to 6. Trailing blanks do not count; a last group with fewer
// than eight lines is refused.
UserTriviaImport CheckUserTrivia(const std::vector<std::string>& lines);

}  // namespace minutary
