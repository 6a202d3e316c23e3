#include "door/features/time_bank/time_bank_move.h"

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/visit_log.h"
#include "door/features/time_bank/time_bank_screen_parts.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

void DrawGraphicScreen(Visit& visit, const BankMove& move) {
  PrintBankTitleBox(visit, move.boxGap, move.boxTitle, move.boxInner);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  PrintPiece(visit, "      Time Left: ", PrintRed);
  PrintPiece(visit, MinutesLeft(visit), PrintYellow);
  PrintPiece(visit, " Minutes                      Your Balance:", PrintRed);
  PrintPiece(visit, NumberText(visit.userRecord.bankBalance), PrintYellow);
  PrintColouredLine(visit, " Minutes", PrintRed);
  PrintLine(visit);
  PrintPiece(visit, std::string(move.limitLabel), PrintRed);
  PrintPiece(visit, move.limitText(visit), PrintYellow);
  PrintPiece(visit, " Minutes", PrintRed);
  PrintPiece(visit, std::string(move.lastOnLead), PrintRed);
  PrintColouredLine(visit, visit.userRecord.lastOnDate, PrintYellow);
  PrintLine(visit);
  PrintDoubleRule(visit);
  PrintLine(visit);
  PrintPiece(visit, std::string(13, ' '), PrintWhite);
}

// Judges `amount` on the caller's record as stored now and, when no limit refuses it, makes the
// move. The record and then the bank total are held before the first write, so that the two are
// written one straight after the other: a stop while waiting changes neither. Nothing here reads
// from or sends to the line, so a caller who hangs up finds the move either not begun or wholly
// made. Returns the refusal, or "" when the move was made.
std::string MakeMove(Visit& visit, const BankMove& move, double amount) {
  HeldUserRecord held = LockCallerRecord(visit);
  HeldMasterItems total = visit.masterFile.value().LockMasterItems(kMasterBankTotal);
  UserRecord& record = RefreshCallerRecord(visit, held);
  std::string refusal = move.refusal(visit, record, amount);
  if (!refusal.empty()) return refusal;
  move.change(record, amount);
  WriteCallerRecord(visit, held);
  total.AddToMasterItem(kMasterBankTotal, move.intoBank * amount, visit.masterItems);
  AdjustTimeLeft(visit, ToInt16(-move.intoBank * amount));
  return "";
}

void ShowReceipt(Visit& visit, const BankMove& move, const std::string& typed) {
  if (!visit.graphicMenus) {
    move.showPlainReceipt(visit, typed);
    return;
  }
  PrintColouredLine(visit, DoubleRule(), PrintRed);
  PrintColouredLine(visit, std::string(move.receiptTitle), PrintWhite);
  PrintPiece(visit, std::string(move.receiptLead), PrintYellow);
  PrintPiece(visit, typed, PrintRed);
  PrintColouredLine(visit, std::string(move.receiptTail), PrintYellow);
  PrintPiece(visit, "      Your balance is now", PrintYellow);
  PrintPiece(visit, NumberText(visit.userRecord.bankBalance), PrintRed);
  PrintPiece(visit, " minutes ", PrintYellow);
  PrintPiece(visit, "with ", PrintYellow);
  PrintPiece(visit, MinutesLeft(visit), PrintRed);
  PrintColouredLine(visit, " minutes left on the system.", PrintYellow);
  PrintColouredLine(visit, DoubleRule(), PrintRed);
  if (move.receiptBlanks > 0) PrintPiece(visit, std::string(move.receiptBlanks, ' '), PrintWhite);
}

}  // namespace

Screen RunBankMove(Visit& visit, const BankMove& move) {
  for (;;) {
    NewScreen(visit);
    if (visit.graphicMenus) {
      DrawGraphicScreen(visit, move);
    } else {
      move.drawPlainScreen(visit);
    }
    visit.outputState = OutputState::kPrompt;
    for (const auto& [text, print] : move.prompt) PrintPiece(visit, std::string(text), print);
    const std::string typed = GetLine(visit);
    PrintLine(visit);
    const double amount = ParseNumber(typed);
    if (!(amount > 0)) return Screen::kTimeBank;
    const std::string refusal = MakeMove(visit, move, amount);
    if (!refusal.empty()) {
      ShowRefusal(visit, refusal);
      continue;
    }
    AppendVisitLog(visit,
                   VisitLogLead(visit) + " " + std::string(move.logVerb) + " " + typed + " minute(s).");
    ShowReceipt(visit, move, typed);
    move.afterReceipt(visit);
    return Screen::kTimeBank;
  }
}

}  // namespace minutary
