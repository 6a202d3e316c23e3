#pragma once
// Output of the sysop program to the caller's line and the local screen at once. Each operation
// prints and empties the session's message line. Unlike the door's output, no keys are watched
// while text goes out and the caller cannot stop it.
#include "sysop/sysop_session.h"

namespace minutary {

// Sends the remote prefix and the message line to the caller and the message line to the local
// screen, ending the line on both unless noNewlineFlag; empties both texts and clears the flag.
void SysopPrintLine(SysopSession& s);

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
