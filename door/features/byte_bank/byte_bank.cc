#include "door/features/byte_bank/byte_bank.h"

#include "common/host/host_files.h"
#include "door/core/goodbye.h"
#include "door/core/help_sections.h"
#include "door/core/menu_choice.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/features/byte_bank/byte_bank_host.h"
#include "door/features/byte_bank/byte_bank_menu.h"
#include "door/features/byte_bank/byte_bank_moves.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kLocalModeRefusal = "ByteBank not available in Local Mode.";
constexpr const char* kNotAvailable = "The Byte/Download Bank is not available right now.";

// A new screen, the host values loaded when they are missing, and the menu; returns its keys.
std::string ShowMenu(Visit& visit) {
  NewScreen(visit);
  if (HostValuesMissing(visit)) {
    PrintColouredLine(visit, kOneMomentPlease, PrintWhite);
    LoadHostValues(visit);
    NewScreen(visit);
  }
  const std::string keys = ByteBankKeys(visit);
  visit.allowedKeys = keys;
  DrawByteBankMenu(visit, keys);
  PrintLine(visit);
  visit.outputState = OutputState::kPrompt;
  return keys;
}

void ShowByteBankHelp(Visit& visit) {
  ShowHelpSection(visit, kByteHelpMarker, kByteEndHelpMarker);
  PressAnyKey(visit);
  visit.answer.clear();
}

// The host's files are the host's business, but the caller keeps the visit: a short word, the
// reason in the visit log for the sysop, and the main menu.
void ReportUnavailable(Visit& visit, const HostFilesUnavailable& unavailable) {
  AppendVisitLog(visit, VisitLogLead(visit) + " could not use the Byte/Download Bank: " + unavailable.what());
  visit.outputState = OutputState::kNormal;
  PrintLine(visit);
  PrintColouredLine(visit, kNotAvailable, PrintWhite);
  PressAnyKey(visit);
}

}  // namespace

Screen RunByteBank(Visit& visit) {
  if (visit.IsLocalVisit()) {
    PrintColouredLine(visit, kLocalModeRefusal, PrintWhite);
    PressAnyKey(visit);
    return Screen::kMainMenu;
  }
  try {
    for (;;) {
      ShowMenu(visit);  // sets the allowed keys
      switch (TakeMenuChoice(visit)) {
        case 'D': ByteBankDeposit(visit); break;
        case 'W': ByteBankWithdrawal(visit); break;
        case 'H': ShowByteBankHelp(visit); break;
        case 'G': Goodbye(visit); break;  // declined (or the line stayed up): the menu again
        case 'Q': ReturnToBbs(visit);
        case 'R': return Screen::kMainMenu;
        default: break;  // a switched-off position ("~") matches no choice
      }
    }
  } catch (const HostFilesUnavailable& unavailable) {
    ReportUnavailable(visit, unavailable);
    return Screen::kMainMenu;
  }
}

}  // namespace minutary
