/*
 * Builds the pieces of a run, lends them to the given function and turns its ending into an exit
 * status. The pieces refer to objects local to RunProgram, so `run` must not keep them after it
 * returns.
 */
#include "common/program/program_run.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "common/serial/stop_signals.h"

namespace minutary {

int RunProgram(std::string_view programName, ConsoleBackend backend, const LineChoice& line, int failedStatus,
               const std::function<ProgramEnding(ProgramPieces&)>& run) {
  // Declared first and so destroyed last: the line watches this object's descriptor for as long as
  // it exists.
  StopSignals stop;
  std::unique_ptr<LocalConsole> console;
  try {
    console = MakeLocalConsole(backend);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%.*s: no local screen: %s\n", static_cast<int>(programName.size()),
                 programName.data(), failure.what());
    return failedStatus;
  }
  std::unique_ptr<Line> callerLine = MakeLine(line);
  callerLine->WatchStopDescriptor(stop.fd());
  SystemClock clock;
  ProgramPieces pieces{*callerLine, *console, clock, backend, WorkingDirectory(), stop.fd()};
  const ProgramEnding ending = run(pieces);
  // `pieces.console` refers to a destroyed object from here on.
  console.reset();
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.exitStatus;
}

std::string WorkingDirectory() {
  std::string path(4096, '\0');
  // getcwd also fails when the path and its closing zero need more than 4096 bytes.
  if (getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(path.find('\0'));
  return path;
}

}  // namespace minutary
