#pragma once
// Output of the sysop program to the caller's line and the local screen at once. Each operation
// prints and empties the session's message line. Unlike the door's output, no keys are watched
// while text goes out and the caller cannot stop it.
//
// Every printer here and in sysop_pieces.h goes through SysopPrintOut, so that all text is treated
// alike: a form feed never reaches the local screen (it is cleared apart for the one that clears the
// caller's, and the byte would show there as a glyph), and nothing reaches the caller's line in a
// local run.
#include <optional>
#include <span>
#include <string>

#include "sysop/sysop_session.h"

namespace minutary {

// A text for both sides, in a colour (the local colour and the caller's colour code are set first)
// or without one (the colours stay as they are).
struct SysopPiece {
  std::optional<SysopColour> colour;
  std::string text;
};

// Writes the pieces on the local screen and, unless the run is local, sends them to the caller, each
// coloured one after its colour code. With `endsLine` the remote prefix goes out ahead of them and
// is emptied, and the line is ended on both sides unless noNewlineFlag, which is then cleared.
void SysopPrintOut(SysopSession& s, std::span<const SysopPiece> pieces, bool endsLine);

// Sends the remote prefix and the message line to the caller and the message line to the local
// screen, ending the line on both unless noNewlineFlag; empties both texts and clears the flag.
void SysopPrintLine(SysopSession& s);
// SysopPrintLine of `text`, whatever the message line held.
void SysopPrintTextLine(SysopSession& s, std::string_view text);

// The caller's bytes are gathered and sent in large writes: before every wait for input, once 16 KiB
// have gathered, and at the program's end. A long listing then costs a write a page rather than
// several a line. SysopFlush sends what has gathered (a lost line throws as a send does).
void SysopSend(SysopSession& s, std::string_view bytes);
void SysopFlush(SysopSession& s);

// Set the local colour (9, 10, 12, 14 or 15 on black) and write the message line locally without
// ending the line; unless the run is local, send the colour code and the message line to the caller.
void SysopPrintBlue(SysopSession& s);
void SysopPrintGreen(SysopSession& s);
void SysopPrintRed(SysopSession& s);
void SysopPrintYellow(SysopSession& s);
void SysopPrintWhite(SysopSession& s);

// The local foreground colour of a colour printer (blue 9, green 10, red 12, yellow 14, white 15; the
// other codes show as white locally).
int SysopForeground(SysopColour colour);

// Clears both screens (a form feed to the caller), draws the local status rows and starts the text
// window afresh in yellow.
void SysopNewScreen(SysopSession& s);

// Draws the two status rows (24 and 25) below the text window; the cursor stays where it is.
void DrawSysopStatusRows(SysopSession& s);

// Rewrites the minutes left on the status row when they differ from the figure shown.
void RefreshSysopStatus(SysopSession& s);

}  // namespace minutary
