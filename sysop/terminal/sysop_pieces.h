#pragma once
// What the sysop program's screens are drawn from: a text in one colour, and a line of coloured
// texts (SysopPiece, sysop_output.h) ended on both sides.
#include <initializer_list>
#include <string>

#include "sysop/sysop_session.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {

// `text` in `colour` on both sides, as the colour printers write it; the line is not ended.
void SysopPrintPiece(SysopSession& s, SysopColour colour, std::string text);

// Each piece in its colour, then the line ended on both sides. The caller gets the same bytes as
// from one colour printer per piece and SysopPrintLine, in one send, so that long lists stay fast.
void SysopPrintPieces(SysopSession& s, std::initializer_list<SysopPiece> pieces);

// `text` in `colour`, then the line ended.
void SysopPrintColouredLine(SysopSession& s, SysopColour colour, std::string text);

}  // namespace minutary
