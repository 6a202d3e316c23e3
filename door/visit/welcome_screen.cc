/*
 * Builds the welcome as rows of code page 437 text and prints it in one of two looks, chosen by
 * graphicMenus. The row builders only return strings; the Show functions print them, and both
 * looks end in the same wait for a key. The large letters come from a table of '#' patterns, put
 * together row by row across the whole name.
 */
#include "door/visit/welcome_screen.h"

#include <algorithm>
#include <string_view>

#include "common/text/cp437_glyphs.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {

const std::array<const char*, 3> kCreditLines = {
    "   A time bank door for Wildcat!",
    "  Bank minutes, play for more, or",
    "   give some time to a friend.",
};

namespace {

constexpr size_t kNameIndent = 14;
// Centres the box: 20 blanks, one side, 38 cells inside and the other side make 60, which leaves
// 20 of 80 columns.
constexpr size_t kBoxIndent = 20;
constexpr size_t kBoxInnerWidth = 38;
constexpr size_t kBlanksBeforeKeyPrompt = 23;

// The letters of the large name, '#' where a shaded cell goes.
struct Glyph {
  char letter;
  std::array<std::string_view, kLargeNameRows> rows;
};

// The rows of one letter must be equally wide, or the letters after it shift in that row. The
// widths add up to 38 and the seven gaps of two to 14; these 52 columns stand centred in 80 after
// an indent of 14.
constexpr std::array<Glyph, 8> kLargeLetters = {{
    {'M', {"#   #", "## ##", "# # #", "#   #", "#   #"}},
    {'I', {"###", " # ", " # ", " # ", "###"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #"}},
    {'U', {"#   #", "#   #", "#   #", "#   #", " ### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}},
    {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  ", "  #  "}},
}};

void ShowGraphicWelcome(Visit& visit) {
  for (const std::string& row : LargeProgramName()) PrintColouredLine(visit, row, PrintBlue);
  for (const std::string& row : CreditBoxRows()) PrintColouredLine(visit, row, PrintYellow);
  visit.outputState = OutputState::kPrompt;
  PrintTextLine(visit, "");
  // PrintWhite is given no text, so the blanks must be in messageLine before the call.
  visit.messageLine = std::string(kBlanksBeforeKeyPrompt, ' ');
  PrintWhite(visit);
}

void ShowPlainWelcome(Visit& visit) {
  PrintTextLine(visit, kWelcomeRule);
  PrintTextLine(visit, "      Welcome to Minutary!");
  PrintTextLine(visit, kWelcomeRule);
  for (const char* line : kCreditLines) PrintTextLine(visit, line);
  PrintTextLine(visit, "*To turn IBM graphics on Selection*");
  PrintTextLine(visit, "** Option {M} from the next menu.**");
  PrintTextLine(visit, kWelcomeRule);
}

}  // namespace

std::array<std::string, kLargeNameRows> LargeProgramName() {
  std::array<std::string, kLargeNameRows> rows;
  for (int r = 0; r < kLargeNameRows; ++r) {
    std::string row(kNameIndent, ' ');
    for (size_t i = 0; i < kLargeLetters.size(); ++i) {
      if (i > 0) row += "  ";
      for (char cell : kLargeLetters[i].rows[static_cast<size_t>(r)])
        row += cell == '#' ? cp437::kMediumShade : ' ';
    }
    // The last row of the Y ends in two blanks, so that row shrinks from 66 characters to 64.
    row.erase(row.find_last_not_of(' ') + 1);
    rows[static_cast<size_t>(r)] = std::move(row);
  }
  return rows;
}

std::array<std::string, kCreditLines.size() + 2> CreditBoxRows() {
  std::array<std::string, kCreditLines.size() + 2> rows;
  const std::string indent(kBoxIndent, ' ');
  rows.front() = indent + cp437::kDoubleTopLeft + std::string(kBoxInnerWidth, cp437::kDoubleHorizontal) +
                 cp437::kDoubleTopRight;
  for (size_t i = 0; i < kCreditLines.size(); ++i) {
    std::string inner = kCreditLines[i];
    // Pads but never cuts: the first credit line, 32 characters long, gets six blanks, while one
    // longer than 38 would push its right side out of the frame.
    inner.resize(std::max(inner.size(), kBoxInnerWidth), ' ');
    rows[i + 1] = indent + cp437::kDoubleVertical + inner + cp437::kDoubleVertical;
  }
  rows.back() = indent + cp437::kDoubleBottomLeft + std::string(kBoxInnerWidth, cp437::kDoubleHorizontal) +
                cp437::kDoubleBottomRight;
  return rows;
}

void ShowWelcomeScreen(Visit& visit) {
  NewScreen(visit);
  if (visit.graphicMenus)
    ShowGraphicWelcome(visit);
  else
    ShowPlainWelcome(visit);
  PressAnyKey(visit);
}

}  // namespace minutary
