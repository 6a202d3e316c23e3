/*
 * Translates trivia questions between structs and fixed 201-byte records: blank-padded text fields
 * first, then three 16-bit numbers. Encoding and decoding share one set of offsets, so a layout
 * change reaches both directions. A whole file's bytes are decoded by stepping through them one
 * record at a time.
 */
#include "common/data/trivia_record.h"

#include <string_view>

#include "common/text/text_fields.h"

namespace minutary {
namespace {

constexpr size_t kQuestionOffset = 0;
constexpr size_t kAnswersOffset = 70;
constexpr size_t kCorrectOffset = 195;
constexpr size_t kRightOffset = 197;
constexpr size_t kWrongOffset = 199;
// These checks stop the build when a width changes without its offsets; the last number takes
// bytes 199 and 200, which ends the record at 201.
static_assert(kAnswersOffset == kQuestionOffset + kTriviaQuestionWidth);
static_assert(kCorrectOffset == kAnswersOffset + kTriviaStoredAnswers * kTriviaAnswerWidth);
static_assert(kWrongOffset + 2 == kTriviaRecordSize);
static_assert(sizeof(TriviaRecordBytes) == 201);

// Text longer than `width` is cut without an error, and shorter text is filled with blanks, so no
// byte of the field is left unset.
void PutText(TriviaRecordBytes& bytes, size_t offset, size_t width, std::string_view text) {
  for (size_t i = 0; i < width; ++i)
    bytes[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// The padding stays in the result, which is always `width` characters long.
std::string GetText(std::span<const uint8_t, kTriviaRecordSize> bytes, size_t offset, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

}  // namespace

TriviaRecordBytes EncodeTriviaQuestion(const TriviaQuestion& question) {
  TriviaRecordBytes bytes;
  PutText(bytes, kQuestionOffset, kTriviaQuestionWidth, question.question);
  for (size_t i = 0; i < question.answers.size(); ++i)
    PutText(bytes, kAnswersOffset + i * kTriviaAnswerWidth, kTriviaAnswerWidth, question.answers[i]);
  PutInt16(bytes, kCorrectOffset, question.correctAnswer);
  PutInt16(bytes, kRightOffset, question.timesRight);
  PutInt16(bytes, kWrongOffset, question.timesWrong);
  return bytes;
}

TriviaQuestion DecodeTriviaQuestion(std::span<const uint8_t, kTriviaRecordSize> bytes) {
  TriviaQuestion question;
  question.question = GetText(bytes, kQuestionOffset, kTriviaQuestionWidth);
  for (size_t i = 0; i < question.answers.size(); ++i)
    question.answers[i] = GetText(bytes, kAnswersOffset + i * kTriviaAnswerWidth, kTriviaAnswerWidth);
  question.correctAnswer = GetInt16(bytes, kCorrectOffset);
  question.timesRight = GetInt16(bytes, kRightOffset);
  question.timesWrong = GetInt16(bytes, kWrongOffset);
  return question;
}

std::vector<TriviaQuestion> DecodeTriviaQuestions(std::string_view fileBytes) {
  std::vector<TriviaQuestion> questions;
  const auto* data = reinterpret_cast<const uint8_t*>(fileBytes.data());
  // A trailing partial record is skipped: 450 bytes give questions at offsets 0 and 201, and 402 +
  // 201 passes the end.
  for (size_t offset = 0; offset + kTriviaRecordSize <= fileBytes.size(); offset += kTriviaRecordSize)
    questions.push_back(
        DecodeTriviaQuestion(std::span<const uint8_t, kTriviaRecordSize>(data + offset, kTriviaRecordSize)));
  return questions;
}

}  // namespace minutary
