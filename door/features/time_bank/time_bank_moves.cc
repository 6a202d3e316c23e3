// The Time Bank's two moves as data for the one flow (time_bank_move.cc): their texts, their
// screens' differences and their limits.
#include "door/features/time_bank/time_bank_moves.h"

#include <string>

#include "common/text/numbers.h"
#include "door/core/goodbye.h"
#include "door/core/menu_choice.h"
#include "door/features/time_bank/time_bank_move.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

constexpr const char* kNotThatMuchTime = "                  You Dont have that much time!!";
// Chosen by the balance the deposit would lead to, not by the deposit's size: with a maximum of
// 100 and 96 minutes banked, a deposit of 5 already gets this text.
constexpr const char* kOverMaximumBalance =
    "That deposit will cause you to exceed the maximum deposit set by the Sysop.";
constexpr const char* kNotThatMuchInTheBank = "              You Dont have that much time in the bank!!";
constexpr const char* kOverDailyWithdrawal =
    "That withdrawal will exceed the maximum daily withdrawal set the by the sysop.";
constexpr const char* kPlainRule = "========================";

// Deposit.

void DrawPlainDepositScreen(Visit& visit) {
  const UserRecord& record = visit.userRecord;
  PrintColouredLine(visit, "        Last On: " + record.lastOnDate, PrintWhite);
  PrintColouredLine(visit, "      Time Left:" + MinutesLeft(visit), PrintWhite);
  PrintColouredLine(visit, "   Bank Balance:" + NumberText(record.bankBalance), PrintWhite);
  PrintColouredLine(visit, "Maximum Balance: " + NumberText(visit.permissions.maxBalance), PrintWhite);
}

std::string MaximumBalanceText(const Visit& visit) {
  return NumberText(visit.permissions.maxBalance);
}

// Both tests are strict, so an amount that just reaches a limit passes: with a maximum of 100 and
// 80 minutes stored, 20 is accepted and 21 refused. The time left is tested first, so its text
// wins when both limits are broken.
std::string DepositRefusal(Visit& visit, const UserRecord& stored, double amount) {
  if (amount > WholeMinutesLeft(visit)) return kNotThatMuchTime;
  if (amount + stored.bankBalance > visit.permissions.maxBalance) return kOverMaximumBalance;
  return "";
}

// Checks nothing itself: MakeMove calls it only after DepositRefusal has let the amount through.
// Taking the deposit off withdrawnToday gives that much more room under the daily maximum, and the
// field may go below zero: 0 becomes -20 after a deposit of 20.
void Deposit(UserRecord& record, double amount) {
  record.withdrawnToday = ToInt16(record.withdrawnToday - WholePart(amount));
  record.bankBalance = ToInt16(record.bankBalance + amount);
}

void ShowPlainDepositReceipt(Visit& visit, const std::string&) {
  PrintColouredLine(visit, "Your Balance is now" + NumberText(visit.userRecord.bankBalance) + " minutes.",
                    PrintWhite);
  PrintColouredLine(visit, "You have " + MinutesLeft(visit) + " minutes left.", PrintWhite);
}

// After a deposit: the offer to log off at once where callers may, else a pause for graphic callers.
void PauseAfterDeposit(Visit& visit) {
  if (LogOffAllowed(visit)) {
    PrintPiece(visit, "Press [", PrintRed);
    PrintPiece(visit, "G", PrintYellow);
    PrintPiece(visit, "] To Log Off Now or [", PrintRed);
    PrintPiece(visit, "Any Other Key", PrintYellow);
    PrintPiece(visit, "] to return to the Time Bank Menu.", PrintRed);
    // RunBankMenu puts its own key list in allowedKeys. It is emptied before GetKey because this
    // prompt offers any key, not just the menu's.
    visit.allowedKeys.clear();
    // Goodbye returns when the caller declines; the flow then goes on to the bank menu, as after
    // any other key.
    if (GetKey(visit) == "G") Goodbye(visit);
  } else if (visit.graphicMenus) {
    // The indent is printed here, and kDeposit's receiptBlanks is 0, because the log-off prompt in
    // the other branch starts at the left edge.
    PrintPiece(visit, std::string(20, ' '), PrintWhite);
    PressAnyKey(visit);
  }
}

// Withdrawal.

// What the caller may still withdraw today, as shown: above the daily maximum when deposits have
// outweighed withdrawals.
std::string StillAllowedText(const Visit& visit) {
  // With a maximum of 60, a withdrawnToday of 45 shows 15, and one of -20 shows 80.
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

// The balance is tested first, so its text wins when both limits are broken. A negative
// withdrawnToday widens the daily limit: with a maximum of 60 and -20 stored, 80 leaves 0 and
// passes, while 81 leaves -1 and is refused.
std::string WithdrawalRefusal(Visit& visit, const UserRecord& stored, double amount) {
  if (amount > stored.bankBalance) return kNotThatMuchInTheBank;
  if (visit.permissions.maxDailyWithdrawal - static_cast<double>(stored.withdrawnToday) - amount < 0)
    return kOverDailyWithdrawal;
  return "";
}

void Withdraw(UserRecord& record, double amount) {
  record.bankBalance = ToInt16(record.bankBalance - amount);
  record.withdrawnToday = ToInt16(record.withdrawnToday + amount);
}

void ShowPlainWithdrawalReceipt(Visit& visit, const std::string& typed) {
  PrintColouredLine(visit, "A withdrawal of " + typed + " minute(s) has been", PrintWhite);
  PrintColouredLine(visit, "made from your account. You now have " + MinutesLeft(visit), PrintWhite);
  PrintColouredLine(visit, "minutes left on the system.", PrintWhite);
}

// A withdrawal never offers the log-off.
void PauseAfterWithdrawal(Visit& visit) {
  PressAnyKey(visit);
}

// The fields must stay in the order BankMove declares them, as designated initializers require. A
// function left out would be a null pointer, which RunBankMove and its helpers call without a
// test. The sign of intoBank has to agree with what `change` does to the balance.
const BankMove kDeposit{
    .drawPlainScreen = DrawPlainDepositScreen,
    .boxGap = "",
    .boxTitle = "  Deposit Time ",
    .boxInner = 12,
    .limitLabel = "Maximum Balance:",
    .limitText = MaximumBalanceText,
    .lastOnLead = "                           Last On: ",
    .prompt = {{"Enter The Amount of Your Deposit > ", PrintWhite}},
    .refusal = DepositRefusal,
    .change = Deposit,
    .intoBank = 1,
    .logVerb = "made a deposit of",
    .showPlainReceipt = ShowPlainDepositReceipt,
    .receiptTitle = "                               Deposit Receipt",
    .receiptLead = "             A deposit of ",
    .receiptTail = " minutes has been made to your account.",
    .receiptBlanks = 0,
    .afterReceipt = PauseAfterDeposit,
};

// With intoBank at -1, a withdrawal of 30 adds -30 to the bank total and +30 to the time left,
// while Withdraw takes 30 off the balance.
const BankMove kWithdrawal{
    .drawPlainScreen = DrawPlainWithdrawalScreen,
    .boxGap = " ",
    .boxTitle = " Withdraw Time ",
    .boxInner = 13,
    .limitLabel = "Max. Withdrawal:",
    .limitText = StillAllowedText,
    .lastOnLead = "                          Last On: ",
    .prompt = {{"Enter The Amount of Your Withdrawal > ", PrintRed}, {"", PrintWhite}},
    .refusal = WithdrawalRefusal,
    .change = Withdraw,
    .intoBank = -1,
    .logVerb = "made a withdrawal of",
    .showPlainReceipt = ShowPlainWithdrawalReceipt,
    .receiptTitle = "                               Withdrawal Receipt",
    .receiptLead = "           A withdrawal of ",
    .receiptTail = " minutes has been made from your account.",
    .receiptBlanks = 23,
    .afterReceipt = PauseAfterWithdrawal,
};

}  // namespace

Screen RunDeposit(Visit& visit) {
  return RunBankMove(visit, kDeposit);
}

Screen RunWithdrawal(Visit& visit) {
  return RunBankMove(visit, kWithdrawal);
}

}  // namespace minutary
