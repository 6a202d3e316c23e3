#pragma once
// The Time Bank's help screen.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// The bank's section of TIME.HLP and the caller's two limits; ends in the bank menu.
Screen RunBankHelp(Visit& visit);

}  // namespace minutary
