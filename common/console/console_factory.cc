/*
 * Turns the --console= text, the caller's place and the presence of a terminal into a backend,
 * then builds the console for it.
 */
#include "common/console/console_factory.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/console/no_console.h"

namespace minutary {

std::optional<ConsoleBackend> ConsoleBackendFromOption(std::string_view value) {
  if (value == "none") return ConsoleBackend::kNone;
  if (value == "tty") return ConsoleBackend::kTty;
  return std::nullopt;
}

ConsoleBackend ChooseConsoleBackend(std::optional<ConsoleBackend> asked, bool callerOnStdio,
                                    bool hasTerminal) {
  if (asked) return *asked;
  if (callerOnStdio) return ConsoleBackend::kNone;
  return hasTerminal ? ConsoleBackend::kTty : ConsoleBackend::kNone;
}

// Opening /dev/tty fails without a controlling terminal, so success is the answer and the
// descriptor is closed at once. Standard input is tested only after that fails.
bool ProgramHasTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  return isatty(0) == 1;
}

std::unique_ptr<LocalConsole> MakeLocalConsole(ConsoleBackend backend, const CursesConsoleOptions& options) {
  switch (backend) {
    case ConsoleBackend::kTty: return std::make_unique<CursesConsole>(options);
    case ConsoleBackend::kNone: break;
  }
  return std::make_unique<NoConsole>();
}

}  // namespace minutary
