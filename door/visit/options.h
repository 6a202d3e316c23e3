#pragma once
// The door's command line (common/program/program_options.h): options before the tail choose the
// caller's line and the local console; the rest of the arguments is the tail the host passes.
#include <string>
#include <vector>

#include "common/console/console_factory.h"
#include "common/program/program_options.h"

namespace minutary {

// The door takes -h as well as --help, and --charset= and --dropfile= for other hosts.
using DoorOptions = ProgramOptions;
using DoorOptionsResult = ProgramOptionsResult;
inline constexpr ProgramOptionSet kDoorOptionSet{.shortHelp = true, .hostOptions = true};

// ParseProgramOptions with the door's options.
DoorOptionsResult ParseDoorOptions(const std::vector<std::string>& arguments);

// ChooseProgramConsole: the terminal when the door has one and the caller's line is not the door's
// own standard input and output, else none.
ConsoleBackend ChooseConsole(const DoorOptions& options, bool hasTerminal);

// The options the door passes on to the sysop program, so that it talks to the caller on the same
// line and shows on the same local console: the line the door uses (`line`, the choice after the
// drop file's; none for the COM port, which the sysop program finds in DOOR.SYS as the door did),
// the console the door runs with, and the host's drop file. The character set follows when the
// door has chosen it (StartSysopProgram).
std::vector<std::string> SysopProgramOptions(const DoorOptions& options, const LineChoice& line,
                                             ConsoleBackend console);

// True when the door has a terminal of its own: /dev/tty can be opened, or standard input is one.
bool DoorHasTerminal();

// The text of `minutary --help`.
std::string DoorHelpText();

}  // namespace minutary
