/*
 * Builds one list row from coloured pieces and ends it with a single line print. The kind of prize
 * picks the middle part, and the contest mark is decided separately after it.
 */
#include "sysop/prizes/prize_row.h"

#include "sysop/prizes/prize_records.h"
#include "sysop/sysop_texts.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {

void SysopPrintPrizeRow(SysopSession& s, const PrizeRecord& prize, const std::string& amountLabel,
                        size_t amountWidth) {
  constexpr SysopColour kInGreen = SysopColour::kGreen;
  constexpr SysopColour kInWhite = SysopColour::kWhite;
  SysopPrintPiece(s, kInGreen, amountLabel);
  SysopPrintPiece(s, kInWhite, FieldNumberText(prize.amount, amountWidth));
  if (IsDailyPrize(prize.kind)) {
    SysopPrintPiece(s, kInGreen, "from ");
    SysopPrintPiece(s, kInWhite, DayNumberToDate(prize.firstDay));
    SysopPrintPiece(s, kInGreen, " to ");
    SysopPrintPiece(s, kInWhite, DayNumberToDate(prize.lastDay));
  } else if (IsOneTimePrize(prize.kind)) {
    SysopPrintPiece(s, kInWhite, "One Time Prize");
  }
  // Tested apart from the branch above because contest kinds also count as daily or one-time: a
  // contest daily prize shows its dates and then its place. A kind outside both groups gets just
  // the label and amount.
  if (prize.kind == kPrizeContestOneTime || prize.kind == kPrizeContestDaily) {
    SysopPrintPiece(s, kInWhite, " *");
    SysopPrintPiece(s, kInGreen, "Poster(");
    SysopPrintPiece(s, kInWhite, std::to_string(prize.contestPlace));
    SysopPrintPiece(s, kInGreen, ")");
  }
  SysopPrintLine(s);
}

}  // namespace minutary
