/*
 * Tells a day's first visit by comparing stored and current dates at equal width.
 */
#include "door/features/entry_prizes/caller_day.h"

#include "common/text/text_fields.h"

namespace minutary {

bool IsFirstVisitToday(const Visit& visit) {
  return FixedText(visit.userRecord.lastOnDate, kLastOnDateWidth) !=
         FixedText(visit.clock.DateText(), kLastOnDateWidth);
}

}  // namespace minutary
