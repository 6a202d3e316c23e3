#pragma once
// Time transfer: a caller gives minutes to another caller of the door.
// Needs from the visit: the user database (the other callers' records, each under its lock), the
// security profile's transfer permission and the bank total in MUMASTER.DAT (item 11).
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the transfer menu; returns the screen that comes next.
Screen RunTimeTransfer(Visit& visit);

}  // namespace minutary
