#pragma once
// The end of the program: the line is given back and the visit unwinds to the top of the program,
// which returns the exit status from main. Several visits can therefore run in one test process.
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

// Exit statuses of the door. The host only cares that the door ended; a failed run still says so.
inline constexpr int kExitVisitDone = 0;   // the visit ended, however the caller left
inline constexpr int kExitFailedRun = 1;   // the error trap (or a program stop) ended the run
inline constexpr int kExitUsage = 2;       // the command line could not be read
inline constexpr int kExitTrapFailed = 3;  // the error trap itself failed (MINUTARY.ERR not written)

// Thrown by ProgramEnd and caught only at the top of the visit. Deliberately not a std::exception, so
// that no handler for failures can take it by mistake.
struct VisitEnded {
  int exitStatus = kExitVisitDone;
};

// Closes the serial port when one is open (carrier mode 0 first, so that closing raises nothing) and
// ends the visit with `exitStatus`. Never returns.
[[noreturn]] void ProgramEnd(Visit& visit, int exitStatus);

// A plain message outside the door's screens (a program stop, a failing error trap): written on the
// local screen, or on standard error when the door has no local screen. Never throws.
void ShowPlainMessage(Visit& visit, std::string_view message);

}  // namespace minutary
