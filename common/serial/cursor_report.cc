/*
 * Picks one cursor position report out of a byte stream with a small state machine. Feed keeps a
 * possible report in held_ and its state between calls; a byte that breaks the pattern makes
 * Release hand the held bytes back as keys.
 */
#include "common/serial/cursor_report.h"

namespace minutary {
namespace {

constexpr char kEscape = 0x1b;
// More digits than a screen has rows or columns: not a report, however it goes on.
constexpr int kMostPosition = 9999;

bool IsDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

}  // namespace

// The held bytes go out first, which keeps the order. An escape may begin the real report, so it
// is held again: in ESC [ 1 ESC [ 5;2R the first three bytes become keys and column 2 is found.
void CursorReportFilter::Release(char byte, std::string& keys) {
  keys += held_;
  held_.clear();
  state_ = State::kText;
  row_ = 0;
  columnSoFar_ = 0;
  if (byte == kEscape) {
    held_ += byte;
    state_ = State::kEscape;
    return;
  }
  keys += byte;
}

void CursorReportFilter::Feed(std::string_view received, std::string& keys) {
  for (size_t at = 0; at < received.size(); ++at) {
    const char byte = received[at];
    if (column_) {
      keys.append(received.substr(at));
      return;
    }
    switch (state_) {
      case State::kText:
        if (byte == kEscape) {
          held_ += byte;
          state_ = State::kEscape;
        } else {
          keys += byte;
        }
        break;
      case State::kEscape:
        if (byte != '[') {
          Release(byte, keys);
          break;
        }
        held_ += byte;
        state_ = State::kBracket;
        break;
      case State::kBracket:
      case State::kRow:
        // The limit is tested before the digit is added, so the value stays below 100000 and
        // cannot overflow.
        if (IsDigit(byte) && row_ < kMostPosition) {
          row_ = row_ * 10 + (byte - '0');
          held_ += byte;
          state_ = State::kRow;
        } else if (byte == ';' && state_ == State::kRow) {
          held_ += byte;
          state_ = State::kColumn;
        } else {
          Release(byte, keys);
        }
        break;
      case State::kColumn:
        if (IsDigit(byte) && columnSoFar_ < kMostPosition) {
          columnSoFar_ = columnSoFar_ * 10 + (byte - '0');
          held_ += byte;
        } else if (byte == 'R' && held_.back() != ';') {
          column_ = columnSoFar_;
          held_.clear();
          state_ = State::kText;
        } else {
          Release(byte, keys);
        }
        break;
    }
  }
}

}  // namespace minutary
