// minutary: the door. One run is one caller's visit.
#include <cstdio>
#include <string>
#include <vector>

#include "common/serial/hangup_signals.h"
#include "door/core/program_end.h"
#include "door/visit/options.h"
#include "door/visit/visit_runner.h"

int main(int argc, char** argv) {
  minutary::IgnoreHangupSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  minutary::DoorOptionsResult parsed = minutary::ParseDoorOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "minutary: %s\nTry 'minutary --help'.\n", parsed.error.c_str());
    return minutary::kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(minutary::DoorHelpText().c_str(), stdout);
    return 0;
  }
  return minutary::RunDoor(parsed.options);
}
