/*
 * Draws the gambling menu in a graphic or a plain look and works out which of its keys the caller
 * may use. GambleMenuKeys copies the key string and puts "~" over the forbidden keys, and
 * DrawGambleMenu takes such a string, so that a switched-off Goodbye key loses its menu entry as
 * well. The drawing code finds a key by its place in the string, so the places must stay fixed.
 * The visit remembers whether the welcome banner has been shown.
 */
#include "door/features/gamble_house/gamble_menu.h"

#include <string_view>

#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/help_sections.h"
#include "door/features/gamble_house/gamble_common.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Places in kGambleMenuKeys counted from 1: in "1234HRGQDW" G is 7, D is 9 and W is 10. Change
// them together with that string, or the wrong key is switched off.
constexpr int kGoodbyePosition = 7;
constexpr int kDepositPosition = 9;
constexpr int kWithdrawalPosition = 10;

// Each graphic entry's text and closing text, with the key position that switches it off (0: never).
struct Entry {
  int position;
  const char* text;
  const char* closing;
};

// An entry's text and closing come to 40 characters together, 27 and 13 in the first one, which
// with the "$$" printed before them fill the frame's 42 columns.
constexpr Entry kGraphicEntries[] = {
    {0, "        (1) Scratch and Win", "           $$"},
    {0, "        (2) Trivia Challenge", "          $$"},
    {0, "        (3) Time Raffle", "               $$"},
    {0, "        (4) Add Trivia Questions", "      $$"},
    {0, "        (H) Help on Commands", "          $$"},
    {0, "        (R) Return to Main Menu", "       $$"},
    {kGoodbyePosition, "        (G) Goodbye (Log Off)  ", "       $$"},
    {0, "        (Q) Quit Back to BBS", "          $$"},
};

constexpr const char* kPlainRule = "==============================";
constexpr const char* kDollarRow = "                              $$$$$$$$$$$$$$$$$$$";
constexpr size_t kMenuIndent = 19;

// Position 0 is settled before the string is read, because 0 - 1 would index outside it. Other
// positions must lie within keys.
bool PositionOn(const std::string& keys, int position) {
  return position == 0 || keys[static_cast<size_t>(position - 1)] != '~';
}

void DrawBanner(Visit& visit) {
  const std::string rule = std::string(15, ' ') + std::string(50, '\xCD');
  PrintColouredLine(visit, rule, PrintWhite);
  const double name = static_cast<double>(visit.BbsName().size());
  // A name of 12 characters gives (80 - 40) / 2 = 20 blanks. From 52 characters on the result is
  // zero or negative, and the test below then leaves out the indent instead of casting a negative
  // number to size_t.
  const double blanks = RoundHalfEven((80 - (name + 28)) / 2);
  PrintPiece(visit, std::string(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ') + "Welcome to ",
             PrintGreen);
  PrintPiece(visit, visit.BbsName() + "'s", PrintWhite);
  PrintColouredLine(visit, " gambling house!", PrintGreen);
  PrintColouredLine(visit, "                   Here you can win or lose time on the BBS.", PrintGreen);
  PrintColouredLine(visit, rule, PrintWhite);
}

void DrawGraphicMenu(Visit& visit, const std::string& keys) {
  PrintColouredLine(visit, kDollarRow, PrintGreen);
  PrintPiece(visit, "                              $$", PrintGreen);
  PrintPiece(visit, " Gambling Menu ", PrintWhite);
  PrintColouredLine(visit, "$$", PrintGreen);
  PrintTextLine(visit, kDollarRow);
  PrintLine(visit);
  const std::string edge = std::string(kMenuIndent, ' ') + std::string(42, '$');
  const std::string hollow = std::string(kMenuIndent, ' ') + "$$                                      $$";
  PrintColouredLine(visit, edge, PrintGreen);
  PrintTextLine(visit, hollow);
  for (const Entry& entry : kGraphicEntries) {
    if (!PositionOn(keys, entry.position)) continue;
    PrintPiece(visit, std::string(kMenuIndent, ' ') + "$$", PrintGreen);
    PrintPiece(visit, entry.text, PrintWhite);
    PrintColouredLine(visit, entry.closing, PrintGreen);
  }
  PrintTextLine(visit, hollow);
  PrintTextLine(visit, edge);
  PrintPiece(visit, "                                Time Left: ", PrintWhite);
  PrintColouredLine(visit, MinutesLeft(visit), PrintGreen);
  // Not set by the plain look, so a caller who changes to graphic menus later still gets the
  // banner once.
  visit.gamble.bannerShown = true;
}

void DrawPlainMenu(Visit& visit, const std::string& keys) {
  auto line = [&visit](std::string text) { PrintTextLine(visit, std::move(text)); };
  PrintColouredLine(visit, "", PrintWhite);
  line(kPlainRule);
  line("         Time Gamble");
  line(kPlainRule);
  line("      1) Not  Available");
  line("     2) Trivia Challenge");
  line("       3) Time  Raffle");
  line("    4) Add Trivia Questions");
  line("       H) >>> Help <<<");
  line("    R) Return to Main Menu");
  if (PositionOn(keys, kGoodbyePosition)) line("     G) Goodbye (Log Off)");
  line("     Q) Quit Back To BBS");
  line(kPlainRule);
  line("        Time Left: " + MinutesLeft(visit));
  line("");
}

}  // namespace

// Log-off needs the exact text "YES". Keys are overwritten and not removed, since a removal would
// shift the places behind it: without log-off and bank the result is "1234HR~Q~~" and Enter.
std::string GambleMenuKeys(const Visit& visit) {
  std::string keys = kGambleMenuKeys;
  auto off = [&keys](int position) { keys[static_cast<size_t>(position - 1)] = '~'; };
  if (visit.config.Line(config_line::kLogOffAllowed) != "YES") off(kGoodbyePosition);
  if (!visit.permissions.bank) {
    off(kDepositPosition);
    off(kWithdrawalPosition);
  }
  return keys;
}

void DrawGambleMenu(Visit& visit, const std::string& keys) {
  NewScreen(visit);
  if (visit.graphicMenus) {
    if (!visit.gamble.bannerShown) DrawBanner(visit);
    DrawGraphicMenu(visit, keys);
  } else {
    DrawPlainMenu(visit, keys);
  }
}

void ShowGambleHelp(Visit& visit) {
  ShowHelpSection(visit, kGambleHelpMarker, kTransferHelpMarker);
  PressAnyKey(visit);
}

}  // namespace minutary
