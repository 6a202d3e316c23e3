#pragma once
// The sysop program as a child process: started without a shell and waited for in poll(), while the
// door keeps watching its stop signals and the caller's line. A stop or a hang-up ends the sysop
// program as a hang-up ends it (SIGTERM: it writes the caller's time back), then the wait.
#include <string>
#include <vector>

namespace minutary {

struct SysopProcessRequest {
  std::string directory;               // the working directory it runs in
  std::string program;                 // the file to run
  std::vector<std::string> arguments;  // after the program's name, each passed as it is
  int stopFd = -1;                     // readable once the door is to stop (StopSignals); -1: none
  int hangUpFd = -1;                   // the caller's line, watched only for its hang-up; -1: none
};

struct SysopProcessResult {
  enum class Outcome {
    kEnded,       // it ran and ended by itself
    kNotStarted,  // it could not be started: `startError`
    kStopped,     // the door was stopped or the line hung up meanwhile, and the program was ended
  };
  Outcome outcome = Outcome::kEnded;
  int startError = 0;   // errno of the failed start
  bool exited = false;  // ended with `exitCode` (else by `signal`)
  int exitCode = 0;
  int signal = 0;
};

// How long a program told to end (SIGTERM) may take to write the caller's time back before it is
// killed.
inline constexpr int kSysopStopGraceMs = 1500;

// Runs the program and waits for it. The child gets the signal dispositions the door found at
// start (the door's stop handlers do not survive the exec); nothing in the arguments is seen by a
// shell.
SysopProcessResult RunSysopProcess(const SysopProcessRequest& request);

}  // namespace minutary
