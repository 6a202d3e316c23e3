#include "common/console/small_terminal_notice.h"

#include "common/console/console.h"

namespace minutary {

bool TerminalTooSmall(int rows, int columns) {
  return rows < kConsoleRows || columns < kConsoleColumns;
}

std::string SmallTerminalNotice(int rows, int columns) {
  // Short, so that most of it fits on a narrow terminal; the first words say the most.
  return "Terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
         ", needs 80 x 25: top left shown. Any key";
}

}  // namespace minutary
