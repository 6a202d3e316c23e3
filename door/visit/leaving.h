#pragma once
// Leaving the door: every way out of a visit whose caller is admitted ends here. The caller's record
// and the door's count of uses are saved, a caller almost out of time gets a 2-minute loan, the
// bulletin is refreshed, the new minutes left go back to the host in USERINFO.DAT, the caller sees the
// farewell, and the program ends.
#include <string>

#include "door/core/return_to_bbs.h"
#include "door/core/visit.h"

namespace minutary {

// Seconds a caller with less than 2 minutes left gets to log off properly.
inline constexpr double kLoanSeconds = 181;
// How long the loan's message stays before the farewell screen.
inline constexpr double kLoanPauseSeconds = 2;
// Configuration line 13 when the door keeps no bulletin.
inline constexpr const char* kNoBulletin = "NONE";

// The visit log's exit line: "      * " + the caller's name + " exited Minutary at HH:MM:SS with " +
// the minutes left + " mins.".
std::string ExitLogLine(Visit& visit);

// What ReturnToBbs leads to, for every menu's exit, time-up, closing time, the ratio refusal, the
// inactivity kick-out and the line event's exit path. Ends the visit with exit status 0 (a failure on
// the way goes to the error trap). A visit whose record is not loaded goes straight to the program
// end. Never returns.
[[noreturn]] void LeaveDoor(Visit& visit);

// The line event's way out, for a caller whose line dropped or who logged off through the door: the
// caller's record is saved, the line is given up so that nothing more is sent to it, and the visit
// leaves through LeaveDoor on the local screen, still handing the minutes back to the host. Never
// returns.
[[noreturn]] void TakeExitPath(Visit& visit);

}  // namespace minutary
