// Picking the receiver of a transfer: a search by part of the name, each match offered in turn.
#include <optional>
#include <string>

#include "common/data/user_record.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/features/transfer/transfer_screens.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kUserNotFound = "Sorry - User not found in this door's database.";

// The first record after the caller's own and the deleted ones whose name contains `part`, offered
// one after another; the record the caller confirms, or none.
std::optional<std::pair<int64_t, std::string>> FindReceiver(Visit& visit, const std::string& part) {
  std::optional<std::pair<int64_t, std::string>> confirmed;
  visit.userDatabase.value().ScanUserRecords([&](int64_t number, const UserRecord& record) {
    if (number == visit.callerRecordNumber || IsDeletedRecord(record)) return true;
    const std::string name = FixedText(record.name, kUserNameWidth);
    if (UpperAscii(name).find(part) == std::string::npos) return true;
    PrintColouredLine(visit, name, PrintYellow);
    visit.allowedKeys = "YN";
    visit.messageLine = "Is this the correct user [Y/N]";
    PrintWhite(visit);
    if (GetKey(visit) != "Y") return true;
    confirmed.emplace(number, name);
    return false;
  });
  return confirmed;
}

// The checks of a confirmed receiver: another security level without the cross-level permission,
// or the caller's own name, clear the selection again.
void CheckReceiver(Visit& visit, int64_t number) {
  const UserRecord receiver = visit.userDatabase.value().ReadUserRecord(number);
  const std::string& callerLevel = visit.drop.Line(drop_line::kSecurityLevel);
  if (TrimTrailingBlanks(receiver.securityLevel) != callerLevel && !visit.permissions.crossLevelTransfer) {
    PrintColouredLine(visit, "I'm sorry, you can only transfer time to users with your same security level.",
                      PrintRed);
    visit.messageLine = "That user has a different security level than you.  User not selected.";
    PrintLine(visit);
    PressAnyKey(visit);
    visit.transfer.Clear();
  } else if (TrimTrailingBlanks(visit.transfer.selectedName) == TrimTrailingBlanks(visit.userRecord.name)) {
    PrintColouredLine(visit, "If you wish to transfer time to yourself, please use the Time Bank.", PrintRed);
    visit.messageLine = "User Not selected....";
    PrintLine(visit);
    visit.transfer.Clear();
    PressAnyKey(visit);
  }
}

}  // namespace

void SelectReceiver(Visit& visit) {
  SaveCallerRecord(visit);
  NewScreen(visit);
  PrintPiece(visit, "Enter Part of the Users Name: ", PrintWhite);
  PrintPiece(visit, "", PrintYellow);
  const std::string part = GetLine(visit);
  PrintLine(visit);
  if (part.empty()) return;

  const auto found = FindReceiver(visit, part);
  if (!found) {
    visit.messageLine = kUserNotFound;
    PrintLine(visit);
    PressAnyKey(visit);
    return;
  }
  visit.transfer.selectedRecord = found->first;
  visit.transfer.selectedName = found->second;
  CheckReceiver(visit, found->first);
}

}  // namespace minutary
