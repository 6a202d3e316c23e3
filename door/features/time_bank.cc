/*
 * Sends the visit to the deposit, the withdrawal or, for other values, the bank menu.
 */
#include "door/features/time_bank.h"

#include "door/features/time_bank_screens.h"

namespace minutary {

Screen RunTimeBank(Visit& visit, Screen screen) {
  switch (screen) {
    case Screen::kDeposit: return RunDeposit(visit);
    case Screen::kWithdrawal: return RunWithdrawal(visit);
    default: return RunBankMenu(visit);
  }
}

}  // namespace minutary
