#include "door/visit/line_event_handler.h"

#include "common/serial/line.h"
#include "door/core/visit_log.h"
#include "door/terminal/output.h"
#include "door/visit/leaving.h"

namespace minutary {

void LineEventHandler(Visit& visit, const LineEvent& event) {
  // An event raised for a lost carrier leaves by the exit path even when the line no longer reports
  // the loss: the step that raised it cannot be resumed.
  if (visit.line.CarrierLost() != 0 || visit.logOffFlag || event.reason() == LineEventReason::kCarrierLost ||
      event.reason() == LineEventReason::kLogOff)
    TakeExitPath(visit);
  AppendVisitLog(visit, VisitLogLead(visit) + " kicked out of door due to non-activity.");
  visit.messageLine = kInactivityMessage;
  PrintLine(visit);
  ReturnToBbs(visit);
}

}  // namespace minutary
