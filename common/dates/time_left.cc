/*
 * Works out when a visit ends and how much of it is left, as a float day number and second.
 * VisitEndAfter sets the end, MoveVisitEnd shifts it, and ReadMinutesLeft compares it with the
 * clock through SecondsLeft.
 */
#include "common/dates/time_left.h"

#include <cmath>

#include "common/dates/julian.h"

namespace minutary {

VisitEnd VisitEndAfter(int32_t today, double startSecond, double minutes) {
  VisitEnd end;
  double second = std::floor(startSecond) + minutes * 60;
  end.day = static_cast<float>(today);
  // A start at 86000 plus 10 minutes is 86600, which becomes second 200 of tomorrow; exactly 86400
  // stays with today.
  if (second > 86400) {
    second -= 86400;
    end.day = static_cast<float>(today + 1);
  }
  end.second = static_cast<float>(second);
  return end;
}

float SecondsLeft(const VisitEnd& end, const Clock& clock) {
  ClockReading clockNow = ReadDateAndSeconds(clock);
  float today = static_cast<float>(Date2Julian(clockNow.date));
  float now = static_cast<float>(clockNow.seconds);
  return (end.day - today) * 86400.0f + (end.second - now);
}

MinutesLeftReading ReadMinutesLeft(const VisitEnd& end, const Clock& clock) {
  const float s = SecondsLeft(end, clock);
  MinutesLeftReading reading;
  // Floor rounds down below zero too: 90 seconds left gives "1", and 30 seconds past the end gives
  // "-1".
  reading.text = std::to_string(static_cast<long long>(std::floor(s / 60.0f)));
  reading.timeUp = s <= 5;
  return reading;
}

void MoveVisitEnd(VisitEnd& end, int16_t minutes) {
  end.second += static_cast<float>(minutes) * 60.0f;
  if (end.second > 86400) {
    end.second -= 86400;
    end.day += 1;
  }
}

}  // namespace minutary
