/*
 * Takes a program from its raw arguments to its exit status, calling `run` only when the command
 * line is good and no help was asked for.
 */
#include "common/program/program_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/serial/hangup_signals.h"

namespace minutary {

int ProgramMain(int argc, char** argv, std::string_view name, ProgramOptionSet set, int usageStatus,
                std::string_view helpText, const std::function<int(const ProgramOptions&)>& run) {
  IgnoreHangupSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ProgramOptionsResult parsed = ParseProgramOptions(arguments, set);
  // "%s" needs a closing zero byte, which a string_view does not promise.
  const std::string program(name);
  // Tested before help, so "--help --bogus" reports the error.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), parsed.error.c_str(),
                 program.c_str());
    return usageStatus;
  }
  if (parsed.options.help) {
    std::fwrite(helpText.data(), 1, helpText.size(), stdout);
    return 0;
  }
  return run(parsed.options);
}

}  // namespace minutary
