/*
 * Puts the clock on the same scale as the end moment, so that the time left is a plain
 * subtraction.
 */
#include "sysop/terminal/sysop_time.h"

#include <cmath>
#include <limits>

#include "common/dates/clock.h"
#include "common/dates/julian.h"

namespace minutary {

double SessionSecondsNow(const SysopSession& s) {
  const ClockReading now = ReadDateAndSeconds(s.clock);
  // At 00:01:40 on the day after the start day this gives 1 * 86400 + 100 = 86500.
  return static_cast<double>(Date2Julian(now.date) - s.startDay) * 86400 + now.seconds;
}

double SecondsLeft(const SysopSession& s) {
  return s.endMoment - SessionSecondsNow(s);
}

int64_t SysopMinutesLeft(const SysopSession& s) {
  // Thirty seconds over gives -1, where truncation would show 0.
  return static_cast<int64_t>(std::floor(SecondsLeft(s) / 60));
}

int32_t StoredEndMoment(double endMoment) {
  // The arrow keys move the end moment without bound; the record's field holds what 32 bits can.
  const double rounded = std::nearbyint(endMoment);
  // The limits are tested before the cast, as converting an out-of-range double is undefined.
  if (rounded > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (rounded < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

}  // namespace minutary
