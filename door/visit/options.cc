#include "door/visit/options.h"

#include <string_view>

namespace minutary {
namespace {

constexpr std::string_view kLineOption = "--line=";
constexpr std::string_view kConsoleOption = "--console=";
constexpr std::string_view kCharsetOption = "--charset=";
constexpr std::string_view kDropFileOption = "--dropfile=";

// The options of other hosts' doors; the message for a value that cannot be taken, else empty.
std::string ParseHostOption(std::string_view argument, DoorOptions& options) {
  if (argument.starts_with(kCharsetOption)) {
    std::string_view value = argument.substr(kCharsetOption.size());
    std::optional<LineCharset> charset = LineCharsetFromText(value);
    if (!charset) return "--charset= takes utf8 or cp437, not \"" + std::string(value) + "\"";
    options.line.charset = *charset;
    return {};
  }
  std::string_view value = argument.substr(kDropFileOption.size());
  if (value.empty()) return "--dropfile= needs a path: DOOR.SYS, DOOR32.SYS or their directory";
  options.dropFile = std::string(value);
  return {};
}

}  // namespace

DoorOptionsResult ParseDoorOptions(const std::vector<std::string>& arguments) {
  DoorOptionsResult result;
  size_t next = 0;
  for (; next < arguments.size(); ++next) {
    std::string_view argument = arguments[next];
    if (argument == "-h") {  // a tail never is "-h"; whoever types it wants the help
      result.options.help = true;
      continue;
    }
    if (!argument.starts_with("--")) break;
    if (argument == "--") {
      ++next;
      break;
    }
    if (argument == "--help") {
      result.options.help = true;
    } else if (argument.starts_with(kLineOption)) {
      std::string_view value = argument.substr(kLineOption.size());
      if (value.empty()) {
        result.error = "--line= needs a value: stdio or a device path";
        return result;
      }
      const LineCharset charset = result.options.line.charset;
      result.options.line = LineChoiceFromOption(value);
      result.options.line.charset = charset;
      if (result.options.line.kind == LineChoice::Kind::kSocket && result.options.line.socketFd < 0) {
        result.error = "--line=socket: needs a descriptor number, not \"" + std::string(value) + "\"";
        return result;
      }
    } else if (argument.starts_with(kConsoleOption)) {
      std::string_view value = argument.substr(kConsoleOption.size());
      result.options.console = ConsoleBackendFromOption(value);
      if (!result.options.console) {
        result.error = "--console= takes none or tty, not \"" + std::string(value) + "\"";
        return result;
      }
    } else if (argument.starts_with(kCharsetOption) || argument.starts_with(kDropFileOption)) {
      result.error = ParseHostOption(argument, result.options);
      if (!result.error.empty()) return result;
    } else {
      result.error = "unknown option " + std::string(argument);
      return result;
    }
  }
  for (size_t i = next; i < arguments.size(); ++i) {
    if (i > next) result.options.commandTail += ' ';
    result.options.commandTail += arguments[i];
  }
  return result;
}

ConsoleBackend ChooseConsole(const DoorOptions& options, bool hasTerminal) {
  return ChooseConsoleBackend(options.console, options.line.kind == LineChoice::Kind::kStdio, hasTerminal);
}

std::vector<std::string> SysopProgramOptions(const DoorOptions& options, ConsoleBackend console) {
  std::vector<std::string> passed;
  switch (options.line.kind) {
    case LineChoice::Kind::kStdio:
      passed.push_back(std::string(kLineOption) + (options.line.telnet ? "telnet" : "stdio"));
      break;
    case LineChoice::Kind::kSocket:
      passed.push_back(std::string(kLineOption) + "socket:" + std::to_string(options.line.socketFd));
      break;
    case LineChoice::Kind::kDevice:
      passed.push_back(std::string(kLineOption) + options.line.devicePath);
      break;
    case LineChoice::Kind::kComPort: break;
  }
  passed.push_back(std::string(kConsoleOption) + (console == ConsoleBackend::kTty ? "tty" : "none"));
  return passed;
}

bool DoorHasTerminal() {
  return ProgramHasTerminal();
}

std::string DoorHelpText() {
  return "usage: minutary [--line=stdio|telnet|socket:FD|DEVICE] [--console=none|tty]\n"
         "                [--charset=cp437|utf8] [--dropfile=PATH] [TAIL]\n"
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
         "  --charset=utf8     the caller's terminal takes UTF-8 (default cp437; telnet clients\n"
         "                     reporting a UTF-8 terminal type, or MINUTARY_CHARSET=utf8, switch it)\n"
         "  --dropfile=PATH    a remote visit from the host's DOOR.SYS or DOOR32.SYS (or the\n"
         "                     directory holding it) instead of Wildcat's node directory\n"
         "  --help, -h         this text\n";
}

}  // namespace minutary
