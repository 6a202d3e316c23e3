#pragma once
// The Time Bank: the caller's minutes moved between the visit and the balance in the caller's record.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs `screen`: the Time Bank menu (Screen::kTimeBank), a deposit (kDeposit) or a withdrawal
// (kWithdrawal); returns the screen that comes next.
Screen RunTimeBank(Visit& visit, Screen screen);

}  // namespace minutary
