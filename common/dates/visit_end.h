#pragma once
// The moment the caller's time runs out, and the minutes left until then.
#include <cstdint>
#include <string>

#include "common/dates/clock.h"

namespace minutary {

// A day number and a second of that day, both single-precision as the door keeps them.
struct VisitEnd {
  float day = 0;
  float second = 0;
};

// The moment `second` of day `day`, a second past 86400 carried into the next day.
VisitEnd VisitEndAt(double day, double second);

// The visit end `minutes` after `startSecond` of `today`, carried into tomorrow past 86400.
VisitEnd VisitEndAfter(int32_t today, double startSecond, double minutes);

struct MinutesLeftReading {
  std::string text;     // whole minutes left, without a leading blank ("42", "-1")
  bool timeUp = false;  // 5 seconds or less remain
};

// The seconds until `end` at the clock's present moment (negative once it has passed), in the
// single precision the minutes left are worked out in.
float SecondsLeft(const VisitEnd& end, const Clock& clock);

// The caller's whole minutes left at the clock's present moment.
MinutesLeftReading ReadMinutesLeft(const VisitEnd& end, const Clock& clock);

// Moves the visit end by `minutes` (later when positive), carrying a second past 86400 into the next
// day; a second below 0 is left as it is, which the minutes-left formula handles.
void MoveVisitEnd(VisitEnd& end, int16_t minutes);

}  // namespace minutary
