/*
 * Connects the door's command line with the option code it shares with other programs, and turns
 * the choices made from it back into options for the sysop program. Parsing and the choice of
 * console are handed on to the shared functions, with kDoorOptionSet telling the parser what the
 * door accepts. SysopProgramOptions goes the other way: it starts from the line and console in
 * use, not from the words the door was started with.
 */
#include "door/visit/options.h"

#include <string_view>

namespace minutary {
namespace {

// Both prefixes end in "=", because the value is appended directly behind them.
constexpr std::string_view kLineOption = "--line=";
constexpr std::string_view kConsoleOption = "--console=";

}  // namespace

DoorOptionsResult ParseDoorOptions(const std::vector<std::string>& arguments) {
  return ParseProgramOptions(arguments, kDoorOptionSet);
}

ConsoleBackend ChooseConsole(const DoorOptions& options, bool hasTerminal) {
  return ChooseProgramConsole(options, hasTerminal);
}

// Writes each choice in the form the option takes on a command line. A telnet line on socket 5
// with a local console gives "--line=socket:5" and "--console=tty".
std::vector<std::string> SysopProgramOptions(const DoorOptions& options, const LineChoice& line,
                                             ConsoleBackend console) {
  std::vector<std::string> passed;
  switch (line.kind) {
    // The telnet flag has to be carried over in the option's name, or the two programs would treat
    // the same bytes differently.
    case LineChoice::Kind::kStdio:
      passed.push_back(std::string(kLineOption) + (line.telnet ? "telnet" : "stdio"));
      break;
    case LineChoice::Kind::kSocket:
      // The number is the descriptor as this process holds it, so the started program must inherit
      // it open under the same number. Without telnet, socket 5 is passed as "fd:5".
      passed.push_back(std::string(kLineOption) + (line.telnet ? "socket:" : "fd:") +
                       std::to_string(line.socketFd));
      break;
    case LineChoice::Kind::kDevice: passed.push_back(std::string(kLineOption) + line.devicePath); break;
    case LineChoice::Kind::kComPort: break;
  }
  // Passed in every case, "none" included, so that the sysop program is told the door's choice and
  // need not make its own.
  passed.push_back(std::string(kConsoleOption) + (console == ConsoleBackend::kTty ? "tty" : "none"));
  if (!options.dropFile.empty()) passed.push_back("--dropfile=" + options.dropFile);
  return passed;
}

bool DoorHasTerminal() {
  return ProgramHasTerminal();
}

// One string literal joined from its lines, so each line needs its own "\n". Defaults, file names
// and configuration line numbers are written out as plain text here, and a change to them
// elsewhere has to be repeated by hand.
std::string DoorHelpText() {
  return "usage: minutary [--line=stdio|telnet|socket:FD|DEVICE] [--console=none|tty]\n"
         "                [--charset=auto|cp437|utf8] [--dropfile=PATH] [TAIL]\n"
         "\n"
         "Runs one visit of the Minutary door in the door directory (the working directory,\n"
         "which holds MINUTARY.CFG).\n"
         "\n"
         "TAIL, as the host's batch file passes it:\n"
         "  (empty) or LOCAL   a local visit at this keyboard; no caller line\n"
         "  REMOTE             a caller on the node whose home directory is MINUTARY.CFG line 12\n"
         "  C:\\HOME\\  (a path ending in \\, / or :)\n"
         "                     a caller on the node with this home directory\n"
         "Remote visits read WCNODEID (node number, default 1) and WCIRQID from the environment\n"
         "and the drop files USERINFO.DAT and DOOR.SYS in HOME/WCWORK/NODE<n>.\n"
         "\n"
         "Options (before the tail):\n"
         "  --line=stdio       the caller is on standard input and output\n"
         "  --line=telnet      telnet on standard input and output\n"
         "  --line=socket:FD   telnet on the connected socket FD, inherited from the host\n"
         "  --line=DEVICE      the caller is on this serial device (/dev/ttyUSB0, ...)\n"
         "                     default: the COM port of DOOR.SYS line 1 (/dev/ttyS<n-1>, or the\n"
         "                     device named by MINUTARY_COM<n>)\n"
         "  --console=tty      show the local screen on this terminal and read its keyboard\n"
         "  --console=none     no local screen; default: tty when the door has a terminal and the\n"
         "                     caller is not on standard input and output\n"
         "  --charset=auto     ask the caller's terminal before the first screen whether it\n"
         "                     takes UTF-8 (the default on telnet lines and with --dropfile)\n"
         "  --charset=utf8     the caller's terminal takes UTF-8\n"
         "  --charset=cp437    code page 437 bytes as they are (the default on the Wildcat! pair\n"
         "                     and serial devices); MINUTARY_CHARSET chooses when no option does\n"
         "  --dropfile=PATH    a remote visit from the host's DOOR.SYS or DOOR32.SYS (or the\n"
         "                     directory holding it) instead of Wildcat's node directory\n"
         "  --help, -h         this text\n";
}

}  // namespace minutary
