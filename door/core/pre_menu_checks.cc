#include "door/core/pre_menu_checks.h"

#include <string>

#include "common/dates/clock.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/return_to_bbs.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"

namespace minutary {

bool DoorIsClosed(double start, double end, double now) {
  if (start == end) return false;  // both 0 included: no closing hours
  if (start < end) return start <= now && now <= end;
  return now >= start || now <= end;
}

void PreMenuChecks(Visit& visit) {
  if (WholeMinutesLeft(visit) <= 0) {
    visit.messageLine = kTimeLimitExceeded;
    PrintWhite(visit);
    PrintLine(visit);
    ReturnToBbs(visit);
  }

  // The host's system event is not checked: the door reads no event schedule.

  if (DoorIsClosed(visit.closingStart, visit.closingEnd, visit.clock.SecondsSinceMidnight())) {
    // The trailing blank separates the message from the key prompt that follows on the same row.
    visit.messageLine = "This door closes from " + visit.config.Line(config_line::kClosingStart) + " to " +
                        visit.config.Line(config_line::kClosingEnd) + ". ";
    PrintWhite(visit);
    PressAnyKey(visit);
    ReturnToBbs(visit);
  }
}

}  // namespace minutary
