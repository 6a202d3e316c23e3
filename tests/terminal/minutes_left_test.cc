/*
 * Checks how the end of a visit turns into whole minutes, the time-up value and a send's wait. The
 * tests place visitEnd against the fake clock and read the results back, including the answer
 * field, which the minutes functions overwrite once time is up.
 */
#include "door/terminal/minutes_left.h"

#include <gtest/gtest.h>

#include "door/terminal/send_limit.h"
#include "tests/terminal/terminal_fixture.h"

namespace minutary {
namespace {

using TimeLeftTest = TerminalTest;

TEST_F(TimeLeftTest, MinutesLeftAndTheTimeUpValue) {
  struct Case {
    double secondsLeft;
    const char* text;
    bool timeUp;
  } cases[] = {
      {600, "10", false}, {659, "10", false}, {6, "0", false},
      {5, "0", true},     {0, "0", true},     {-30, "-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    t.visitEnd.second = static_cast<float>(kTenInTheMorning + c.secondsLeft);
    t.answer = "Q";
    EXPECT_EQ(MinutesLeft(t), c.text);
    EXPECT_EQ(t.answer, c.timeUp ? std::string(kTimeUpValue) : "Q");
  }
}

TEST_F(TimeLeftTest, AdjustTimeLeftCarriesIntoTheNextDay) {
  const float today = static_cast<float>(Date2Julian(kToday));
  clock.Set(kToday, 86000);
  t.visitEnd = VisitEnd{today, 86370};
  // The end moves 600 seconds to 86970, which is 570 seconds into the next day. Of today 400
  // seconds remain, so 970 seconds give 16 whole minutes.
  EXPECT_EQ(AdjustTimeLeft(t, 10), "16");  // (400 + 570) / 60
  EXPECT_EQ(t.visitEnd.day, today + 1);
  EXPECT_EQ(t.visitEnd.second, 570);
  // 570 - 1200 leaves -230 seconds from now. Rounding goes down, not towards zero, so this reads
  // -4.
  EXPECT_EQ(AdjustTimeLeft(t, -20), "-4");
  EXPECT_EQ(t.answer, kTimeUpValue);
}

TEST_F(TimeLeftTest, SendsWaitUpToTheInactivityLimitButNotPastTheVisitEnd) {
  struct Case {
    double secondsLeft;
    double wait;
  } cases[] = {{3600, kInactivityLimitSeconds}, {181, kInactivityLimitSeconds}, {60, 60}, {6, 6},
               {1, kLeastSendWaitSeconds},      {-600, kLeastSendWaitSeconds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    t.visitEnd = VisitEnd{static_cast<float>(Date2Julian(kToday)),
                          static_cast<float>(kTenInTheMorning + c.secondsLeft)};
    EXPECT_DOUBLE_EQ(SendWaitSeconds(t), c.wait);
  }
}

}  // namespace
}  // namespace minutary
