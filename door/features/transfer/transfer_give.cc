// Giving minutes of the caller's time left to the selected receiver's bank balance.
#include <cmath>
#include <string>

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/config/permissions.h"
#include "door/config/security_profile.h"
#include "door/core/visit_log.h"
#include "door/features/transfer/transfer_screens.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// The receiver's maximum balance: the override, or the limit of the profile named by the receiver's
// stored security level (the first profile when none is).
double ReceiverMaximumBalance(Visit& visit, const UserRecord& receiver) {
  visit.currentFileName = kProfileFileName;
  const SecurityProfile profile =
      LookUpSecurityProfile(visit.doorDirectory, receiver.securityLevel, LevelComparison::kTransfer);
  visit.currentFileName = kUserDatabaseFileName;
  return ResolveBankLimit(profile.maxBalance, receiver.overrides.maxBalance);
}

std::string ReceiverName(const UserRecord& receiver) {
  return std::string(TrimTrailingBlanks(receiver.name));
}

// What one answer to the amount question came to.
enum class Answer { kLeave, kAskAgain, kGiven };

// Checks `amount` against the giver's minutes and against the receiver's room, read afresh, and
// gives it when both allow. The receiver's record is re-read, checked and written under its lock, so
// that minutes another node gives the receiver at the same moment count against the room too; the
// giver's minutes and the bank total follow at once, with nothing sent to the line in between.
Answer OfferAmount(Visit& visit, double amount, double maximum) {
  // An empty answer or 0 leaves the question, even for a receiver already above the maximum.
  if (!(amount > 0)) return Answer::kLeave;
  const bool enoughTime = !(amount > WholeMinutesLeft(visit));
  const bool whole = amount == std::floor(amount);
  UserDatabase& users = visit.userDatabase.value();
  bool fits = false;
  bool given = false;
  int16_t balance = 0;
  {
    // The record, then the bank total: both held before the first write, so that the two are written
    // one straight after the other.
    HeldUserRecord held = users.LockUserRecord(visit.transfer.selectedRecord);
    HeldMasterItems total = visit.masterFile.value().LockMasterItems(kMasterBankTotal);
    UserRecord receiver = held.ReadUserRecord();
    balance = receiver.bankBalance;
    fits = !(amount + balance > maximum);
    if (enoughTime && fits && whole) {
      receiver.bankBalance = ToInt16(balance + amount);
      held.WriteUserRecord(receiver);
      total.AddToMasterItem(kMasterBankTotal, amount, visit.masterItems);
      given = true;
    }
  }
  if (given) {
    AdjustTimeLeft(visit, ToInt16(-amount));
    return Answer::kGiven;
  }
  if (!enoughTime) {
    visit.messageLine =
        "You don't have that much time on hand! You only have " + MinutesLeft(visit) + " left.";
    PrintLine(visit);
  }
  if (!fits) {
    PrintColouredLine(visit, "That will cause him/her to exceed their maximum balance.", PrintRed);
    visit.messageLine = "Once again, the maximum transfer is " + NumberText(std::lround(maximum - balance));
    PrintLine(visit);
  }
  return Answer::kAskAgain;
}

}  // namespace

void GiveTime(Visit& visit) {
  NewScreen(visit);
  UserDatabase& users = visit.userDatabase.value();
  const UserRecord receiver = users.ReadUserRecord(visit.transfer.selectedRecord);
  visit.messageLine = "One Moment Please...Checking Limits...";
  PrintLine(visit);
  const double maximum = ReceiverMaximumBalance(visit, receiver);
  const std::string name = ReceiverName(receiver);

  PrintPiece(visit, "Transfer Time to ", PrintRed);
  PrintPiece(visit, name, PrintYellow);
  PrintPiece(visit, ".", PrintRed);
  PrintPiece(visit, "  Maximum transfer is", PrintRed);
  PrintPiece(visit, NumberText(std::lround(maximum - receiver.bankBalance)), PrintYellow);
  PrintColouredLine(visit, " minutes.", PrintRed);
  PrintColouredLine(visit,
                    "How Much time would you like to transfer to " +
                        std::string(TrimTrailingBlanks(visit.transfer.selectedName)) + "?",
                    PrintWhite);

  for (;;) {
    PrintPiece(visit, "Enter Time> ", PrintWhite);
    PrintPiece(visit, "", PrintYellow);
    const std::string typed = GetLine(visit);
    PrintLine(visit);
    const Answer answer = OfferAmount(visit, ParseNumber(typed), maximum);
    if (answer == Answer::kLeave) return;
    if (answer == Answer::kAskAgain) continue;
    AppendVisitLog(visit, VisitLogLead(visit) + " transfered " + typed + " minutes to " + name);
    PrintColouredLine(visit, "Time transfered! You have " + MinutesLeft(visit) + " minutes left.",
                      PrintWhite);
    PressAnyKey(visit);
    visit.transfer.Clear();
    return;
  }
}

}  // namespace minutary
