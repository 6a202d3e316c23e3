#include "door/terminal/caller_line.h"

#include <cmath>
#include <limits>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/line.h"
#include "door/terminal/line_event.h"

namespace minutary {

int CallerCharWaiting(Terminal& t) {
  try {
    return t.line.CharWaiting();
  } catch (const CarrierLostEvent&) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

int ReadCallerChar(Terminal& t) { return t.line.ReadChar(); }

void SendToCaller(Terminal& t, std::string_view bytes) {
  if (bytes.empty()) return;
  try {
    t.line.SendString(bytes);
  } catch (const CarrierLostEvent&) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

void FlushCallerInput(Terminal& t) { t.line.FlushInput(); }

void WaitForKeys(Terminal& t, double deadline) {
  // One millisecond past the deadline, so that the wake-up finds it passed and need not wait again.
  const double left = std::ceil((deadline - t.clock.MonotonicSeconds()) * 1000.0) + 1;
  const int timeoutMs =
      left < 1 ? 1 : left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(left);
  if (t.line.WaitForInput(t.console.KeyboardFd(), timeoutMs) == WaitResult::kHangUp) {
    throw LineEvent(LineEventReason::kCarrierLost);
  }
}

}  // namespace minutary
