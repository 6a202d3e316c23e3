#pragma once
// The top of a visit: start-up and the hand-over to admission inside the one place where every way
// out of the door arrives (the program end, a line event, a program stop, any failure).
#include <functional>

#include "door/core/visit.h"
#include "door/visit/options.h"

namespace minutary {

// Runs `steps` (normally start-up and the hand-over) for `visit`: a line event goes to the line event
// handler, a program stop shows its message locally and ends the program, every other failure goes to
// the error trap. Returns the exit status of the program end. A `steps` that returns ends the visit
// with status 0.
int RunVisit(Visit& visit, const std::function<void(Visit&)>& steps);

// RunVisit with start-up and the hand-over to admission.
int RunVisit(Visit& visit);

// The whole door for a command line already read: makes the line, the console, the clock and the
// visit in the working directory and runs it. Returns the exit status for main.
int RunDoor(const DoorOptions& options);

}  // namespace minutary
