// A Time Bank deposit: minutes of the visit's time left into the caller's bank balance.
#include <string>

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/goodbye.h"
#include "door/core/menu_choice.h"
#include "door/core/visit_log.h"
#include "door/features/time_bank/time_bank_moves.h"
#include "door/features/time_bank/time_bank_screen_parts.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kNotThatMuchTime = "                  You Dont have that much time!!";
constexpr const char* kOverMaximumBalance =
    "That deposit will cause you to exceed the maximum deposit set by the Sysop.";

// The screen for callers without graphic menus. Like the graphic one it reads the record and
// limits afresh at each call, so a redraw after a refusal shows current figures.
void DrawPlainDepositScreen(Visit& visit) {
  const UserRecord& record = visit.userRecord;
  PrintColouredLine(visit, "        Last On: " + record.lastOnDate, PrintWhite);
  PrintColouredLine(visit, "      Time Left:" + MinutesLeft(visit), PrintWhite);
  PrintColouredLine(visit, "   Bank Balance:" + NumberText(record.bankBalance), PrintWhite);
  PrintColouredLine(visit, "Maximum Balance: " + NumberText(visit.permissions.maxBalance), PrintWhite);
}

void DrawGraphicDepositScreen(Visit& visit) {
  const UserRecord& record = visit.userRecord;
  PrintBankTitleBox(visit, "", "  Deposit Time ", 12);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  PrintPiece(visit, "      Time Left: ", PrintRed);
  PrintPiece(visit, MinutesLeft(visit), PrintYellow);
  PrintPiece(visit, " Minutes                      Your Balance:", PrintRed);
  PrintPiece(visit, NumberText(record.bankBalance), PrintYellow);
  PrintColouredLine(visit, " Minutes", PrintRed);
  PrintLine(visit);
  PrintPiece(visit, "Maximum Balance:", PrintRed);
  PrintPiece(visit, NumberText(visit.permissions.maxBalance), PrintYellow);
  PrintPiece(visit, " Minutes", PrintRed);
  PrintPiece(visit, "                           Last On: ", PrintRed);
  PrintColouredLine(visit, record.lastOnDate, PrintYellow);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  // The line is left open after these 13 blanks, so that the amount prompt RunDeposit prints next
  // stands indented on it.
  PrintPiece(visit, std::string(13, ' '), PrintWhite);
}

// The refusal of `amount`, or "" when the deposit can be made.
std::string DepositRefusal(Visit& visit, double amount) {
  // Both limits may be reached exactly. With 30 minutes left a deposit of 30 passes this test;
  // with a balance of 80 and a maximum of 100, 20 passes the next one and 21 is refused. When both
  // fail, the caller is told about the time.
  if (amount > WholeMinutesLeft(visit)) return kNotThatMuchTime;
  if (amount + visit.userRecord.bankBalance > visit.permissions.maxBalance) return kOverMaximumBalance;
  return "";
}

// Moves the minutes and stores the record. Nothing here reads from or sends to the line, so a
// caller who hangs up finds the deposit either not begun or wholly made.
void MakeDeposit(Visit& visit, double amount, const std::string& typed) {
  // The bank's total is raised by the same amount as the caller's balance, with its item locked
  // for the addition.
  visit.masterFile.value()
      .LockMasterItems(kMasterBankTotal)
      .AddToMasterItem(kMasterBankTotal, amount, visit.masterItems);
  // The amount is negated because the minutes leave the visit as they enter the bank.
  AdjustTimeLeft(visit, ToInt16(-amount));
  UserRecord& record = visit.userRecord;
  // A deposit offsets what was withdrawn earlier today: after 20 minutes withdrawn, a deposit of
  // 15 leaves 5. Only whole minutes count, and a deposit larger than the withdrawals takes the
  // figure below zero.
  record.withdrawnToday = ToInt16(record.withdrawnToday - WholePart(amount));
  record.bankBalance = ToInt16(record.bankBalance + amount);
  // Both fields are changed before this one save, so the stored record gets the new balance and
  // the new withdrawal figure together. The log line comes last and is reached only if the save
  // does not throw.
  SaveCallerRecord(visit);
  AppendVisitLog(visit, VisitLogLead(visit) + " made a deposit of " + typed + " minute(s).");
}

void ShowDepositReceipt(Visit& visit, const std::string& typed) {
  // The balance is read from the record, so MakeDeposit must have run first for the receipt to
  // show the new figure.
  const std::string balance = NumberText(visit.userRecord.bankBalance);
  if (!visit.graphicMenus) {
    PrintColouredLine(visit, "Your Balance is now" + balance + " minutes.", PrintWhite);
    PrintColouredLine(visit, "You have " + MinutesLeft(visit) + " minutes left.", PrintWhite);
    return;
  }
  PrintColouredLine(visit, DoubleRule(), PrintRed);
  PrintColouredLine(visit, "                               Deposit Receipt", PrintWhite);
  PrintPiece(visit, "             A deposit of ", PrintYellow);
  PrintPiece(visit, typed, PrintRed);
  PrintColouredLine(visit, " minutes has been made to your account.", PrintYellow);
  PrintPiece(visit, "      Your balance is now", PrintYellow);
  PrintPiece(visit, balance, PrintRed);
  PrintPiece(visit, " minutes ", PrintYellow);
  PrintPiece(visit, "with ", PrintYellow);
  PrintPiece(visit, MinutesLeft(visit), PrintRed);
  PrintColouredLine(visit, " minutes left on the system.", PrintYellow);
  PrintColouredLine(visit, DoubleRule(), PrintRed);
}

// After a deposit: the offer to log off at once where callers may, else a pause for graphic callers.
void PauseAfterDeposit(Visit& visit) {
  if (LogOffAllowed(visit)) {
    PrintPiece(visit, "Press [", PrintRed);
    PrintPiece(visit, "G", PrintYellow);
    PrintPiece(visit, "] To Log Off Now or [", PrintRed);
    PrintPiece(visit, "Any Other Key", PrintYellow);
    PrintPiece(visit, "] to return to the Time Bank Menu.", PrintRed);
    // Emptied so that the keys allowed by an earlier prompt do not carry over to this one, which
    // offers any key.
    visit.allowedKeys.clear();
    GetKey(visit);
    // The key is taken from visit.answer, not from GetKey's return value. Anything but G falls
    // through, and RunDeposit then returns to the bank menu.
    if (visit.answer == "G") Goodbye(visit);
  } else if (visit.graphicMenus) {
    PrintPiece(visit, std::string(20, ' '), PrintWhite);
    PressAnyKey(visit);
  }
}

}  // namespace

// Draws the screen, asks for an amount and makes the deposit. Only a refusal repeats the loop; a
// deposit made or an amount not above zero leads back to the bank menu.
Screen RunDeposit(Visit& visit) {
  for (;;) {
    NewScreen(visit);
    if (visit.graphicMenus) {
      DrawGraphicDepositScreen(visit);
    } else {
      DrawPlainDepositScreen(visit);
    }
    visit.outputState = OutputState::kPrompt;
    PrintPiece(visit, "Enter The Amount of Your Deposit > ", PrintWhite);
    GetLine(visit);
    PrintLine(visit);
    // The text is kept as typed for the log and the receipt, while the checks and the sums use the
    // number worked out below.
    const std::string typed = visit.answer;
    const double amount = TypedAmount(visit);
    // Written as a negated comparison so that a value that is not a number also leaves here, along
    // with zero and negative amounts. Past this line the amount is above zero, so a deposit can't
    // work as a withdrawal.
    if (!(amount > 0)) return Screen::kTimeBank;
    const std::string refusal = DepositRefusal(visit, amount);
    if (!refusal.empty()) {
      ShowRefusal(visit, refusal);
      continue;
    }
    // The order matters: the receipt shows figures this call changes, and the pause may log the
    // caller off, so the deposit has to be stored by then.
    MakeDeposit(visit, amount, typed);
    ShowDepositReceipt(visit, typed);
    PauseAfterDeposit(visit);
    return Screen::kTimeBank;
  }
}

}  // namespace minutary
