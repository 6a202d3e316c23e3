#pragma once
// A byte bank withdrawal: banked files and kilobytes go back into today's download allowance.
#include "door/core/visit.h"

namespace minutary {

// Shows the allowance, balances and daily maximums, asks for the files and then the kilobytes to
// withdraw, and moves them. Returns to the bank menu. Throws HostFilesUnavailable.
void ByteBankWithdrawal(Visit& visit);

}  // namespace minutary
