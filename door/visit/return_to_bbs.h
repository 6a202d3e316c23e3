#pragma once
// Leaving the door: every way out of a visit whose caller is admitted ends here. The caller's record
// and the door's count of uses are saved, a caller almost out of time gets a 2-minute loan, the
// bulletin is refreshed, the new minutes left go back to the host in USERINFO.DAT, the caller sees the
// farewell, and the program ends.
#include <string>

#include "door/visit/visit.h"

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

// The exit of every menu, time-up, closing time, the ratio refusal, the inactivity kick-out and the
// line event's exit path. Ends the visit with exit status 0 (a failure on the way goes to the error
// trap). A visit whose record is not loaded goes straight to the program end. Never returns.
[[noreturn]] void ReturnToBbs(Visit& visit);

// Waits `seconds` on the visit's clock, blocking in the line's wait; whatever the caller types
// meanwhile is discarded, since nobody reads it any more. A line that has hung up ends the wait.
void PauseOnLine(Visit& visit, double seconds);

}  // namespace minutary
