#pragma once
// Chooses the caller's line: the COM port of the host's drop file, a device named on the command
// line (--line=/dev/...), or the program's standard input and output (--line=stdio).
#include <memory>
#include <string>
#include <string_view>

#include "common/serial/com_port.h"
#include "common/serial/line.h"

namespace minutary {

struct LineChoice {
  enum class Kind {
    kComPort,  // the device follows the port number given to OpenPort
    kDevice,   // `devicePath`
    kStdio,    // standard input and output
  };
  Kind kind = Kind::kComPort;
  std::string devicePath;
};

// The choice for the value of a --line= option: "stdio" (any case), a device path, or, when empty,
// the COM port.
LineChoice LineChoiceFromOption(std::string_view value);

// A line for `choice`, not yet open. `environment` maps COM ports onto devices (MINUTARY_COM<n>).
std::unique_ptr<Line> MakeLine(const LineChoice& choice,
                               EnvironmentLookup environment = ProcessEnvironment());

}  // namespace minutary
