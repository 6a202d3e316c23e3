/*
 * Keeps a visit's end as a day and second and measures the time left against a clock. VisitEndAt
 * does the carry past midnight for both a new end and a moved one. ReadMinutesLeft builds on
 * SecondsLeft.
 */
#include "common/dates/visit_end.h"

#include <cmath>

#include "common/dates/julian.h"

namespace minutary {
namespace {

constexpr double kSecondsPerDay = 86400;

}  // namespace

VisitEnd VisitEndAt(double day, double second) {
  // Carries one day at most, so the second passed in should not exceed 172800.
  if (second > kSecondsPerDay) {
    second -= kSecondsPerDay;
    day += 1;
  }
  return VisitEnd{static_cast<float>(day), static_cast<float>(second)};
}

VisitEnd VisitEndAfter(int32_t today, double startSecond, double minutes) {
  return VisitEndAt(today, std::floor(startSecond) + minutes * 60);
}

float SecondsLeft(const VisitEnd& end, const Clock& clock) {
  ClockReading clockNow = ReadDateAndSeconds(clock);
  float today = static_cast<float>(Date2Julian(clockNow.date));
  float now = static_cast<float>(clockNow.seconds);
  // The day difference is taken first, so an end at second 200 tomorrow, seen at 86300 today,
  // gives 86400 - 86100 = 300.
  return (end.day - today) * static_cast<float>(kSecondsPerDay) + (end.second - now);
}

MinutesLeftReading ReadMinutesLeft(const VisitEnd& end, const Clock& clock) {
  const float s = SecondsLeft(end, clock);
  MinutesLeftReading reading;
  reading.text = std::to_string(static_cast<long long>(std::floor(s / 60.0f)));
  // Time is up slightly early: with 5 seconds left the text is "0" and the flag is already set.
  reading.timeUp = s <= 5;
  return reading;
}

void MoveVisitEnd(VisitEnd& end, int16_t minutes) {
  // The sum in single precision, as the visit end is kept.
  const float second = end.second + static_cast<float>(minutes) * 60.0f;
  end = VisitEndAt(end.day, second);
}

}  // namespace minutary
