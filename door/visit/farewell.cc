/*
 * Builds the texts of the way out as plain strings and prints them in the caller's look. The text
 * helpers touch no visit; the Show functions take the visit's figures, pass them through those
 * helpers and pick colours piece by piece. LeaveDoor calls them in order: farewell, closing row,
 * returning screen, then the clearing of the status rows. The closing row is left open on purpose,
 * because "Click!!" at the start of the returning screen ends it.
 */
#include "door/visit/farewell.h"

#include <cmath>

#include "common/text/numbers.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr int kCentringWidth = 72;

bool GraphicMenus(const Visit& visit) {
  return visit.graphicMenus;
}

// `count` must not be negative: the cast would turn it into a huge size and the string would
// throw.
std::string Blanks(int count) {
  return std::string(static_cast<size_t>(count), ' ');
}

}  // namespace

// The last two characters are tested first, since 11 to 13 break the last-digit rule: " 111" gives
// "th", while " 121" reads 21 and falls through to "st".
std::string VisitNumberSuffix(std::string_view storedNumber) {
  if (storedNumber.size() >= 2) {
    double lastTwo = ParseNumber(storedNumber.substr(storedNumber.size() - 2));
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
  }
  // Calling back() on an empty string is undefined, so this test must stay ahead of the switch.
  if (storedNumber.empty()) return "th";
  switch (storedNumber.back()) {
    case '1': return "st";
    case '2': return "nd";
    case '3': return "rd";
    default: return "th";
  }
}

std::string TwelveHourTime(std::string_view timeText) {
  std::string hhmm(timeText.substr(0, 5));
  const int hours = static_cast<int>(ParseNumber(hhmm.substr(0, 2)));
  if (hours < 12) return hhmm + " AM";
  // The blank keeps the text five characters wide: "14:07" becomes " 2:07", while "22:15" becomes
  // "10:15" without one. Hour 12 matches neither branch and keeps its digits.
  if (hours >= 13 && hours <= 21) {
    hhmm.replace(0, 2, " " + std::to_string(hours - 12));
  } else if (hours == 22 || hours == 23) {
    hhmm.replace(0, 2, std::to_string(hours - 12));
  }
  return hhmm + " PM";
}

std::string CentredText(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // A text too long for the row starts at its left edge rather than failing.
  const int blanks = length >= kCentringWidth ? 0 : (kCentringWidth - length) / 2;
  // An odd remainder rounds down: 25 characters leave 47, so 23 blanks go in front.
  return Blanks(blanks) + std::string(text);
}

std::string LeavingTimeAndDate(std::string_view timeText, std::string_view dateText) {
  std::string date(dateText);
  // The century is dropped: "12-20-1991" gives "12/20/91".
  return std::string(timeText.substr(0, 5)) + " " + date.substr(0, 2) + "/" + date.substr(3, 2) + "/" +
         date.substr(8, 2);
}

void ShowFarewell(Visit& visit) {
  if (GraphicMenus(visit)) {
    PrintPiece(visit, Blanks(19) + "Thanks for Using MINUTARY!", PrintRed);
    PrintTextLine(visit, "");
    PrintTextLine(visit, "");
    // The stored number brings its own leading blank, which parts it from "Minutary's".
    const std::string& number = visit.masterItems.Item(kMasterDoorUses);
    PrintPiece(visit, Blanks(18) + "You were Minutary's", PrintWhite);
    PrintPiece(visit, number + VisitNumberSuffix(number), PrintRed);
    PrintPiece(visit, " user.", PrintWhite);
    PrintTextLine(visit, "");
  } else {
    PrintTextLine(visit, "Thanks for Using Minutary!");
    PrintTextLine(visit, "");
    PrintTextLine(visit, "Returning you to " + visit.BbsName());
  }
}

void ShowClosingRow(Visit& visit) {
  PrintTextLine(visit, "");
  if (!GraphicMenus(visit)) return;
  PrintPiece(visit, Blanks(14) + "Closing the ", PrintWhite);
  PrintPiece(visit, "Wildcat!", PrintRed);
  PrintPiece(visit, " Door . . ", PrintWhite);
}

void ShowReturningScreen(Visit& visit) {
  if (!GraphicMenus(visit)) return;
  PrintTextLine(visit, "Click!!");
  PrintPiece(visit, CentredText("Please Wait....Returning to " + visit.BbsName()), PrintWhite);
  PrintTextLine(visit, "");
  PrintTextLine(visit, "");
  const std::string time = TwelveHourTime(visit.clock.TimeText());
  PrintPiece(visit,
             CentredText("The Time is now " + time + ".  You have " + MinutesLeft(visit) + " minutes left."),
             PrintWhite);
  PrintTextLine(visit, "");
}

void ClearLocalStatusRows(LocalConsole& console) {
  const int row = console.CursorRow();
  const int column = console.CursorColumn();
  console.SetWindow(1, kConsoleRows);
  console.ClearRow(kConsoleRows - 1);
  console.ClearRow(kConsoleRows);
  // A cursor on row 25 is not put back, as that row has just been blanked.
  if (row <= kConsoleRows - 1) console.MoveCursor(row, column);
}

}  // namespace minutary
