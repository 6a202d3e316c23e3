/*
 * Wraps coloured texts as pieces for SysopPrintOut; a single piece leaves the line open, while a
 * list goes out in one call that ends it.
 */
#include "sysop/terminal/sysop_pieces.h"

#include "sysop/terminal/sysop_output.h"

namespace minutary {

void SysopPrintPiece(SysopSession& s, SysopColour colour, std::string text) {
  // Any pending message is dropped unprinted here.
  s.messageLine.clear();
  const SysopPiece piece{colour, std::move(text)};
  SysopPrintOut(s, std::span<const SysopPiece>(&piece, 1), false);
}

void SysopPrintPieces(SysopSession& s, std::initializer_list<SysopPiece> pieces) {
  SysopPrintOut(s, std::span<const SysopPiece>(pieces.begin(), pieces.size()), true);
}

void SysopPrintColouredLine(SysopSession& s, SysopColour colour, std::string text) {
  SysopPrintPieces(s, {{colour, std::move(text)}});
}

}  // namespace minutary
