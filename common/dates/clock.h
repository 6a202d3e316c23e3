#pragma once
// The clock the programs read: the system date and the seconds since midnight, plus a monotonic
// count of seconds for waiting. Tests use FakeClock and never sleep.
#include <string>

namespace minutary {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with a fraction.
  virtual double SecondsSinceMidnight() const = 0;
  // Today's date as "MM-DD-YYYY".
  virtual std::string DateText() const = 0;
  // The time of day as "HH:MM:SS".
  virtual std::string TimeText() const;
  // Seconds on a clock that never jumps, for time-outs.
  virtual double MonotonicSeconds() const = 0;
  // Blocks for `seconds` of the monotonic clock (none when 0 or less), whatever else happens.
  virtual void Sleep(double seconds) = 0;
};

// The date and the seconds since midnight of one and the same day.
struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  double seconds;    // seconds since that day's midnight
};

// Reads the date, the seconds and the date again, and starts over when midnight passed in between,
// so that a reading at midnight is never a whole day out.
ClockReading ReadDateAndSeconds(const Clock& clock);

// The machine's local clock (faketime works on it).
class SystemClock : public Clock {
 public:
  double SecondsSinceMidnight() const override;
  std::string DateText() const override;
  double MonotonicSeconds() const override;
  void Sleep(double seconds) override;
};

// A clock that stands still until a test moves it; moving it past midnight turns the date.
class FakeClock : public Clock {
 public:
  FakeClock(std::string date, double secondsSinceMidnight);
  double SecondsSinceMidnight() const override { return seconds_; }
  std::string DateText() const override { return date_; }
  double MonotonicSeconds() const override { return monotonic_; }
  // Moves the clock on instead of blocking.
  void Sleep(double seconds) override {
    if (seconds > 0) Advance(seconds);
  }
  void Set(std::string date, double secondsSinceMidnight);
  void Advance(double seconds);

 private:
  std::string date_;
  double seconds_;
  double monotonic_ = 1000.0;
};

}  // namespace minutary
