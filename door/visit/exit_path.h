#pragma once
// The line event's way out, for a caller whose line dropped or who logged off through the door: the
// caller's record is saved, the line is given up so that nothing more is sent to it, and the visit
// leaves through ReturnToBbs on the local screen, still handing the minutes back to the host.
#include "door/visit/visit.h"

namespace minutary {

// Never returns: ends the visit through ReturnToBbs, or through the program end when no record is
// loaded.
[[noreturn]] void TakeExitPath(Visit& visit);

}  // namespace minutary
