#pragma once
// The sysop's command shell on the local console's terminal, run while the door waits.
#include <optional>
#include <string>

#include "common/console/console.h"

namespace minutary {

// The shell to run: $SHELL when set and not empty, else /bin/sh.
std::string SysopShellPath(const std::optional<std::string>& shellVariable);

// Suspends the console, runs `shell` on the console's terminal (its standard input, output and error;
// no other descriptor of the door reaches it) and waits for it to end, then takes the terminal back.
// Ctrl-C and Ctrl-\ typed meanwhile are the shell's alone. `banner` is written on the terminal first.
// False when the console has no terminal or the shell could not be started; its exit status is not
// looked at.
bool RunSysopShell(LocalConsole& console, const std::string& shell, const std::string& banner);

}  // namespace minutary
