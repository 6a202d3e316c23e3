#pragma once
// Leaving the door, as every screen asks for it: the quit key of a menu, the goodbye, time up or
// closing time. The leaving itself (the loan, the record, the bulletin, the hand-back to the host)
// belongs to the visit's top, which sits above the features; a screen asks for it by unwinding there.
#include "door/core/visit.h"

namespace minutary {

// Thrown by ReturnToBbs and caught only at the top of the visit, which then leaves the door.
// Deliberately not a std::exception, so that no handler for failures can take it by mistake.
struct LeaveDoorRequest {};

// Ends the visit through the door's leaving. A visit whose record is not loaded goes straight to the
// program end. Never returns.
[[noreturn]] void ReturnToBbs(Visit& visit);

// Waits `seconds` on the visit's clock, blocking in the line's wait; whatever the caller types
// meanwhile is discarded, since nobody reads it any more. A line that has hung up ends the wait.
void PauseOnLine(Visit& visit, double seconds);

}  // namespace minutary
