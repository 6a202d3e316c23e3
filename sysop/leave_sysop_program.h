#pragma once
// The ends of the sysop program. Each one closes the files and gives the caller's line back to the
// door, then unwinds to the top of the program (SysopProgramEnd), which returns from main.
#include "sysop/sysop_session.h"

namespace minutary {

// Exit statuses of the sysop program. The door only waits for it to end.
inline constexpr int kSysopExitDone = 0;
inline constexpr int kSysopExitFailed = 1;      // the error trap (or a program stop) ended the run
inline constexpr int kSysopExitUsage = 2;       // the command line could not be read
inline constexpr int kSysopExitTrapFailed = 3;  // the error trap itself failed

// Thrown by the ends and caught only at the top. Deliberately not a std::exception, so that no
// handler for failures can take it by mistake.
struct SysopProgramEnd {
  int exitStatus = kSysopExitDone;
};

// The normal end: for a caller's run (not "LOCAL") the caller's record is re-read and gets the end
// moment, rounded to a whole second, as its hand-over end moment, under the record's lock, so that
// every other field keeps what the editor or another node wrote meanwhile. Then the files are
// closed and the line given back. Never returns.
[[noreturn]] void LeaveSysopProgram(SysopSession& s);

// Closes the three files and, when the caller's line is in use, gives it back (carrier mode 0
// first, so that closing raises nothing); then ends with `exitStatus`. Never returns.
[[noreturn]] void EndSysopProgram(SysopSession& s, int exitStatus);

}  // namespace minutary
