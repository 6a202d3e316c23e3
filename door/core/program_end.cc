#include "door/core/program_end.h"

#include <unistd.h>

#include <string>

#include "common/console/console.h"
#include "common/serial/line.h"

namespace minutary {

void ProgramEnd(Visit& visit, int exitStatus) {
  // Giving the line back must not stop the program from ending: a line that fails to close has
  // nothing more to lose.
  try {
    visit.line.SetCarrierMode(kCarrierModeIgnore);
    visit.line.ClosePort();
  } catch (...) {
  }
  throw VisitEnded{exitStatus};
}

void ShowPlainMessage(Visit& visit, std::string_view message) {
  if (visit.hasLocalConsole) {
    try {
      visit.plainMessage = std::string(message);
      visit.console.Write(message);
      visit.console.EndLine();
      return;
    } catch (...) {
      // The screen failed too: standard error is the last place left.
    }
  }
  std::string text(message);
  text += '\n';
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

}  // namespace minutary
