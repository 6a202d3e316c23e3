#include "common/program/program_options.h"

#include <string_view>

namespace minutary {
namespace {

constexpr std::string_view kLineOption = "--line=";
constexpr std::string_view kConsoleOption = "--console=";
constexpr std::string_view kCharsetOption = "--charset=";
constexpr std::string_view kDropFileOption = "--dropfile=";

// The message for a --line= value that cannot be taken, else empty. The character set and the drop
// file chosen so far stay whatever the order of the options.
std::string ParseLineOption(std::string_view value, ProgramOptions& options) {
  if (value.empty()) return "--line= needs a value: stdio or a device path";
  const std::optional<LineCharset> charset = options.line.charset;
  const bool hostNamesDropFile = options.line.hostNamesDropFile;
  options.line = LineChoiceFromOption(value);
  options.line.charset = charset;
  options.line.hostNamesDropFile = hostNamesDropFile;
  if (options.line.kind == LineChoice::Kind::kSocket && options.line.socketFd < 0)
    return "--line=" + std::string(value.substr(0, value.find(':') + 1)) +
           " needs a descriptor number, not \"" + std::string(value) + "\"";
  return {};
}

// The options of other hosts' doors; the message for a value that cannot be taken, else empty.
std::string ParseHostOption(std::string_view argument, ProgramOptions& options) {
  if (argument.starts_with(kCharsetOption)) {
    std::string_view value = argument.substr(kCharsetOption.size());
    std::optional<LineCharset> charset = LineCharsetFromText(value);
    if (!charset) return "--charset= takes auto, utf8 or cp437, not \"" + std::string(value) + "\"";
    options.line.charset = *charset;
    return {};
  }
  std::string_view value = argument.substr(kDropFileOption.size());
  if (value.empty()) return "--dropfile= needs a path: DOOR.SYS, DOOR32.SYS or their directory";
  options.dropFile = std::string(value);
  options.line.hostNamesDropFile = true;
  return {};
}

// The message for `argument` (an option) that cannot be taken, else empty.
std::string ParseOption(std::string_view argument, ProgramOptionSet set, ProgramOptions& options) {
  if (argument == "--help") {
    options.help = true;
    return {};
  }
  if (argument.starts_with(kLineOption)) return ParseLineOption(argument.substr(kLineOption.size()), options);
  if (argument.starts_with(kConsoleOption)) {
    std::string_view value = argument.substr(kConsoleOption.size());
    options.console = ConsoleBackendFromOption(value);
    if (!options.console) return "--console= takes none or tty, not \"" + std::string(value) + "\"";
    return {};
  }
  if (set.hostOptions && (argument.starts_with(kCharsetOption) || argument.starts_with(kDropFileOption)))
    return ParseHostOption(argument, options);
  return "unknown option " + std::string(argument);
}

}  // namespace

ProgramOptionsResult ParseProgramOptions(const std::vector<std::string>& arguments, ProgramOptionSet set) {
  ProgramOptionsResult result;
  size_t next = 0;
  for (; next < arguments.size(); ++next) {
    std::string_view argument = arguments[next];
    if (set.shortHelp && argument == "-h") {  // a tail never is "-h"; whoever types it wants the help
      result.options.help = true;
      continue;
    }
    if (!argument.starts_with("--")) break;
    if (argument == "--") {
      ++next;
      break;
    }
    result.error = ParseOption(argument, set, result.options);
    if (!result.error.empty()) return result;
  }
  for (size_t i = next; i < arguments.size(); ++i) {
    if (i > next) result.options.commandTail += ' ';
    result.options.commandTail += arguments[i];
  }
  return result;
}

ConsoleBackend ChooseProgramConsole(const ProgramOptions& options, bool hasTerminal) {
  return ChooseConsoleBackend(options.console, options.line.kind == LineChoice::Kind::kStdio, hasTerminal);
}

}  // namespace minutary
