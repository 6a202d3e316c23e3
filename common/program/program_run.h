#pragma once
// The start and end both programs share around their own run: the stop signals taken first (so that
// the curses library finds them taken and leaves them alone), the local console, the caller's line
// watching the stop signals (SIGTERM, SIGINT, SIGQUIT end the run as a hang-up does), the wall clock
// and the working directory; at the end the local screen goes before a message for standard error is
// printed, so that the message stays readable on the terminal.
#include <functional>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/console/console_factory.h"
#include "common/dates/clock.h"
#include "common/serial/line.h"
#include "common/serial/make_line.h"

namespace minutary {

// What a run is made of; the program builds its context (the visit, the sysop session) on it.
struct ProgramPieces {
  Line& line;
  LocalConsole& console;
  Clock& clock;
  ConsoleBackend backend;
  std::string workingDirectory;
  int stopFd = -1;  // readable once a stop signal has come (StopSignals); the line watches it too
};

// How a run ended: the exit status, and a message for standard error (empty for none).
struct ProgramEnding {
  int exitStatus = 0;
  std::string message;
};

// Makes the pieces for `backend` and `line` and runs `run` on them. A console that cannot be made
// ends with `failedStatus` and "<programName>: no local screen: <why>" on standard error. Returns the
// exit status for main.
int RunProgram(std::string_view programName, ConsoleBackend backend, const LineChoice& line, int failedStatus,
               const std::function<ProgramEnding(ProgramPieces&)>& run);

// The working directory's path, or "." when it cannot be told.
std::string WorkingDirectory();

}  // namespace minutary
