#pragma once
// Time transfer: a caller gives minutes to another caller of the door.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the transfer menu; returns the screen that comes next.
Screen RunTimeTransfer(Visit& visit);

}  // namespace minutary
