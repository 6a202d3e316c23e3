/*
 * Shows the caller the main menu and carries out one choice after another until the visit ends.
 * Each pass of RunMainMenu works out one key string, in which "~" marks what this caller may not
 * use, and that same string decides both which entries are drawn and which keys are accepted. A
 * feature screen hands back the next screen to run, so a caller can go from one to another before
 * the menu is drawn again. A BackToMainMenu exception thrown during a pass leads to a fresh pass,
 * whereas ReturnToBbs ends the visit.
 */
#include "door/visit/main_menu.h"

#include <string_view>

#include "common/text/cp437_glyphs.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/core/goodbye.h"
#include "door/core/help_sections.h"
#include "door/core/local_screen.h"
#include "door/core/menu_choice.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/return_to_bbs.h"
#include "door/core/sysop_chat.h"
#include "door/features/byte_bank/byte_bank.h"
#include "door/features/gamble_house/gamble_house.h"
#include "door/features/time_bank/time_bank.h"
#include "door/features/transfer/time_transfer.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"
#include "door/visit/sysop_launch.h"

namespace minutary {
namespace {

// Columns between the side borders. No graphic text may be longer: the padding is the unsigned
// difference kBoxInner - text.size(), which would wrap to a huge count.
constexpr size_t kBoxInner = 39;

// Each entry with the key position that switches it off (0: always on) and its two looks.
struct Entry {
  // Counted from 1 as in kMainMenuKeys, so 5 is S and 8 is G.
  int position;
  const char* graphic;
  const char* plain;
};

// Both looks list the entries in this order. M, H and Q have position 0 because MainMenuKeys never
// switches them off. D and W are accepted as keys but have no entry here.
constexpr Entry kEntries[] = {
    {1, "           1)  Time Bank ", " 1) Time Banking"},
    {2, "           2)  Gamble Time ", " 2) Gamble Time"},
    {3, "           3)  Transfer Time ", " 3) Transfer Time"},
    {4, "           4)  Byte/Download Bank", " 4) Byte/Download Bank"},
    {5, "           S)  Sysop Menu       ", " S) Sysop Menu"},
    {0, "           M)  Change Menus     ", " M) Change Menus"},
    {0, "           H)  << Help >>    ", " H) >> HELP <<"},
    {8, "           G)  Goodbye (LOG-OFF)", " G) Goodbye (Log Off)"},
    {0, "           Q)  Quit to BBS   ", " Q) Quit Minutary"},
};

constexpr const char* kPlainRule = " =====================";

// Position 0 is tested first, since it has no character in the string; position 8 looks at
// keys[7].
bool PositionOn(const std::string& keys, int position) {
  return position == 0 || keys[static_cast<size_t>(position - 1)] != '~';
}

void DrawGraphicMenu(Visit& visit, const std::string& keys) {
  // The title tab is 21 columns wide inside and starts after 27 columns, so that its sides meet
  // the two inner corners of the row that opens the main box.
  PrintFrameRow(visit, 27, DoubleFrameTop(21));
  std::string title = "Minutary Main Menu";
  // The title's 18 characters become 19, which with a space on each side fill the tab's 21
  // columns. The subtraction is unsigned, so a title of more than 19 characters would not fit.
  title.append(19 - title.size(), ' ');
  PrintPiece(visit, std::string(27, ' ') + cp437::kDoubleVertical + " ", PrintYellow);
  PrintPiece(visit, title, PrintRed);
  PrintPiece(visit, std::string(" ") + cp437::kDoubleVertical, PrintYellow);
  PrintLine(visit);
  // Joins the tab to the box: 1 + 8 + 1 + 21 + 1 + 8 + 1 = 41 columns, the same as kBoxInner and
  // its two borders. A change to one width has to be carried through to the others.
  PrintFrameRow(visit, 18,
                cp437::kDoubleTopLeft + std::string(8, cp437::kDoubleHorizontal) + cp437::kDoubleBottomRight +
                    std::string(21, ' ') + cp437::kDoubleBottomLeft +
                    std::string(8, cp437::kDoubleHorizontal) + cp437::kDoubleTopRight);
  const std::string emptyRow = DoubleFrameEmptyRow(kBoxInner);
  PrintFrameRow(visit, 18, emptyRow);
  for (const Entry& entry : kEntries) {
    if (!PositionOn(keys, entry.position)) continue;
    const std::string_view text = entry.graphic;
    PrintPiece(visit, std::string(18, ' ') + cp437::kDoubleVertical, PrintYellow);
    PrintPiece(visit, std::string(text), PrintWhite);
    PrintPiece(visit, std::string(kBoxInner - text.size(), ' ') + cp437::kDoubleVertical, PrintYellow);
    PrintLine(visit);
  }
  PrintFrameRow(visit, 18, emptyRow);
  PrintFrameRow(visit, 18, DoubleFrameBottom(kBoxInner));
  PrintPiece(visit, std::string(32, ' ') + "Time Left: ", PrintYellow);
  PrintPiece(visit, MinutesLeft(visit), PrintRed);
  PrintLine(visit);
}

void WhiteLine(Visit& visit, std::string text) {
  PrintColouredLine(visit, std::move(text), PrintWhite);
}

void DrawPlainMenu(Visit& visit, const std::string& keys) {
  WhiteLine(visit, "");
  WhiteLine(visit, kPlainRule);
  WhiteLine(visit, "  Minutary Main Menu");
  WhiteLine(visit, kPlainRule);
  for (const Entry& entry : kEntries) {
    if (PositionOn(keys, entry.position)) WhiteLine(visit, entry.plain);
  }
  WhiteLine(visit, kPlainRule);
  WhiteLine(visit, "   Time Left:" + MinutesLeft(visit));
}

// Flips the look for this visit and in the caller's record. Without a user database or a record
// number above 0 nothing is saved here, and the change is then held in memory only.
void ToggleGraphicMenus(Visit& visit) {
  const char setting = visit.graphicMenus ? 'N' : 'Y';
  visit.graphicMenus = setting == 'Y';
  visit.userRecord.graphicMenus = setting;
  // Written at once, so that the setting is stored even if the visit ends in the error trap.
  if (visit.userDatabase && visit.callerRecordNumber > 0) SaveCallerRecord(visit);
  visit.messageLine = setting == 'Y' ? kGraphicMenusOn : kGraphicMenusOff;
  PrintLine(visit);
  // Holds the message until a key is pressed, since RunMainMenu goes straight on to a new screen.
  PressAnyKey(visit);
}

// D and W start the time bank at its deposit or withdrawal screen. A key without a feature gives
// kMainMenu, for which EnterFeature runs nothing.
Screen FeatureScreen(char key) {
  switch (key) {
    case '1': return Screen::kTimeBank;
    case '2': return Screen::kGamble;
    case '3': return Screen::kTransfer;
    case '4': return Screen::kByteBank;
    case 'D': return Screen::kDeposit;
    case 'W': return Screen::kWithdrawal;
    default: return Screen::kMainMenu;
  }
}

// Runs the feature screens one after another, each choosing the next, until one leads back here.
void EnterFeature(Visit& visit, char key) {
  Screen screen = FeatureScreen(key);
  while (screen != Screen::kMainMenu) {
    switch (screen) {
      case Screen::kTimeBank:
      case Screen::kDeposit:
      case Screen::kWithdrawal: screen = RunTimeBank(visit, screen); break;
      case Screen::kGamble: screen = RunGambleHouse(visit); break;
      case Screen::kTransfer: screen = RunTimeTransfer(visit); break;
      case Screen::kByteBank: screen = RunByteBank(visit); break;
      case Screen::kMainMenu: break;
    }
  }
}

// The caller's choice: the key typed ahead while the menu was drawn, or one read at the command prompt.
char TakeChoice(Visit& visit, const std::string& keys) {
  // Set before each read and not just once per menu, so that the menu's own keys apply again after
  // Goodbye has returned.
  visit.allowedKeys = keys;
  return TakeMenuChoice(visit);
}

}  // namespace

std::string MainMenuKeys(const Visit& visit) {
  // Keys are overwritten, not removed, so the positions behind them stay valid: without the bank
  // the string is "~234SMHGQ~~" and Enter, and G is still at position 8.
  std::string keys = kMainMenuKeys;
  auto off = [&keys](int position) { keys[static_cast<size_t>(position - 1)] = '~'; };
  if (!visit.permissions.bank) {
    off(1);
    off(10);
    off(11);
  }
  if (!visit.permissions.gamble) off(2);
  if (!visit.permissions.transfer) off(3);
  if (!visit.permissions.byteBank) off(4);
  if (!visit.permissions.sysopMenu) off(5);
  // The comparison is exact: any other text, an empty line included, switches G off.
  if (visit.config.Line(config_line::kLogOffAllowed) != "YES") off(8);
  return keys;
}

void DrawMainMenu(Visit& visit, const std::string& keys) {
  if (visit.graphicMenus) {
    DrawGraphicMenu(visit, keys);
  } else {
    DrawPlainMenu(visit, keys);
  }
}

void RunMainMenu(Visit& visit) {
  // A sysop chat ends at the catch below, whatever screen it interrupted: the menu is drawn afresh.
  for (;;) try {
      PreMenuChecks(visit);
      NewScreen(visit);
      // Every main menu switches the sysop's chat key on again (a chat asked for meanwhile starts now).
      visit.localScreen.SetKey(SysopKey::kF7, SysopKeyState::kOn);
      // Worked out anew on each pass, so that permissions changed since the last menu show in this
      // one.
      const std::string keys = MainMenuKeys(visit);
      // Set before drawing, because a key typed while the menu is still being printed can already
      // be the choice.
      visit.allowedKeys = keys;
      DrawMainMenu(visit, keys);
      visit.outputState = OutputState::kPrompt;
      PrintLine(visit);

      bool redraw = false;
      while (!redraw) {
        const char choice = TakeChoice(visit, keys);
        switch (choice) {
          case 'G': Goodbye(visit); break;  // declined (or the line stayed up): the next key, no redraw
          case '\r': break;
          // ReturnToBbs does not return, so control cannot run on into the M case.
          case 'Q': ReturnToBbs(visit);
          case 'M':
            ToggleGraphicMenus(visit);
            redraw = true;
            break;
          case 'H':
            ShowMainHelp(visit);
            redraw = true;
            break;
          case 'S':
            StartSysopProgram(visit);
            redraw = true;
            break;
          case '1':
          case '2':
          case '3':
          case '4':
          case 'D':
          case 'W':
            EnterFeature(visit, choice);
            redraw = true;
            break;
          default: redraw = true; break;  // a switched-off position ("~") matches no choice
        }
      }
    } catch (const BackToMainMenu&) {
    }
}

}  // namespace minutary
