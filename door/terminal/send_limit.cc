/*
 * The line is given a callback that refers to the terminal, so it must come off before the
 * terminal goes.
 */
#include "door/terminal/send_limit.h"

#include <algorithm>

#include "common/serial/line.h"

namespace minutary {

double SendWaitSeconds(const Terminal& t) {
  const double toVisitEnd = SecondsLeft(t.visitEnd, t.clock);
  // 600 seconds left give 180, 60 give 60, 1 gives 5.
  return std::max(kLeastSendWaitSeconds, std::min(kInactivityLimitSeconds, toVisitEnd));
}

void LimitSendWaits(Terminal& t) {
  t.line.SetSendWaitLimit([&t] { return SendWaitSeconds(t); });
}

void UnlimitSendWaits(Terminal& t) {
  t.line.SetSendWaitLimit({});
}

}  // namespace minutary
