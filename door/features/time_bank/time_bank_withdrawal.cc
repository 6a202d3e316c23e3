// A Time Bank withdrawal: minutes of the caller's bank balance into the visit's time left.
#include <string>

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/visit_log.h"
#include "door/features/time_bank/time_bank_moves.h"
#include "door/features/time_bank/time_bank_screen_parts.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kNotThatMuchInTheBank = "              You Dont have that much time in the bank!!";
constexpr const char* kOverDailyWithdrawal =
    "That withdrawal will exceed the maximum daily withdrawal set the by the sysop.";
constexpr const char* kPlainRule = "========================";

// What the caller may still withdraw today, as shown: above the daily maximum when deposits have
// outweighed withdrawals.
std::string StillAllowedText(const Visit& visit) {
  // With a maximum of 100, a withdrawnToday of 30 shows 70, and one of -15 shows 115.
  return RealText(static_cast<float>(visit.permissions.maxDailyWithdrawal) -
                  static_cast<float>(visit.userRecord.withdrawnToday));
}

void DrawPlainWithdrawalScreen(Visit& visit) {
  PrintColouredLine(visit, "    Withdraw Time", PrintWhite);
  PrintColouredLine(visit, kPlainRule, PrintWhite);
  PrintColouredLine(visit, "      Your Balance:" + NumberText(visit.userRecord.bankBalance), PrintWhite);
  PrintColouredLine(visit, "Maximum Withdrawal:" + StillAllowedText(visit), PrintWhite);
  PrintColouredLine(visit, "  Time Left on BBS:" + MinutesLeft(visit), PrintWhite);
  PrintColouredLine(visit, kPlainRule, PrintWhite);
}

// Ends with 13 blanks on an open row, so that the prompt RunWithdrawal prints next stands indented
// on that same row. The plain screen closes its last line instead, and the prompt then starts at
// the left edge.
void DrawGraphicWithdrawalScreen(Visit& visit) {
  PrintBankTitleBox(visit, " ", " Withdraw Time ", 13);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  PrintPiece(visit, "      Time Left: ", PrintRed);
  PrintPiece(visit, MinutesLeft(visit), PrintYellow);
  PrintPiece(visit, " Minutes                      Your Balance:", PrintRed);
  PrintPiece(visit, NumberText(visit.userRecord.bankBalance), PrintYellow);
  PrintColouredLine(visit, " Minutes", PrintRed);
  PrintLine(visit);
  PrintPiece(visit, "Max. Withdrawal:", PrintRed);
  PrintPiece(visit, StillAllowedText(visit), PrintYellow);
  PrintPiece(visit, " Minutes", PrintRed);
  PrintPiece(visit, "                          Last On: ", PrintRed);
  PrintColouredLine(visit, visit.userRecord.lastOnDate, PrintYellow);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  PrintPiece(visit, std::string(13, ' '), PrintWhite);
}

// The refusal of `amount`, or "" when the withdrawal can be made.
std::string WithdrawalRefusal(const Visit& visit, double amount) {
  const UserRecord& record = visit.userRecord;
  // Tested before the daily limit, so this text wins when both are broken: with 20 minutes banked
  // and 10 still allowed today, asking for 30 reports the bank balance.
  if (amount > record.bankBalance) return kNotThatMuchInTheBank;
  // Reaching the limit exactly is allowed: with a maximum of 60 and 45 withdrawn, 15 leaves 0 and
  // passes, while 16 leaves -1 and is refused. Fractions count, so 15.5 leaves -0.5 and is refused
  // too.
  if (visit.permissions.maxDailyWithdrawal - static_cast<double>(record.withdrawnToday) - amount < 0)
    return kOverDailyWithdrawal;
  return "";
}

// Moves the minutes and stores the record. Nothing here reads from or sends to the line, so a
// caller who hangs up finds the withdrawal either not begun or wholly made.
void MakeWithdrawal(Visit& visit, double amount, const std::string& typed) {
  // Positive here, since a withdrawal lengthens the visit; the bank total below takes the same
  // amount with a minus sign.
  AdjustTimeLeft(visit, ToInt16(amount));
  // The object LockMasterItems returns is a temporary, so it lasts only to the end of this
  // statement and is gone before the caller's record is saved.
  visit.masterFile.value()
      .LockMasterItems(kMasterBankTotal)
      .AddToMasterItem(kMasterBankTotal, -amount, visit.masterItems);
  // A reference, so the changes land in the visit's own record, from which the receipt and the
  // next screen read the balance.
  UserRecord& record = visit.userRecord;
  record.bankBalance = ToInt16(record.bankBalance - amount);
  record.withdrawnToday = ToInt16(record.withdrawnToday + amount);
  // Comes after both fields have changed, so that one save carries the new balance and the new
  // daily count together. From 100 banked and 10 withdrawn, a withdrawal of 30 saves 70 and 40.
  SaveCallerRecord(visit);
  AppendVisitLog(visit, VisitLogLead(visit) + " made a withdrawal of " + typed + " minute(s).");
}

// Must run after MakeWithdrawal: the balance and the minutes left are read from the visit, and
// only the amount is passed in, as the caller typed it.
void ShowWithdrawalReceipt(Visit& visit, const std::string& typed) {
  if (!visit.graphicMenus) {
    PrintColouredLine(visit, "A withdrawal of " + typed + " minute(s) has been", PrintWhite);
    PrintColouredLine(visit, "made from your account. You now have " + MinutesLeft(visit), PrintWhite);
    PrintColouredLine(visit, "minutes left on the system.", PrintWhite);
    return;
  }
  PrintColouredLine(visit, DoubleRule(), PrintRed);
  PrintColouredLine(visit, "                               Withdrawal Receipt", PrintWhite);
  PrintPiece(visit, "           A withdrawal of ", PrintYellow);
  PrintPiece(visit, typed, PrintRed);
  PrintColouredLine(visit, " minutes has been made from your account.", PrintYellow);
  PrintPiece(visit, "      Your balance is now", PrintYellow);
  PrintPiece(visit, NumberText(visit.userRecord.bankBalance), PrintRed);
  PrintPiece(visit, " minutes ", PrintYellow);
  PrintPiece(visit, "with ", PrintYellow);
  PrintPiece(visit, MinutesLeft(visit), PrintRed);
  PrintColouredLine(visit, " minutes left on the system.", PrintYellow);
  PrintColouredLine(visit, DoubleRule(), PrintRed);
  // Leaves the row open, so that PressAnyKey in RunWithdrawal follows the 23 blanks.
  PrintPiece(visit, std::string(23, ' '), PrintWhite);
}

}  // namespace

Screen RunWithdrawal(Visit& visit) {
  for (;;) {
    NewScreen(visit);
    if (visit.graphicMenus) {
      DrawGraphicWithdrawalScreen(visit);
    } else {
      DrawPlainWithdrawalScreen(visit);
    }
    visit.outputState = OutputState::kPrompt;
    PrintPiece(visit, "Enter The Amount of Your Withdrawal > ", PrintRed);
    PrintPiece(visit, "", PrintWhite);
    GetLine(visit);
    PrintLine(visit);
    // Copied out of the visit so that the log line and the receipt repeat the caller's own text,
    // whatever later happens to visit.answer.
    const std::string typed = visit.answer;
    const double amount = TypedAmount(visit);
    // Written as a negated test so that a NaN leaves too, along with zero and negative amounts.
    // This is also the way out for a caller who decides against a withdrawal.
    if (!(amount > 0)) return Screen::kTimeBank;
    const std::string refusal = WithdrawalRefusal(visit, amount);
    if (!refusal.empty()) {
      ShowRefusal(visit, refusal);
      // Nothing has been moved yet, so the screen is drawn afresh and the caller can type another
      // amount.
      continue;
    }
    MakeWithdrawal(visit, amount, typed);
    ShowWithdrawalReceipt(visit, typed);
    // A withdrawal never offers the log-off.
    PressAnyKey(visit);
    return Screen::kTimeBank;
  }
}

}  // namespace minutary
