#pragma once
// The Trivia Challenge: minutes bet on one multiple-choice question from TRIVIA.DAT.
#include <cstdint>

#include "common/data/master_item.h"
#include "door/core/visit.h"

namespace minutary {

// A caller who has never played; the first question is then drawn at random.
inline constexpr int16_t kTriviaNeverPlayed = 9999;
inline constexpr double kTriviaLeastBet = 5;
// The pause after each character of the "WRONG" result.
inline constexpr double kResultCharacterPause = 0.05;

// The whole per cent of earlier callers who missed a question: INT(100 x wrong / (wrong + right)),
// for any counters the file can hold.
int TriviaMissedPercent(int16_t right, int16_t wrong);

// The question a caller gets next for the trivia pointer `pointer` in a file of `count` questions
// (count above 0): a first-time caller's INT(RND x count), then anything past the end or below 1 is
// question 1.
int64_t TriviaQuestionNumber(int16_t pointer, int64_t count, double rnd);

// The game, from the daily limit to the result; back to the gamble menu.
void RunTriviaChallenge(Visit& visit);

}  // namespace minutary
