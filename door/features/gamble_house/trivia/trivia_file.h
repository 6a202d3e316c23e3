#pragma once
// TRIVIA.DAT as the Trivia Challenge uses it: questions read by number, and their right and wrong
// counters moved under the record's lock, since several nodes may settle the same question at once.
#include <cstdint>
#include <string_view>

#include "common/data/record_file.h"
#include "common/data/trivia_record.h"

namespace minutary {

class TriviaFile {
 public:
  // Opens TRIVIA.DAT in `doorDir` (found whatever its case), creating it empty when missing.
  static TriviaFile Open(std::string_view doorDir);

  // Whole questions in the file.
  int64_t QuestionCount() { return file_.RecordCount(); }
  TriviaQuestion ReadQuestion(int64_t number);
  // Reads question `number` afresh and adds one to its right (or wrong) counter, which stays at
  // 32767 once there (the field holds no more); returns the question as written.
  TriviaQuestion CountAnswer(int64_t number, bool right);

 private:
  explicit TriviaFile(RecordFile file) : file_(std::move(file)) {}
  RecordFile file_;
};

}  // namespace minutary
