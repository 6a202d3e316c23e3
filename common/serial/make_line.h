#pragma once
// Chooses the caller's line: the COM port of the host's drop file, a device named on the command
// line (--line=/dev/...), the program's standard input and output (--line=stdio), telnet on them
// (--line=telnet) or telnet on an inherited socket (--line=socket:FD); and the caller's character set.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/serial/com_port.h"
#include "common/serial/line.h"

namespace minutary {

// The character set of the caller's terminal.
enum class LineCharset {
  kAuto,   // asked of the terminal when the line is taken (CharsetLine)
  kCp437,  // code page 437 bytes as the screens hold them
  kUtf8,   // UTF-8 both ways
};

struct LineChoice {
  enum class Kind {
    kComPort,  // the device follows the port number given to OpenPort
    kDevice,   // `devicePath`
    kStdio,    // standard input and output
    kSocket,   // the connected socket `socketFd`, inherited from the host
  };
  Kind kind = Kind::kComPort;
  std::string devicePath;
  int socketFd = -1;
  bool telnet = false;  // telnet is spoken on the line
  // Chosen on the command line; unset: MINUTARY_CHARSET, else as ChosenCharset says.
  std::optional<LineCharset> charset;
  // A host that names its drop file (--dropfile): today's Linux hosts, often a pty in front of a
  // UTF-8 client, so the terminal is asked unless told.
  bool hostNamesDropFile = false;
};

// The choice for the value of a --line= option: "stdio" or "telnet" (any case), "socket:FD" (telnet
// on descriptor FD; socketFd stays -1 when FD is not a number), "fd:FD" (descriptor FD as it is, as
// a DOOR32.SYS serial handle is), a device path, or, when empty, the COM port.
LineChoice LineChoiceFromOption(std::string_view value);

// The charset for a --charset= value or MINUTARY_CHARSET: "utf8"/"utf-8", "cp437" or "auto" (any
// case); none for anything else.
std::optional<LineCharset> LineCharsetFromText(std::string_view value);

// The charset a line uses: the command line's, else MINUTARY_CHARSET's, else asked of the terminal on
// a telnet line and for a host that names its drop file; else code page 437 (the Wildcat! pair and
// serial devices, so that every byte such a board sends stays as it was).
LineCharset ChosenCharset(const LineChoice& choice, const EnvironmentLookup& environment);

// A line for `choice`, not yet open. `environment` maps COM ports onto devices (MINUTARY_COM<n>) and
// may set the charset (MINUTARY_CHARSET) when the choice leaves it to the environment.
std::unique_ptr<Line> MakeLine(const LineChoice& choice,
                               EnvironmentLookup environment = ProcessEnvironment());

}  // namespace minutary
