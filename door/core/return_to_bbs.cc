/*
 * Ends a visit by exception, or holds the line for a timed pause that discards input until the
 * deadline passes.
 */
#include "door/core/return_to_bbs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/dates/clock.h"
#include "common/serial/line.h"
#include "door/core/program_end.h"

namespace minutary {

void ReturnToBbs(Visit& visit) {
  if (!visit.recordLoadedFlag) ProgramEnd(visit, kExitVisitDone);
  throw LeaveDoorRequest{};
}

void PauseOnLine(Visit& visit, double seconds) {
  const double until = visit.clock.MonotonicSeconds() + seconds;
  for (;;) {
    const double left = until - visit.clock.MonotonicSeconds();
    if (left <= 0) return;
    // Rounding up keeps a remainder under a millisecond from becoming a zero timeout that would
    // spin: 0.0004 s left waits 1 ms. A pause too long for an int is waited in several rounds.
    const double ms = std::ceil(left * 1000);
    const int timeoutMs = ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : static_cast<int>(std::max(1.0, ms));
    switch (visit.line.WaitForInput(-1, timeoutMs)) {
      case WaitResult::kHangUp: visit.clock.Sleep(left); break;  // a dead line answers at once
      case WaitResult::kLineInput: visit.line.FlushInput(); break;
      case WaitResult::kExtraInput:
      case WaitResult::kTimeOut: break;
    }
  }
}

}  // namespace minutary
