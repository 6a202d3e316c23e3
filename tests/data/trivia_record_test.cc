/*
 * Checks the fixed 201-byte layout of a trivia question from both directions. Questions are
 * encoded and compared byte for byte with a hand-built string, then bytes are decoded back into
 * fields, singly and from an image of several records. Texts keep their padding when decoded, so
 * expected values are padded too.
 */
#include "common/data/trivia_record.h"

#include <gtest/gtest.h>

#include "tests/config/config_fixture.h"

namespace minutary {
namespace {

// Fills with spaces up to the width; a longer text would be cut to it.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(TriviaRecord, EncodesFieldByFieldAtTheirOffsets) {
  TriviaQuestion question;
  question.question = "What is the capital of Australia?";
  question.answers = {"Sydney", "Melbourne", "Canberra", "Perth", "Brisbane"};
  question.correctAnswer = 3;
  // 258 is 0x0102 and is stored low byte first as 02 01; -2 becomes fe ff, which shows the sign
  // survives.
  question.timesRight = 258;
  question.timesWrong = -2;

  // The explicit length 6 is needed because the literal holds a zero byte, where a plain C string
  // would end.
  std::string expected = Padded("What is the capital of Australia?", 70) + Padded("Sydney", 25) +
                         Padded("Melbourne", 25) + Padded("Canberra", 25) + Padded("Perth", 25) +
                         Padded("Brisbane", 25) + std::string("\x03\x00\x02\x01\xfe\xff", 6);
  // Stops the test on a wrong size, since the span below takes 201 bytes from this data unchecked.
  ASSERT_EQ(expected.size(), 201u);
  TriviaRecordBytes bytes = EncodeTriviaQuestion(question);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

  std::vector<uint8_t> raw = Bytes(expected);
  TriviaQuestion decoded = DecodeTriviaQuestion(std::span<const uint8_t, 201>(raw.data(), 201));
  EXPECT_EQ(decoded.question, Padded("What is the capital of Australia?", 70));  // shown as stored
  EXPECT_EQ(decoded.answers[4], Padded("Brisbane", 25));
  EXPECT_EQ(decoded.correctAnswer, 3);
  EXPECT_EQ(decoded.timesRight, 258);
  EXPECT_EQ(decoded.timesWrong, -2);
}

TEST(TriviaRecord, OverlongTextsAreCutAtTheirFieldAndDoNotSpillIntoTheNext) {
  TriviaQuestion question;
  question.question = std::string(80, 'Q');
  // The last answer is one character too long: a spill would land on offset 195, the low byte of
  // the correct answer's number.
  question.answers = {std::string(30, 'a'), "b", "c", "d", std::string(26, 'e')};
  question.correctAnswer = 6;
  TriviaRecordBytes bytes = EncodeTriviaQuestion(question);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 70), std::string(70, 'Q'));
  EXPECT_EQ(text.substr(70, 25), std::string(25, 'a'));
  EXPECT_EQ(text.substr(95, 25), Padded("b", 25));
  EXPECT_EQ(text.substr(170, 25), std::string(25, 'e'));
  EXPECT_EQ(text.substr(195, 6), std::string("\x06\x00\x00\x00\x00\x00", 6));
}

TEST(TriviaRecord, DecodesWholeRecordsOfAFileImage) {
  TriviaQuestion first;
  first.question = "One";
  first.correctAnswer = 1;
  TriviaQuestion second = first;
  second.question = "Two";
  second.timesWrong = 7;
  TriviaRecordBytes a = EncodeTriviaQuestion(first), b = EncodeTriviaQuestion(second);
  std::string image(a.begin(), a.end());
  image.append(b.begin(), b.end());
  // Seven bytes after two records make 409, so the decoder must drop the remainder.
  image += "partial";
  std::vector<TriviaQuestion> questions = DecodeTriviaQuestions(image);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1].question, Padded("Two", 70));
  EXPECT_EQ(questions[1].timesWrong, 7);
  EXPECT_TRUE(DecodeTriviaQuestions("").empty());
}

}  // namespace
}  // namespace minutary
