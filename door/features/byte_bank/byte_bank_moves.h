#pragma once
// The byte bank's two transactions, one flow with their texts and limits as data: today's files
// and kilobytes into the bank (deposit) or back into today's allowance (withdrawal).
#include "door/core/visit.h"

namespace minutary {

// Each returns to the bank menu when done; an amount that the record as stored now no longer allows
// is refused with its limit and the transaction starts again.
void ByteBankDeposit(Visit& visit);
void ByteBankWithdrawal(Visit& visit);

}  // namespace minutary
