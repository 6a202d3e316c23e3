#pragma once
// The Byte/Download bank: part of the caller's daily download allowance banked against the host's
// user file.
// Needs from the visit: the drop file's host files (common/host), the caller's record, the
// configuration's byte bank lines and the banked totals in MUMASTER.DAT.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the byte bank menu; returns the screen that comes next.
Screen RunByteBank(Visit& visit);

}  // namespace minutary
