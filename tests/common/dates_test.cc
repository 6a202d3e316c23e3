/*
 * Checks the conversion between dates and day numbers, and the arithmetic of a visit's end. A
 * VisitEnd is a day number with a second of that day; the tests build one, move it by minutes and
 * read the time left against a clock they control. Scripted clocks make the cases around midnight
 * repeat exactly.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "common/errors/failure.h"

namespace minutary {
namespace {

// The days around the end of February pin the century rule: 2000 has a February 29 (2451604, then
// 2451605 for March 1), while in 1900 February 28 and March 1 are neighbours, 2415079 and 2415080.
// One date has slashes, so the separator may vary.
TEST(Date2Julian, KnownDays) {
  struct Case {
    const char* date;
    int32_t day;
  } cases[] = {
      {"01-01-2000", 2451545}, {"03-01-2000", 2451605}, {"12-31-1999", 2451544},
      {"01-01-1583", 2299239}, {"02-29-2000", 2451604}, {"03-01-1900", 2415080},
      {"02/28/1900", 2415079}, {"12-20-1991", 2448611}, {"12-20-2026", 2461395},
  };
  for (const Case& c : cases) EXPECT_EQ(Date2Julian(c.date), c.day) << c.date;
}

TEST(Date2Julian, UncheckedFieldsRunPastTheMonth) {
  // A day or month past its range carries over: January 32 is February 1, and month 13 of 1999 is
  // January 2000.
  EXPECT_EQ(Date2Julian("01-32-2000"), Date2Julian("02-01-2000"));
  EXPECT_EQ(Date2Julian("13-01-1999"), Date2Julian("01-01-2000"));
}

TEST(Date2Julian, YearBefore1583StopsTheProgram) {
  // "Never" holds no year and must stop with the same message as a year that is too early.
  for (const char* date : {"12-31-1582", "Never", "", "01-01-0000"}) {
    try {
      Date2Julian(date);
      FAIL() << date;
    } catch (const ProgramStop& stop) {
      EXPECT_STREQ(stop.what(), "Date2Julian: Year is less than 1583");
    }
  }
}

TEST(JulianToDate, RoundTripsEveryDayOfFourCenturies) {
  int32_t first = Date2Julian("01-01-1600");
  int32_t last = Date2Julian("12-31-2400");
  // ASSERT stops at the first bad day, where EXPECT could report more than 292,000 of them.
  for (int32_t day = first; day <= last; ++day) ASSERT_EQ(Date2Julian(JulianToDate(day)), day) << day;
  // A round trip alone would miss an error that both directions share, so two days are checked
  // against fixed dates.
  EXPECT_EQ(JulianToDate(2451605), "03-01-2000");
  EXPECT_EQ(JulianToDate(2451604), "02-29-2000");
}

TEST(VisitEnd, CarriesIntoTomorrowOnlyPast86400) {
  // 84600.7 + 90 * 60 = 90000.7 is past 86400, so the end falls on the next day at second 3600,
  // with the fraction dropped.
  VisitEnd late = VisitEndAfter(2451545, 84600.7, 90);
  EXPECT_EQ(late.day, 2451546.0f);
  EXPECT_EQ(late.second, 3600.0f);
  // 85800 + 600 is exactly 86400, which stays on the same day and does not become second 0 of the
  // next.
  VisitEnd exact = VisitEndAfter(2451545, 86400 - 600, 10);
  EXPECT_EQ(exact.day, 2451545.0f);
  EXPECT_EQ(exact.second, 86400.0f);
}

TEST(MinutesLeft, AcrossMidnight) {
  FakeClock clock("01-01-2000", 86000);
  VisitEnd end{2451545.0f, 86370.0f};
  // 86370 + 600 = 86970, which carries over to second 570 of the next day.
  MoveVisitEnd(end, 10);
  EXPECT_EQ(end.day, 2451546.0f);
  EXPECT_EQ(end.second, 570.0f);
  EXPECT_EQ(ReadMinutesLeft(end, clock).text, "16");  // 400 + 570 seconds
  clock.Advance(400);                                 // midnight: the date turns
  EXPECT_EQ(clock.DateText(), "01-02-2000");
  EXPECT_EQ(ReadMinutesLeft(end, clock).text, "9");
  EXPECT_FALSE(ReadMinutesLeft(end, clock).timeUp);
}

TEST(MinutesLeft, TimeUpWithinFiveSeconds) {
  FakeClock clock("01-01-2000", 1000);
  // Thirty seconds over is half a minute below zero and reads as -1, so the figure is rounded
  // down.
  VisitEnd end{2451545.0f, 970.0f};
  MinutesLeftReading over = ReadMinutesLeft(end, clock);
  EXPECT_EQ(over.text, "-1");
  EXPECT_TRUE(over.timeUp);
  // Five seconds left count as time up and six do not, though six already read as "0"; the text
  // alone does not tell whether time is up.
  end.second = 1005;
  EXPECT_TRUE(ReadMinutesLeft(end, clock).timeUp);
  end.second = 1006;
  EXPECT_FALSE(ReadMinutesLeft(end, clock).timeUp);
  EXPECT_EQ(ReadMinutesLeft(end, clock).text, "0");
}

TEST(MinutesLeft, NegativeSecondAfterACharge) {
  FakeClock clock("01-02-2000", 100);
  VisitEnd end{2451546.0f, 1300.0f};
  MoveVisitEnd(end, -30);  // second -500: no correction, the formula still holds
  EXPECT_EQ(end.second, -500.0f);
  // -500 - 100 = -600 seconds, ten minutes over.
  EXPECT_EQ(ReadMinutesLeft(end, clock).text, "-10");
}

// A clock that turns midnight between two of its readings: each call takes the next scripted value
// (the last one stays once the script runs out).
class MidnightClock : public Clock {
 public:
  MidnightClock(std::deque<std::string> dates, std::deque<double> seconds)
      : dates_(std::move(dates)), seconds_(std::move(seconds)) {}
  std::string DateText() const override { return Next(dates_); }
  double SecondsSinceMidnight() const override { return Next(seconds_); }
  double MonotonicSeconds() const override { return 0; }
  void Sleep(double) override {}

 private:
  template <typename T>
  static T Next(std::deque<T>& values) {
    T value = values.front();
    if (values.size() > 1) values.pop_front();
    return value;
  }
  // The clock's readings are const but use up the script, hence mutable.
  mutable std::deque<std::string> dates_;
  mutable std::deque<double> seconds_;
};

TEST(MinutesLeft, ReadingAtMidnightIsNeverADayOut) {
  // Ten minutes after midnight of 01-02-2000 the caller's time runs out.
  const VisitEnd end{2451546.0f, 600.0f};
  struct Case {
    const char* what;
    std::deque<std::string> dates;
    std::deque<double> seconds;
    const char* minutesLeft;
  };
  // Pairing the old date with the new 0.5 seconds would leave 86400 + 600 - 0.5 = 86999.5 seconds,
  // or 1449 minutes; the true 599.5 seconds give 9. In the second case 0.5 + 600 = 600.5 seconds
  // give 10.
  const Case cases[] = {
      {"the date is read just before midnight, the seconds just after",
       {"01-01-2000", "01-02-2000"},
       {0.5},
       "9"},
      {"both just before midnight", {"01-01-2000"}, {86399.5}, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidnightClock clock(c.dates, c.seconds);
    EXPECT_EQ(ReadMinutesLeft(end, clock).text, c.minutesLeft);
  }
}

}  // namespace
}  // namespace minutary
