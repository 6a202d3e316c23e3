#pragma once
// The door's command line: options before the tail choose the caller's line and the local console;
// the rest of the arguments, joined by blanks, is the tail the host passes (DOS passed one tail).
#include <optional>
#include <string>
#include <vector>

#include "common/console/console_factory.h"
#include "common/serial/make_line.h"

namespace minutary {

struct DoorOptions {
  LineChoice line;                        // default: DOOR.SYS's COM port
  std::optional<ConsoleBackend> console;  // unset: chosen by ChooseConsole
  std::string commandTail;
  bool help = false;
  std::string dropFile;  // --dropfile=PATH: the host's drop file (or its directory); empty: Wildcat's
};

// What ParseDoorOptions gives back: the options, or the message for a command line it cannot take.
struct DoorOptionsResult {
  DoorOptions options;
  std::string error;  // empty when the command line is good
};

// Reads `arguments` (without the program name). Options come first and start with "--"; "--" alone
// ends them; the first argument that is not an option starts the tail.
DoorOptionsResult ParseDoorOptions(const std::vector<std::string>& arguments);

// The console when none was asked for: the terminal when the door has one and the caller's line is
// not the door's own standard input and output, else none.
ConsoleBackend ChooseConsole(const DoorOptions& options, bool hasTerminal);

// The options the door passes on to the sysop program, so that it talks to the caller on the same
// line and shows on the same local console: the --line the door was given (none for the COM port)
// and the console the door runs with.
std::vector<std::string> SysopProgramOptions(const DoorOptions& options, ConsoleBackend console);

// True when the door has a terminal of its own: /dev/tty can be opened, or standard input is one.
bool DoorHasTerminal();

// The text of `minutary --help`.
std::string DoorHelpText();

}  // namespace minutary
