#pragma once
// The sysop program's command line: the same --line and --console options as the door, then the one
// argument the door passes (P%R~I), or nothing for a run by hand.
#include <optional>
#include <string>
#include <vector>

#include "common/console/console_factory.h"
#include "common/serial/make_line.h"

namespace minutary {

struct SysopOptions {
  LineChoice line;                        // default: DOOR.SYS's COM port
  std::optional<ConsoleBackend> console;  // unset: chosen by ChooseSysopConsole
  std::string commandTail;
  bool help = false;
};

struct SysopOptionsResult {
  SysopOptions options;
  std::string error;  // empty when the command line is good
};

// Reads `arguments` (without the program name). Options come first and start with "--"; "--" alone
// ends them; the rest, joined by blanks, is the tail.
SysopOptionsResult ParseSysopOptions(const std::vector<std::string>& arguments);

// The console when none was asked for: the terminal when there is one and the caller's line is not
// the program's own standard input and output, else none.
ConsoleBackend ChooseSysopConsole(const SysopOptions& options, bool hasTerminal);

// True when the program has a terminal of its own: /dev/tty can be opened, or standard input is one.
bool SysopHasTerminal();

// The text of `musysop --help`.
std::string SysopHelpText();

}  // namespace minutary
