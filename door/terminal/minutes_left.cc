/*
 * Every reading goes through MinutesLeft, so a mere check or an adjustment can also replace the
 * answer with the time-up value.
 */
#include "door/terminal/minutes_left.h"

#include "common/text/numbers.h"

namespace minutary {

std::string MinutesLeft(Terminal& t) {
  MinutesLeftReading reading = ReadMinutesLeft(t.visitEnd, t.clock);
  if (reading.timeUp) t.answer = kTimeUpValue;
  return std::move(reading.text);
}

std::string AdjustTimeLeft(Terminal& t, int16_t minutes) {
  MoveVisitEnd(t.visitEnd, minutes);
  return MinutesLeft(t);
}

double WholeMinutesLeft(Terminal& t) {
  return ParseNumber(MinutesLeft(t));
}

}  // namespace minutary
