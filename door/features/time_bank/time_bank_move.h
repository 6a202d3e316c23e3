#pragma once
// The one flow of the Time Bank's two moves (deposit and withdrawal): the screen, the amount, the
// limits judged on the caller's record as stored now, the move, the receipt. What differs between
// the two is data: a BankMove.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/user_record.h"
#include "door/core/screen.h"
#include "door/core/visit.h"
#include "door/terminal/print_helpers.h"

namespace minutary {

struct BankMove {
  // The plain screen, drawn from the visit's copy of the record.
  void (*drawPlainScreen)(Visit& visit);
  // The graphic screen: the title box, and the row of the limit beside the last-on date.
  std::string_view boxGap;
  std::string_view boxTitle;
  size_t boxInner;
  std::string_view limitLabel;
  std::string (*limitText)(const Visit& visit);
  std::string_view lastOnLead;
  // The amount prompt, piece by piece.
  std::vector<std::pair<std::string_view, ColourPrinter>> prompt;
  // The refusal of `amount` judged on `stored` (the caller's record as stored now, with the visit's
  // unsaved changes), or "" when the move can be made.
  std::string (*refusal)(Visit& visit, const UserRecord& stored, double amount);
  // The move on the record; the minutes go into the bank (+1) or out of it (-1).
  void (*change)(UserRecord& record, double amount);
  int intoBank;
  std::string_view logVerb;
  // The receipt: the plain one, and the graphic one's title and the two pieces around the amount.
  void (*showPlainReceipt)(Visit& visit, const std::string& typed);
  std::string_view receiptTitle;
  std::string_view receiptLead;
  std::string_view receiptTail;
  size_t receiptBlanks;
  // What follows the receipt, before the bank menu.
  void (*afterReceipt)(Visit& visit);
};

// Runs `move` until it is made or left: asked again after a refusal; ends in the bank menu.
Screen RunBankMove(Visit& visit, const BankMove& move);

}  // namespace minutary
