#pragma once
// The pieces every screen is drawn from: a text in one colour, a whole coloured line, and the rows
// of the yellow double-line frames around titles and menus.
#include <cstddef>
#include <string>
#include <string_view>

#include "door/terminal/terminal.h"

namespace minutary {

// One of the colour printers of output.h (PrintWhite, PrintYellow, ...).
using ColourPrinter = void (*)(Terminal&);

// `text` in the printer's colour on both sides; the line is not ended.
void PrintPiece(Terminal& t, std::string text, ColourPrinter print);

// `text` in the printer's colour, then PrintLine (with its key watch) ends the line.
void PrintColouredLine(Terminal& t, std::string text, ColourPrinter print);

// `text` in the colour last set, then PrintLine ends the line.
void PrintTextLine(Terminal& t, std::string text);

// `indent` blanks and `row` in yellow, line ended: one row of a frame.
void PrintFrameRow(Terminal& t, size_t indent, std::string_view row);

// The rows of a double-line frame `inner` characters wide inside.
std::string DoubleFrameTop(size_t inner);
std::string DoubleFrameBottom(size_t inner);
std::string DoubleFrameEmptyRow(size_t inner);

}  // namespace minutary
