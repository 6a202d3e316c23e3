// The pieces the deposit and withdrawal screens share.
#include "door/features/time_bank/time_bank_screen_parts.h"

#include <string>

#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr size_t kRuleWidth = 79;
constexpr size_t kBoxIndent = 31;
// Two columns left of kBoxIndent, so that the third glyph of a wider row falls in the column of
// the box's own left corner.
constexpr size_t kWideRowIndent = 29;

std::string Run(char glyph, size_t count) {
  return std::string(count, glyph);
}

}  // namespace

// The right edge lines up only when gap, title and the closing blank fill inner + 4 columns: for
// the withdrawal box 1 + 15 + 1 = 17 = 13 + 4. Nothing here checks this, so a changed title needs
// a matching `inner`.
void PrintBankTitleBox(Visit& visit, std::string_view gap, std::string_view title, size_t inner) {
  using namespace cp437;
  const std::string blanks(inner, ' ');
  PrintFrameRow(visit, kBoxIndent, kDoubleTopLeft + Run(kDoubleHorizontal, inner) + kDoubleTopRight);
  PrintFrameRow(visit, kWideRowIndent,
                std::string{kDoubleTopLeft, kDoubleHorizontal, kDoubleBottomRight} + blanks +
                    std::string{kDoubleBottomLeft, kDoubleHorizontal, kDoubleTopRight});
  PrintPiece(visit, std::string(kWideRowIndent, ' ') + kDoubleVertical + std::string(gap), PrintYellow);
  PrintPiece(visit, std::string(title), PrintRed);
  // A string is built first because adding a character to the bare literal would move a pointer,
  // not append.
  PrintPiece(visit, std::string(" ") + kDoubleVertical, PrintYellow);
  PrintLine(visit);
  PrintFrameRow(visit, kWideRowIndent,
                std::string{kDoubleBottomLeft, kDoubleHorizontal, kDoubleTopRight} + blanks +
                    std::string{kDoubleTopLeft, kDoubleHorizontal, kDoubleBottomRight});
  PrintFrameRow(visit, kBoxIndent, kDoubleBottomLeft + Run(kDoubleHorizontal, inner) + kDoubleBottomRight);
}

std::string DoubleRule() {
  return Run(cp437::kDoubleHorizontal, kRuleWidth);
}

void PrintDoubleRule(Visit& visit) {
  visit.messageLine = DoubleRule();
  PrintLine(visit);
}

// The wait gives the caller time to read the message before the flow starts over with NewScreen.
void ShowRefusal(Visit& visit, std::string message) {
  PrintColouredLine(visit, std::move(message), PrintWhite);
  PressAnyKey(visit);
}

}  // namespace minutary
