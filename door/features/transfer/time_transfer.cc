// The time transfer menu, in its plain and graphic looks.
#include "door/features/transfer/time_transfer.h"

#include <string>

#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/goodbye.h"
#include "door/core/help_sections.h"
#include "door/core/menu_choice.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/return_to_bbs.h"
#include "door/features/transfer/transfer_screens.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Runs the transfer menu as a loop: each pass works out the allowed keys, draws the menu, takes
// one key and acts on it. The selection in visit.transfer links the passes: key 1 sets it, key 3
// uses it, and it decides both whether 3 is allowed and whether its line is drawn. R, D and W
// leave by returning the next screen, while help, the list and the transfer steps come back to a
// freshly built menu.
constexpr const char* kTransferMenuKeys = "123HRGQDW\r";
// Positions count from 1 in kTransferMenuKeys: G is position 6, at index 5. Reordering the keys
// means changing these too.
constexpr size_t kGivePosition = 3;
constexpr size_t kGoodbyePosition = 6;
constexpr size_t kDepositPosition = 8;
constexpr size_t kWithdrawalPosition = 9;
constexpr size_t kGraphicIndent = 27;
constexpr size_t kShownNameWidth = 20;

// A switched-off key becomes '~' in its own place, which keeps the later positions right: with a
// receiver selected and log-off allowed but no bank permission, the result is "123HRGQ~~\r".
std::string MenuKeys(const Visit& visit) {
  std::string keys = kTransferMenuKeys;
  if (!LogOffAllowed(visit)) keys = SwitchOffKey(keys, kGoodbyePosition);
  if (!visit.permissions.bank) {
    keys = SwitchOffKey(keys, kDepositPosition);
    keys = SwitchOffKey(keys, kWithdrawalPosition);
  }
  if (!visit.transfer.HasSelection()) keys = SwitchOffKey(keys, kGivePosition);
  return keys;
}

std::string Glyphs(char glyph, size_t count) {
  return std::string(count, glyph);
}

// The rows line up because each is 77 characters wide: between the USER boxes the middle row has
// 18 blanks, a title of 14 and 20 blanks, which equals the 49 lines and three arrows of the other
// two.
void PrintBoxRows(Visit& visit) {
  using namespace cp437;
  PrintColouredLine(visit,
                    std::string(" ") + kDoubleTopLeft + Glyphs(kDoubleHorizontal, 10) + kDoubleTeeDown +
                        Glyphs(kDoubleHorizontal, 49) + ">>>" + kDoubleTopLeft +
                        Glyphs(kDoubleHorizontal, 10) + kDoubleTopRight,
                    PrintRed);
  PrintColouredLine(visit,
                    std::string(" ") + kDoubleVertical + "   USER   " + kDoubleVertical +
                        std::string(18, ' ') + "TIME TRANSFERS" + std::string(20, ' ') +
                        kDoubleVerticalSingleRight + "   USER   " + kDoubleVertical,
                    PrintRed);
  PrintColouredLine(visit,
                    std::string(" ") + kDoubleBottomLeft + Glyphs(kDoubleHorizontal, 10) +
                        kDoubleBottomRight + "<<<" + Glyphs(kDoubleHorizontal, 49) + kDoubleTeeUp +
                        Glyphs(kDoubleHorizontal, 10) + kDoubleBottomRight,
                    PrintRed);
}

// Shortens the name for display only; GiveTime works with the full selectedName.
std::string ShownName(const Visit& visit) {
  return visit.transfer.selectedName.substr(0, kShownNameWidth);
}

void DrawTransferMenu(Visit& visit, bool goodbyeOn) {
  const std::string indent(visit.graphicMenus ? kGraphicIndent : 0, ' ');
  if (visit.graphicMenus) {
    PrintBoxRows(visit);
    PrintPiece(visit, "  Time Left: ", PrintYellow);
    PrintPiece(visit, MinutesLeft(visit), PrintRed);
    PrintPiece(visit, "                                           Your Balance:", PrintYellow);
    PrintColouredLine(visit, NumberText(visit.userRecord.bankBalance), PrintRed);
  } else {
    PrintColouredLine(visit, "", PrintWhite);
    PrintColouredLine(visit, "      Time Transfers", PrintWhite);
    PrintColouredLine(visit, "==========================", PrintWhite);
  }
  const std::string selected = visit.transfer.HasSelection() ? ShownName(visit) : "NOT SELECTED";
  PrintColouredLine(visit, indent + "USER SELECTED: " + selected, PrintYellow);
  ColourPrinter colour = PrintYellow;
  if (visit.userRecord.graphicMenus == 'N') {
    PrintLine(visit);
    colour = PrintWhite;
  }
  PrintColouredLine(visit, indent + "1) Select User to give time", colour);
  PrintColouredLine(visit, indent + "2) List Users in Door", colour);
  if (visit.transfer.HasSelection())
    PrintColouredLine(visit, indent + "3) Give time to " + ShownName(visit), PrintWhite);
  PrintColouredLine(visit, indent + "H) <<< HELP >>>", colour);
  PrintColouredLine(visit, indent + "R) Return to Main Menu", colour);
  if (goodbyeOn) PrintColouredLine(visit, indent + "G) Goodbye (Log Off)", colour);
  PrintColouredLine(visit, indent + "Q) Quit Back to BBS", colour);
  PrintLine(visit);
  if (visit.graphicMenus) {
    PrintBoxRows(visit);
  } else {
    visit.messageLine = "==========================";
    PrintLine(visit);
    visit.messageLine = "    Time Left: " + MinutesLeft(visit);
    PrintLine(visit);
  }
  PrintLine(visit);
  PrintLine(visit);
}

// Waits for a key because the menu loop goes on to a new screen.
void ShowTransferHelp(Visit& visit) {
  ShowHelpSection(visit, kTransferHelpMarker, kEndHelpMarker);
  PressAnyKey(visit);
}

}  // namespace

Screen RunTimeTransfer(Visit& visit) {
  for (;;) {
    const std::string keys = MenuKeys(visit);
    visit.allowedKeys = keys;
    // The sysop's F2 key is enabled here once the sysop keys exist.
    PreMenuChecks(visit);
    SaveCallerRecord(visit);
    NewScreen(visit);
    // Set again from the local copy, so that the choice is judged by this pass's keys whatever the
    // calls above left there; PressAnyKey, for one, empties allowedKeys, and GetKey then takes any
    // key.
    visit.allowedKeys = keys;
    // The Goodbye line is decided from the key string itself, so the menu and the allowed keys
    // cannot disagree.
    DrawTransferMenu(visit, keys[kGoodbyePosition - 1] != '~');
    // Ends a stop the caller made while the menu was drawn; under kStopped the colour printers
    // send the caller nothing.
    visit.outputState = OutputState::kPrompt;

    switch (TakeMenuChoice(visit)) {
      case 'R': return Screen::kMainMenu;
      case 'Q': ReturnToBbs(visit);
      case 'H': ShowTransferHelp(visit); break;
      case 'D': return Screen::kDeposit;
      case 'W': return Screen::kWithdrawal;
      case 'G': Goodbye(visit); break;
      case '1': SelectReceiver(visit); break;
      case '2': ListDoorUsers(visit); break;
      case '3':
        // GiveTime reads selectedRecord without checking for a selection, so the test is made here
        // as well as in MenuKeys.
        if (visit.transfer.HasSelection()) GiveTime(visit);
        break;
      default: break;
    }
  }
}

}  // namespace minutary
