#pragma once
// The Time Bank's two moves between the visit's minutes and the caller's balance.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// A deposit: asked again after a refusal; ends in the bank menu.
Screen RunDeposit(Visit& visit);
// A withdrawal: asked again after a refusal; ends in the bank menu.
Screen RunWithdrawal(Visit& visit);

}  // namespace minutary
