/*
 * Reads and updates trivia questions as fixed-size records of a file that several nodes share. A
 * plain read decodes one record by its number. Settling an answer decodes, counts and writes back
 * inside a single record update, so the count builds on what is stored at that moment and not on
 * an earlier read.
 */
#include "door/features/gamble_house/trivia/trivia_file.h"

#include <cstring>
#include <limits>

#include "common/files/dos_files.h"

namespace minutary {
namespace {

// The test comes before the increment because one more than 32767 would not fit the int16_t.
void CountOne(int16_t& counter) {
  if (counter < std::numeric_limits<int16_t>::max()) ++counter;
}

}  // namespace

TriviaFile TriviaFile::Open(std::string_view doorDir) {
  return TriviaFile(RecordFile::Open(JoinPath(doorDir, kTriviaFileName), kTriviaRecordSize, kTriviaFileName));
}

TriviaQuestion TriviaFile::ReadQuestion(int64_t number) {
  TriviaRecordBytes bytes{};
  file_.ReadRecord(number, bytes);
  return DecodeTriviaQuestion(bytes);
}

TriviaQuestion TriviaFile::CountAnswer(int64_t number, bool right) {
  TriviaQuestion written;
  file_.UpdateRecord(number, [&](std::span<uint8_t> bytes) {
    std::span<const uint8_t, kTriviaRecordSize> record(bytes.data(), kTriviaRecordSize);
    written = DecodeTriviaQuestion(record);
    CountOne(right ? written.timesRight : written.timesWrong);
    // Only the counters change: the texts are written back byte for byte as they were read.
    TriviaRecordBytes encoded = EncodeTriviaQuestion(written);
    std::memcpy(bytes.data() + kTriviaRecordSize - 4, encoded.data() + kTriviaRecordSize - 4, 4);
    return true;
  });
  return written;
}

}  // namespace minutary
