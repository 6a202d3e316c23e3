#pragma once
// The Time Bank: the caller's minutes moved between the visit and the balance in the caller's record.
// Needs from the visit: the caller's record and its lock, the security profile's bank limits, the
// bank total in MUMASTER.DAT (item 11) and the bank's section of TIME.HLP.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs `screen`: the Time Bank menu (Screen::kTimeBank), a deposit (kDeposit) or a withdrawal
// (kWithdrawal); returns the screen that comes next.
Screen RunTimeBank(Visit& visit, Screen screen);

}  // namespace minutary
