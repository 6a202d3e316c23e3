#pragma once
// The readable form of TRIVIA.DAT that sysops write and the door-files tool turns into records:
//   Q: Which planet is known as the Red Planet?
//   1: Venus
//   2: Mars
//   3: Jupiter
//   4: Saturn
//   5: Mercury
//   Correct: 2
// one block per question, answer 6 always being "None of the Above" (so "Correct: 6" means none of
// the five is right). Blank lines and lines starting with "#" are ignored; keys ignore case.
#include <string>
#include <vector>

#include "common/data/trivia_record.h"

namespace minutary {

// The questions of the text, in order, their counters 0. A question longer than 70 characters, an
// answer longer than 25 or empty, a block without all of its lines or a correct answer outside 1 to 6
// throws TextFormatError naming the line.
std::vector<TriviaQuestion> ParseTriviaText(const std::vector<std::string>& lines);

// The text form of `questions` (trailing blanks of the fields dropped), with each question's counters
// as a comment line.
std::string FormatTriviaText(const std::vector<TriviaQuestion>& questions);

}  // namespace minutary
