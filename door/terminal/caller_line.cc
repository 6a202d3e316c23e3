#include "door/terminal/caller_line.h"

#include <cmath>
#include <limits>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "door/terminal/line_event.h"

namespace minutary {

namespace {

int LineCharWaiting(Terminal& t) {
  try {
    return t.line.CharWaiting();
  } catch (const CarrierLostEvent&) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

}  // namespace

int CallerCharWaiting(Terminal& t) {
  if (t.heldCallerChar >= 0) return 1;
  while (LineCharWaiting(t) != 0) {
    if (!t.callerSentCr) return 1;
    // The byte after a CR: a telnet client's LF or NUL is part of its Enter and is dropped.
    t.callerSentCr = false;
    const int next = t.line.ReadChar();
    if (next != '\n' && next != 0) {
      t.heldCallerChar = next;
      return 1;
    }
  }
  return 0;
}

int ReadCallerChar(Terminal& t) {
  if (CallerCharWaiting(t) == 0) return 0;
  int c = t.heldCallerChar;
  t.heldCallerChar = -1;
  if (c < 0) c = t.line.ReadChar();
  t.callerSentCr = c == '\r';
  return c;
}

void SendToCaller(Terminal& t, std::string_view bytes) {
  if (bytes.empty()) return;
  try {
    t.line.SendString(bytes);
  } catch (const CarrierLostEvent&) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

void FlushCallerInput(Terminal& t) {
  t.heldCallerChar = -1;
  t.line.FlushInput();
}

void WaitForKeys(Terminal& t, double deadline) {
  // In a local visit the keyboard is the caller's line: its loss is the carrier's. A remote visit
  // goes on without the local keyboard.
  if (t.localModeFlag && t.console.KeyboardLost()) throw LineEvent(LineEventReason::kCarrierLost);
  // One millisecond past the deadline, so that the wake-up finds it passed and need not wait again.
  const double left = std::ceil((deadline - t.clock.MonotonicSeconds()) * 1000.0) + 1;
  const int timeoutMs = left < 1                                 ? 1
                        : left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                 : static_cast<int>(left);
  if (t.line.WaitForInput(t.console.KeyboardFd(), timeoutMs) == WaitResult::kHangUp) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

}  // namespace minutary
