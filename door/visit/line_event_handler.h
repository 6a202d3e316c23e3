#pragma once
// What the door does when a line event interrupts it: a lost carrier or a log-off leaves along the
// exit path, inactivity throws the caller out. Since the event unwinds the step that raised it, the
// handler always ends the visit.
#include "door/core/visit.h"
#include "door/terminal/line_event.h"

namespace minutary {

inline constexpr const char* kInactivityMessage = "No Activity for 5 minutes!!";

// Never returns.
[[noreturn]] void LineEventHandler(Visit& visit, const LineEvent& event);

}  // namespace minutary
