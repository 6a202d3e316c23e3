#pragma once
// The terminal's calls on the caller's line. A lost carrier becomes the door's line event here, so
// nothing above this layer sees the line's own CarrierLostEvent.
#include <string_view>

#include "door/terminal/terminal.h"

namespace minutary {

// 1 when a character from the caller waits; throws LineEvent(kCarrierLost) when the carrier is gone.
int CallerCharWaiting(Terminal& t);
// The next character from the caller, 0 when none waits.
int ReadCallerChar(Terminal& t);
// Sends the bytes in one piece; throws LineEvent(kCarrierLost) when the carrier is gone.
void SendToCaller(Terminal& t, std::string_view bytes);
// Discards everything the caller has typed and nobody has read.
void FlushCallerInput(Terminal& t);

// Blocks until the caller or the local keyboard has something, or the terminal's monotonic clock
// passes `deadline`. Throws LineEvent(kCarrierLost) when the line has hung up, so that a wait on a
// dead line never returns at once over and over.
void WaitForKeys(Terminal& t, double deadline);

}  // namespace minutary
