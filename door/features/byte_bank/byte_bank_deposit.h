#pragma once
// A byte bank deposit: files and kilobytes of today's download allowance not used yet go into the
// caller's byte bank balances.
#include "door/core/visit.h"

namespace minutary {

// Shows the allowance and balances, asks for the files and then the kilobytes to deposit, and moves
// them. Returns to the bank menu. Throws HostFilesUnavailable.
void ByteBankDeposit(Visit& visit);

}  // namespace minutary
