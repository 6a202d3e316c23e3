/*
 * Turns the system's local time into a date text and seconds since midnight, and offers a second
 * clock moved by hand. SystemClock takes both from LocalNow, while waiting runs on the monotonic
 * clock, so setting the wall clock does not stretch a sleep. FakeClock keeps date, seconds and
 * monotonic count as fields, and Advance moves them together.
 */
#include "common/dates/clock.h"

#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "common/dates/julian.h"

namespace minutary {

std::string Clock::TimeText() const {
  long whole = static_cast<long>(std::floor(SecondsSinceMidnight()));
  char text[48];
  // The hour wraps at 24, so 86400 seconds prints as 00:00:00; 3661.9 is floored first and prints
  // as 01:01:01.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600 % 24, whole / 60 % 60, whole % 60);
  return text;
}

ClockReading ReadDateAndSeconds(const Clock& clock) {
  for (;;) {
    std::string date = clock.DateText();
    double seconds = clock.SecondsSinceMidnight();
    // If the date was read just before midnight and the seconds came back as 0.2, the second date
    // differs and both are read again.
    if (clock.DateText() == date) return ClockReading{std::move(date), seconds};
  }
}

namespace {

struct tm LocalNow(double* fraction) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  // Whole seconds and fraction come from one reading, so they belong to the same instant.
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  if (fraction) *fraction = now.tv_usec / 1e6;
  return local;
}

}  // namespace

double SystemClock::SecondsSinceMidnight() const {
  double fraction = 0;
  struct tm local = LocalNow(&fraction);
  // Built from the wall-clock fields, so on a day when daylight saving shifts this is not the time
  // elapsed since midnight.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::string SystemClock::DateText() const {
  struct tm local = LocalNow(nullptr);
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return text;
}

double SystemClock::MonotonicSeconds() const {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

void SystemClock::Sleep(double seconds) {
  // The deadline is fixed once, so interrupted waits do not add up to a longer sleep.
  const double until = MonotonicSeconds() + seconds;
  for (double left = seconds; left > 0; left = until - MonotonicSeconds()) {
    struct timespec wait;
    wait.tv_sec = static_cast<time_t>(left);
    wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
    nanosleep(&wait, nullptr);  // a signal cuts it short; the loop sleeps the rest
  }
}

FakeClock::FakeClock(std::string date, double secondsSinceMidnight)
    : date_(std::move(date)), seconds_(secondsSinceMidnight) {}

void FakeClock::Set(std::string date, double secondsSinceMidnight) {
  date_ = std::move(date);
  seconds_ = secondsSinceMidnight;
}

void FakeClock::Advance(double seconds) {
  monotonic_ += seconds;
  seconds_ += seconds;
  // A loop, since one step may span several days: 172800 seconds turns the date twice. Exactly
  // 86400 becomes second 0 of the next day.
  while (seconds_ >= 86400) {
    seconds_ -= 86400;
    date_ = JulianToDate(Date2Julian(date_) + 1);
  }
}

}  // namespace minutary
