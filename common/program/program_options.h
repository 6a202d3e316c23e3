#pragma once
// The command line both programs read: options first, each starting with "--", then the tail, the
// rest of the arguments joined by blanks (DOS passed one tail). "--" alone ends the options. Which
// options beyond --line, --console and --help a program takes is its own choice.
#include <optional>
#include <string>
#include <vector>

#include "common/console/console_factory.h"
#include "common/serial/make_line.h"

namespace minutary {

struct ProgramOptions {
  LineChoice line;                        // default: DOOR.SYS's COM port
  std::optional<ConsoleBackend> console;  // unset: chosen by ChooseProgramConsole
  std::string commandTail;
  bool help = false;
  std::string dropFile;  // --dropfile=PATH: the host's drop file (or its directory); empty: Wildcat's
};

// What a program takes beyond --line=, --console= and --help.
struct ProgramOptionSet {
  bool shortHelp = false;    // "-h" is the help too (wherever it stands among the options)
  bool hostOptions = false;  // --charset= and --dropfile=, for hosts other than Wildcat!
};

// What ParseProgramOptions gives back: the options, or the message for a command line it cannot take.
struct ProgramOptionsResult {
  ProgramOptions options;
  std::string error;  // empty when the command line is good
};

// Reads `arguments` (without the program name); an option outside `set` is an unknown option.
ProgramOptionsResult ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptionSet set);

// The console when none was asked for: the terminal when the program has one and the caller's line
// is not the program's own standard input and output, else none.
ConsoleBackend ChooseProgramConsole(const ProgramOptions& options, bool hasTerminal);

}  // namespace minutary
