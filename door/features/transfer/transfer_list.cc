// The list of the door's users with their bank balances, twenty records to a page.
#include <string>

#include "common/data/user_record.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/core/caller_record.h"
#include "door/features/transfer/transfer_screens.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Prints one row for each undeleted user record during a single scan of the database, where the
// callback's result decides whether the scan goes on. The output state carries the caller's stop
// from the printing calls to the callback, and it is set back to normal before the closing prompt.
constexpr int64_t kRecordsPerPage = 20;
constexpr size_t kNameColumn = 26;

void PrintListHeader(Visit& visit) {
  if (visit.graphicMenus) {
    PrintPiece(visit, "=====================Press [", PrintYellow);
    PrintPiece(visit, "Space Bar", PrintRed);
    PrintColouredLine(visit, "] to Abort=====================", PrintYellow);
  } else {
    PrintColouredLine(visit, "===Press [Space Bar] to Abort===", PrintWhite);
  }
}

void PrintUserRow(Visit& visit, const UserRecord& record) {
  std::string name(TrimTrailingBlanks(record.name));
  // Padding before cutting gives 26 characters for a name of any length: "ANN" gets 23 dots, and a
  // longer name loses its end.
  name.append(kNameColumn, '.');
  name.resize(kNameColumn);
  name += ' ';
  const std::string balance = NumberText(record.bankBalance);
  if (!visit.graphicMenus) {
    PrintColouredLine(visit, name + " Bal:" + balance, PrintWhite);
    return;
  }
  PrintPiece(visit, name, PrintRed);
  PrintPiece(visit, "Last Used: ", PrintYellow);
  PrintPiece(visit, FixedText(record.lastOnDate, kLastOnDateWidth), PrintRed);
  PrintPiece(visit, " Bank Balance:", PrintYellow);
  PrintColouredLine(visit, balance, PrintRed);
}

}  // namespace

void ListDoorUsers(Visit& visit) {
  SaveCallerRecord(visit);
  NewScreen(visit);
  // Only the space bar stops the list; the menu's keys are not watched for here.
  visit.allowedKeys.clear();
  PrintListHeader(visit);
  visit.userDatabase.value().ScanUserRecords([&](int64_t number, const UserRecord& record) {
    if (!IsDeletedRecord(record)) PrintUserRow(visit, record);
    // Tested before the page prompt, because PressAnyKey sets the state to normal and the stop
    // would be lost.
    if (visit.outputState == OutputState::kStopped) return false;
    // Pages go by record number, not by rows printed: with two deleted records among 21 to 40,
    // that page has 18 rows.
    if (number % kRecordsPerPage == 0) {
      PressAnyKey(visit);
      NewScreen(visit);
      PrintListHeader(visit);
    }
    return true;
  });
  // Left at kStopped, PressAnyKey would print an extra line end first.
  visit.outputState = OutputState::kNormal;
  PrintLine(visit);
  PressAnyKey(visit);
}

}  // namespace minutary
