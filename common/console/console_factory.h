#pragma once
// Chooses the local console that a program runs with.
#include <memory>

#include "common/console/console.h"
#include "common/console/curses_console.h"

namespace minutary {

enum class ConsoleBackend {
  kNone,  // no local screen or keyboard
  kTty,   // the terminal the program runs on, through curses
};

// The console for `backend`. Throws Failure when kTty is asked for and no terminal can be driven.
std::unique_ptr<LocalConsole> MakeLocalConsole(ConsoleBackend backend,
                                               const CursesConsoleOptions& options = {});

}  // namespace minutary
