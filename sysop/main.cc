// musysop: the sysop program. The door starts it for a caller; the sysop may run it by hand.
#include <cstdio>
#include <string>
#include <vector>

#include "common/serial/hangup_signals.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/sysop_options.h"
#include "sysop/sysop_runner.h"

int main(int argc, char** argv) {
  minutary::IgnoreHangupSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  minutary::SysopOptionsResult parsed = minutary::ParseSysopOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "musysop: %s\nTry 'musysop --help'.\n", parsed.error.c_str());
    return minutary::kSysopExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(minutary::SysopHelpText().c_str(), stdout);
    return 0;
  }
  return minutary::RunSysopProgram(parsed.options);
}
