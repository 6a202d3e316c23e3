#include "sysop/change_time_left.h"

#include "common/text/numbers.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {
namespace {

// Two seconds more than the minutes asked for, so that the whole minutes left read as typed.
constexpr double kSettleSeconds = 2;

}  // namespace

void ChangeTimeLeft(SysopSession& s) {
  s.messageLine = "What would you like your time left to be..";
  SysopPrintLine(s);
  s.messageLine = "???? >>> ";
  SysopGetLine(s);
  const double minutes = ParseNumber(s.answer);
  if (minutes > 0 && minutes <= kMostMinutesLeft) {
    s.endMoment = SessionSecondsNow(s) + kSettleSeconds + minutes * 60;
  } else if (minutes > kMostMinutesLeft) {
    s.messageLine = "The Maxinum is 999 minutes.";
    SysopPrintLine(s);
    s.messageLine = "Time Left is NOT changed...";
    SysopPrintLine(s);
    SysopPrintLine(s);
    SysopPressEnter(s);
  }
}

}  // namespace minutary
