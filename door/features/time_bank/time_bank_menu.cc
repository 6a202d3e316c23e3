// The Time Bank menu, in its plain and graphic looks, and the screens it leads to.
#include <string>

#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/core/goodbye.h"
#include "door/core/menu_choice.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/return_to_bbs.h"
#include "door/features/time_bank/time_bank.h"
#include "door/features/time_bank/time_bank_help.h"
#include "door/features/time_bank/time_bank_moves.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kBankMenuKeys = "DWHQGR\r";
constexpr size_t kGoodbyePosition = 5;
constexpr size_t kBannerWidth = 72;

std::string Blocks(size_t count) {
  return std::string(count, cp437::kFullBlock);
}

// The graphic menu's rows: "      ███" and then three fields, each closed by "███".
std::string Row(std::string_view first, std::string_view second, std::string_view third) {
  const std::string wall = Blocks(3);
  return std::string(6, ' ') + wall + std::string(first) + wall + std::string(second) + wall +
         std::string(third) + wall;
}

std::string SpacerRow() {
  return Row(std::string(18, ' '), std::string(19, ' '), std::string(19, ' '));
}

std::string BannerEdge(char glyph) {
  return "   " + Blocks(1) + std::string(kBannerWidth, glyph) + Blocks(1);
}

// The BBS name and " Time Bank", centred in the banner and filled out to its width with character
// 255.
std::string TitleField(const Visit& visit) {
  const std::string title = visit.BbsName() + " Time Bank";
  std::string field(title.size() < kBannerWidth ? (kBannerWidth - title.size()) / 2 : 0, ' ');
  field += title;
  if (field.size() < kBannerWidth) field.append(kBannerWidth - field.size(), cp437::kBlankGlyph);
  return field;
}

void WhiteRow(Visit& visit, std::string text) {
  PrintColouredLine(visit, std::move(text), PrintWhite);
}

void DrawGraphicBankMenu(Visit& visit, bool goodbyeOn) {
  WhiteRow(visit, BannerEdge(cp437::kUpperHalfBlock));
  PrintPiece(visit, "   " + Blocks(1), PrintWhite);
  PrintPiece(visit, TitleField(visit), PrintRed);
  WhiteRow(visit, Blocks(1));
  WhiteRow(visit, BannerEdge(cp437::kLowerHalfBlock));
  for (int i = 0; i < 3; ++i) WhiteRow(visit, SpacerRow());
  WhiteRow(visit, Row(" [D] Deposit Time ", " [W] Withdraw Time ", "  [H] << Help >>   "));
  for (int i = 0; i < 3; ++i) WhiteRow(visit, SpacerRow());
  WhiteRow(visit, Row(" [Q] Quit back to ", goodbyeOn ? "  [G] Log Off Now  " : std::string(19, ' '),
                      " [R]eturn to Main  "));
  WhiteRow(visit, Row("         BBS      ", std::string(19, ' '), "       Menu        "));
  WhiteRow(visit, SpacerRow());
  const std::string balance = std::to_string(visit.userRecord.bankBalance);
  WhiteRow(visit, Row("  Balance: " + FixedText(balance + "   ", 4) + "   ", std::string(19, ' '),
                      "  Time Left:" + FixedText(MinutesLeft(visit) + "    ", 4) + "   "));
  WhiteRow(visit, SpacerRow());
  WhiteRow(visit, BannerEdge(cp437::kUpperHalfBlock));
  WhiteRow(visit, BannerEdge(cp437::kLowerHalfBlock));
}

void DrawPlainBankMenu(Visit& visit, bool goodbyeOn) {
  WhiteRow(visit, "");
  WhiteRow(visit, "================================");
  WhiteRow(visit, "         Time Banking");
  WhiteRow(visit, "================================");
  WhiteRow(visit, "     (D)eposit Time in Bank");
  WhiteRow(visit, "   (W)ithdraw Time From Bank");
  WhiteRow(visit, "           (H)elp");
  WhiteRow(visit, "     (R)eturn to Main Menu");
  if (goodbyeOn) WhiteRow(visit, "      (G) Goodbye (Log Off)");
  WhiteRow(visit, "       (Q}uit Back to BBS");  // the brace is the menu's own
  WhiteRow(visit, "==============================");
  WhiteRow(visit,
           "Balance:" + NumberText(visit.userRecord.bankBalance) + "    Time Left:" + MinutesLeft(visit));
}

// The bank menu: D deposit, W withdrawal, H help, R main menu, G goodbye, Q back to the BBS.
Screen RunBankMenu(Visit& visit) {
  for (;;) {
    // The sysop's F2 key is enabled here once the sysop keys exist.
    PreMenuChecks(visit);
    NewScreen(visit);
    const bool goodbyeOn = LogOffAllowed(visit);
    visit.allowedKeys = goodbyeOn ? kBankMenuKeys : SwitchOffKey(kBankMenuKeys, kGoodbyePosition);
    if (visit.graphicMenus) {
      DrawGraphicBankMenu(visit, goodbyeOn);
    } else {
      DrawPlainBankMenu(visit, goodbyeOn);
    }
    PrintLine(visit);
    visit.outputState = OutputState::kPrompt;

    switch (TakeMenuChoice(visit)) {
      case 'D': return Screen::kDeposit;
      case 'W': return Screen::kWithdrawal;
      case 'R': return Screen::kMainMenu;
      case 'H': return RunBankHelp(visit);
      case 'G': Goodbye(visit); break;  // declined: the menu again
      case 'Q': ReturnToBbs(visit);
      default: break;  // Enter: the menu again
    }
  }
}

}  // namespace

Screen RunTimeBank(Visit& visit, Screen screen) {
  switch (screen) {
    case Screen::kDeposit: return RunDeposit(visit);
    case Screen::kWithdrawal: return RunWithdrawal(visit);
    default: return RunBankMenu(visit);
  }
}

}  // namespace minutary
