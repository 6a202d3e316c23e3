/*
 * Prints and asks the pieces shared by the bank's screens. OfferedMaximum works out how much may
 * be moved, and AskAmount holds the typed number to it, so the amount returned fits the record's
 * 16-bit fields.
 */
#include "door/features/byte_bank/byte_bank_lines.h"

#include <algorithm>
#include <limits>

#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {

void PrintByteBankSeparator(Visit& visit) {
  if (!visit.graphicMenus) return;
  PrintColouredLine(visit, std::string(40, cp437::kSingleHorizontal), PrintYellow);
}

void PrintFigureLine(Visit& visit, const std::string& label, const std::string& number,
                     const std::string& tail) {
  PrintPiece(visit, label, PrintRed);
  PrintPiece(visit, number, PrintYellow);
  PrintPiece(visit, tail, PrintRed);
  PrintLine(visit);
}

bool AskYes(Visit& visit, const std::string& question) {
  PrintPiece(visit, question, PrintWhite);
  visit.allowedKeys = "YN\r";
  if (GetKey(visit) == "Y") return true;
  PrintLine(visit);
  return false;
}

int16_t AskAmount(Visit& visit, const std::string& prompt, int16_t maximum, const std::string& overLabel,
                  const std::string& unit) {
  for (;;) {
    PrintPiece(visit, prompt, PrintRed);
    PrintPiece(visit, NumberText(maximum), PrintYellow);
    PrintPiece(visit, ">>", PrintRed);
    // Prints no text; it sets yellow for what the caller types.
    PrintPiece(visit, "", PrintYellow);
    const double value = ParseNumber(GetLine(visit));
    // The number is tested before rounding: with a maximum of 10, 10.4 is refused, while 9.5
    // passes and becomes 10.
    if (value > maximum) {
      PrintLine(visit);
      PrintFigureLine(visit, overLabel, NumberText(maximum), unit);
      continue;
    }
    if (value < 0) continue;
    PrintLine(visit);
    return ToInt16(RoundHalfEven(value));
  }
}

int16_t OfferedMaximum(double limit, double other, int16_t grows, int16_t shrinks) {
  constexpr double kLeast = std::numeric_limits<int16_t>::min();
  constexpr double kMost = std::numeric_limits<int16_t>::max();
  double maximum = other < limit ? other : limit;
  // With `grows` at 32000 there is room for 767, and with `shrinks` at -32700 for 68, so at most
  // 68 is offered.
  maximum = std::min({maximum, kMost - grows, shrinks - kLeast});
  return static_cast<int16_t>(std::max(maximum, 0.0));
}

}  // namespace minutary
