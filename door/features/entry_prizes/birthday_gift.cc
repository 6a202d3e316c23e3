#include <string>
#include <string_view>

#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/visit_log.h"
#include "door/features/entry_prizes/caller_day.h"
#include "door/features/entry_prizes/entry_prizes.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// Characters `first` and `first` + 1 of `text`, or fewer when it is shorter.
std::string_view TwoCharacters(std::string_view text, size_t first) {
  return first < text.size() ? text.substr(first, 2) : std::string_view();
}

// The month and day of the host's birth date (MM/DD/YY) are today's (MM-DD-YYYY). A 29 February
// birthday therefore comes only in leap years.
bool IsBirthdayToday(std::string_view birthDate, std::string_view today) {
  return TwoCharacters(birthDate, 0) == TwoCharacters(today, 0) &&
         TwoCharacters(birthDate, 3) == TwoCharacters(today, 3);
}

}  // namespace

void BirthdayGift(Visit& visit) {
  const std::string& gift = visit.config.Line(config_line::kBirthdayGift);
  if (!IsFirstVisitToday(visit) || !(visit.config.Number(config_line::kBirthdayGift) > 0) ||
      !IsBirthdayToday(visit.drop.DoorSysLine(door_sys_line::kBirthDate), visit.clock.DateText()))
    return;
  // Given before the screen, so that a caller who drops the line on it still takes the minutes back
  // to the host (the last-on date the exit writes keeps the gift to once a day).
  AdjustTimeLeft(visit, ToInt16(RoundHalfEven(visit.config.Number(config_line::kBirthdayGift))));
  AppendVisitLog(visit, VisitLogLead(visit) + " given a birthday gift of " + gift + " minute(s).");

  NewScreen(visit);
  PrintPiece(visit, "Happy Birthday!! The sysop has asked that you be given a gift of ", PrintRed);
  PrintPiece(visit, gift, PrintYellow);
  PrintColouredLine(visit, " minutes.", PrintRed);
  PrintPiece(visit, "You now have ", PrintRed);
  PrintPiece(visit, MinutesLeft(visit), PrintYellow);
  PrintColouredLine(visit, " minutes left for today. Enjoy your birthday!", PrintRed);
  PressAnyKey(visit);
}

}  // namespace minutary
