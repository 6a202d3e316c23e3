#pragma once
// The checks every menu runs before it is drawn: the caller's time, and the hours in which the door is
// closed. Either ends the visit through ReturnToBbs.
#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kTimeLimitExceeded = "Time Limit Exceeded...";

// True when the door is closed at `now` for the closing window from `start` to `end` (seconds after
// midnight, both bounds inside the window). Both 0, or start equal to end, never closes; a start
// after the end runs over midnight.
bool DoorIsClosed(double start, double end, double now);

// Returns when the caller may go on. Minutes left 0 or less: "Time Limit Exceeded..." and
// ReturnToBbs. Inside the closing window: "This door closes from " + line 9 + " to " + line 10 + ". ",
// PressAnyKey and ReturnToBbs.
void PreMenuChecks(Visit& visit);

}  // namespace minutary
