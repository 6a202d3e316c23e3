#pragma once
// The Byte/Download bank: part of the caller's daily download allowance banked against the host's
// user file.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the byte bank menu; returns the screen that comes next.
Screen RunByteBank(Visit& visit);

}  // namespace minutary
