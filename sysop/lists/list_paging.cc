/*
 * Interrupts a list with a prompt once the count passes the page size: with 20 page lines the 21st
 * line brings it up, the count restarts at 0, and an empty answer or a key other than E continues.
 */
#include "sysop/lists/list_paging.h"

#include "common/text/text_fields.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {

bool ListPager::LineListed(SysopSession& s) {
  if (++counter_ <= pageLines_) return true;
  counter_ = 0;
  SysopPrintPiece(s, SysopColour::kGreen, "Press [");
  SysopPrintPiece(s, SysopColour::kWhite, "Any Key");
  SysopPrintPiece(s, SysopColour::kGreen, "] to continue or [");
  SysopPrintPiece(s, SysopColour::kWhite, "E");
  SysopPrintPiece(s, SysopColour::kGreen, "] and Enter to exit >> ");
  s.allowedKeys.clear();
  SysopGetKey(s);
  if (!s.answer.empty() && UpperAscii(s.answer.front()) == 'E') return false;
  SysopNewScreen(s);
  return true;
}

}  // namespace minutary
