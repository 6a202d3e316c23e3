#pragma once
// How long the door waits for a caller who takes no more output (stopped reading, a stalled link)
// before it treats the line as lost.
#include "door/terminal/terminal.h"

namespace minutary {

// Even at the visit end a send gets this long, so that the goodbye can still go out on a slow line.
inline constexpr double kLeastSendWaitSeconds = 5;

// The inactivity limit, or the seconds to the visit end when that comes sooner; never less than
// kLeastSendWaitSeconds.
double SendWaitSeconds(const Terminal& t);

}  // namespace minutary
