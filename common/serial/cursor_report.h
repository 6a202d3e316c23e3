#pragma once
// The terminal's answer to a cursor position request (ESC "[6n"): the report ESC "[" row ";" column
// "R". CursorReportFilter takes the first report out of the caller's bytes, however the bytes are
// split, so that it never reaches a prompt as keys, even when it comes late; every other byte passes
// in order. The start of a report is held back until the bytes that follow show what it is.
#include <optional>
#include <string>
#include <string_view>

namespace minutary {

// The cursor position request.
inline constexpr std::string_view kCursorPositionRequest = "\x1b[6n";

class CursorReportFilter {
 public:
  // Appends the bytes of `received` to `keys`, the first whole report taken out (its column is
  // then `column()`). Once that report is out, every byte passes unchanged.
  void Feed(std::string_view received, std::string& keys);

  // The column of the report taken out; none until one has come.
  std::optional<int> column() const { return column_; }
  // True while a report is still looked for.
  bool watching() const { return !column_; }

 private:
  enum class State { kText, kEscape, kBracket, kRow, kColumn };

  // Gives the held bytes back as keys and looks at `byte` afresh.
  void Release(char byte, std::string& keys);

  State state_ = State::kText;
  std::string held_;  // the report's start seen so far
  int row_ = 0;
  int columnSoFar_ = 0;
  std::optional<int> column_;
};

}  // namespace minutary
