#pragma once
// The sysop program's command line (common/program/program_options.h): the same --line and --console
// options as the door, then the one argument the door passes (P%R~I), or nothing for a run by hand.
#include <string>
#include <vector>

#include "common/console/console_factory.h"
#include "common/program/program_options.h"

namespace minutary {

using SysopOptions = ProgramOptions;
using SysopOptionsResult = ProgramOptionsResult;
// "-h" is a tail here, as any argument that is no option. --charset and --dropfile are the door's,
// handed on so that the caller of any host is served in the set the door chose.
inline constexpr ProgramOptionSet kSysopOptionSet{.hostOptions = true};

// ParseProgramOptions with the sysop program's options.
SysopOptionsResult ParseSysopOptions(const std::vector<std::string>& arguments);

// ChooseProgramConsole: the terminal when there is one and the caller's line is not the program's
// own standard input and output, else none.
ConsoleBackend ChooseSysopConsole(const SysopOptions& options, bool hasTerminal);

// True when the program has a terminal of its own: /dev/tty can be opened, or standard input is one.
bool SysopHasTerminal();

// The text of `musysop --help`.
std::string SysopHelpText();

}  // namespace minutary
