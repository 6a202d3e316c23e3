#include "sysop/terminal/sysop_pieces.h"

#include "common/console/console.h"
#include "door/terminal/caller_line.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {

void SysopPrintPiece(SysopSession& s, SysopColour colour, std::string text) {
  s.messageLine = std::move(text);
  switch (colour) {
    case SysopColour::kBlue: SysopPrintBlue(s); return;
    case SysopColour::kGreen: SysopPrintGreen(s); return;
    case SysopColour::kRed: SysopPrintRed(s); return;
    case SysopColour::kYellow: SysopPrintYellow(s); return;
    default: SysopPrintWhite(s); return;
  }
}

void SysopPrintPieces(SysopSession& s, std::initializer_list<SysopPiece> pieces) {
  std::string remote = std::move(s.remotePrefix);
  s.remotePrefix.clear();
  s.noNewlineFlag = false;
  for (const SysopPiece& piece : pieces) {
    s.console.SetColour(SysopForeground(piece.colour), kBlack);
    s.console.Write(piece.text);
    if (!s.localModeFlag) remote += s.ColourCode(piece.colour) + piece.text;
  }
  s.console.EndLine();
  remote += "\r\n";
  SysopSend(s, remote);
}

void SysopPrintColouredLine(SysopSession& s, SysopColour colour, std::string text) {
  SysopPrintPieces(s, {{colour, std::move(text)}});
}

}  // namespace minutary
