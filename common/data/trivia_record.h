#pragma once
// TRIVIA.DAT: one 201-byte record per trivia question.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace minutary {

inline constexpr const char* kTriviaFileName = "TRIVIA.DAT";
inline constexpr size_t kTriviaRecordSize = 201;
inline constexpr size_t kTriviaQuestionWidth = 70;
inline constexpr size_t kTriviaAnswerWidth = 25;
inline constexpr int kTriviaStoredAnswers = 5;
// Answer 6 is never stored: every question offers it as "None of the Above".
inline constexpr int kTriviaNoneOfTheAbove = 6;

struct TriviaQuestion {
  std::string question;                                   // 70 characters as stored
  std::array<std::string, kTriviaStoredAnswers> answers;  // 25 characters each as stored
  int16_t correctAnswer = 0;                              // 1 to 6
  int16_t timesRight = 0;
  int16_t timesWrong = 0;

  bool operator==(const TriviaQuestion&) const = default;
};

using TriviaRecordBytes = std::array<uint8_t, kTriviaRecordSize>;

// The record's bytes: texts blank padded (or cut) to their widths, then the correct answer number
// and the two counters as little-endian int16.
TriviaRecordBytes EncodeTriviaQuestion(const TriviaQuestion& question);
// The texts keep their full width, trailing blanks included, since the game shows them as stored.
TriviaQuestion DecodeTriviaQuestion(std::span<const uint8_t, kTriviaRecordSize> bytes);

// The whole records of a TRIVIA.DAT image, in order; a trailing partial record is not counted.
std::vector<TriviaQuestion> DecodeTriviaQuestions(std::string_view fileBytes);

}  // namespace minutary
