/*
 * Text is moved into the message line and a printer sends it; frame rows are first built as
 * strings.
 */
#include "door/terminal/print_helpers.h"

#include "common/text/cp437_glyphs.h"
#include "door/terminal/output.h"

namespace minutary {

void PrintPiece(Terminal& t, std::string text, ColourPrinter print) {
  t.messageLine = std::move(text);
  print(t);
}

void PrintColouredLine(Terminal& t, std::string text, ColourPrinter print) {
  PrintPiece(t, std::move(text), print);
  // The printer has emptied the message line, so PrintLine adds no text here, just the line end.
  PrintLine(t);
}

void PrintTextLine(Terminal& t, std::string text) {
  t.messageLine = std::move(text);
  PrintLine(t);
}

void PrintFrameRow(Terminal& t, size_t indent, std::string_view row) {
  std::string text(indent, ' ');
  text += row;
  PrintColouredLine(t, std::move(text), PrintYellow);
}

std::string DoubleFrameTop(size_t inner) {
  // The corners come on top of `inner`: 10 gives a row 12 wide, so a frame's rows need the same
  // `inner`.
  return cp437::kDoubleTopLeft + std::string(inner, cp437::kDoubleHorizontal) + cp437::kDoubleTopRight;
}

std::string DoubleFrameBottom(size_t inner) {
  return cp437::kDoubleBottomLeft + std::string(inner, cp437::kDoubleHorizontal) + cp437::kDoubleBottomRight;
}

std::string DoubleFrameEmptyRow(size_t inner) {
  return cp437::kDoubleVertical + std::string(inner, ' ') + cp437::kDoubleVertical;
}

}  // namespace minutary
