#pragma once
// Chooses the local console that a program runs with.
#include <memory>
#include <optional>
#include <string_view>

#include "common/console/console.h"
#include "common/console/curses_console.h"

namespace minutary {

enum class ConsoleBackend {
  kNone,  // no local screen or keyboard
  kTty,   // the terminal the program runs on, through curses
};

// The backend a --console= value names: "none" or "tty"; nothing for any other text.
std::optional<ConsoleBackend> ConsoleBackendFromOption(std::string_view value);

// The console a program runs with: the one asked for; else none when the caller is on the program's
// standard input and output (the caller's bytes must not be mixed with a screen drawn on the same
// terminal); else the terminal when the program has one.
ConsoleBackend ChooseConsoleBackend(std::optional<ConsoleBackend> asked, bool callerOnStdio,
                                    bool hasTerminal);

// True when the program has a terminal to draw on: a controlling terminal, or a terminal on its input.
bool ProgramHasTerminal();

// The console for `backend`. Throws Failure when kTty is asked for and no terminal can be driven.
std::unique_ptr<LocalConsole> MakeLocalConsole(ConsoleBackend backend,
                                               const CursesConsoleOptions& options = {});

}  // namespace minutary
