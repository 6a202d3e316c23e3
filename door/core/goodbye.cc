#include "door/core/goodbye.h"

#include <cmath>
#include <string>

#include "common/dates/clock.h"
#include "common/serial/line.h"
#include "door/config/config_lines.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/terminal/input.h"
#include "door/terminal/line_event.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Blocks until the carrier is gone or the hang-up wait is over; true when the carrier went. Whatever
// the caller's side still sends meanwhile (a modem's result text) is thrown away.
bool WaitForHangUp(Visit& visit) {
  const double deadline = visit.clock.MonotonicSeconds() + kHangUpWaitSeconds;
  for (;;) {
    if (visit.line.CarrierLost() != 0) return true;
    const double left = deadline - visit.clock.MonotonicSeconds();
    if (left <= 0) return false;
    const int timeoutMs = static_cast<int>(std::ceil(left * 1000));
    const WaitResult result = visit.line.WaitForInput(-1, timeoutMs < 1 ? 1 : timeoutMs);
    if (result == WaitResult::kHangUp) return true;
    if (result == WaitResult::kLineInput) visit.line.FlushInput();
  }
}

}  // namespace

void Goodbye(Visit& visit) {
  PrintLine(visit);
  visit.allowedKeys = "YN\r";
  // Keys are not watched while the question goes out, so that an early answer waits for GetKey.
  visit.outputState = OutputState::kPrompt;
  PrintPiece(visit, "Are You Sure You Want to LOG OFF (", PrintRed);
  PrintPiece(visit, "Y/n", PrintYellow);
  PrintPiece(visit, ")?", PrintRed);
  if (GetKey(visit) == "N") return;

  PrintLine(visit);
  visit.logOffFlag = true;
  visit.drop.SetLine(drop_line::kLogOff, "Y");
  PrintPiece(visit, "Thanks for using Minutary!...Logging you off ", PrintRed);
  PrintPiece(visit, visit.BbsName(), PrintYellow);
  PrintPiece(visit, ".", PrintRed);
  PrintLine(visit);
  PrintLine(visit);

  if (visit.IsLocalVisit()) ReturnToBbs(visit);

  AppendVisitLog(
      visit, "      * " + visit.drop.Line(drop_line::kCallerName) + " used Minutary's [G]oodbye function.");
  visit.line.DtrControl(0);
  if (visit.localModeFlag || WaitForHangUp(visit)) throw LineEvent(LineEventReason::kLogOff);
  // The carrier stayed: back to the menu; the log-off flag makes the next line event end the visit.
}

}  // namespace minutary
