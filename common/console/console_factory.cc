#include "common/console/console_factory.h"

#include "common/console/no_console.h"

namespace minutary {

std::unique_ptr<LocalConsole> MakeLocalConsole(ConsoleBackend backend, const CursesConsoleOptions& options) {
  switch (backend) {
    case ConsoleBackend::kTty: return std::make_unique<CursesConsole>(options);
    case ConsoleBackend::kNone: break;
  }
  return std::make_unique<NoConsole>();
}

}  // namespace minutary
