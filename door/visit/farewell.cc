#include "door/visit/farewell.h"

#include <cmath>

#include "common/text/numbers.h"
#include "door/terminal/output.h"
#include "door/terminal/time_left.h"

namespace minutary {
namespace {

constexpr int kCentringWidth = 72;

void Print(Visit& visit, std::string text, void (*printer)(Terminal&)) {
  visit.messageLine = std::move(text);
  printer(visit);
}

void PrintWholeLine(Visit& visit, std::string text) {
  Print(visit, std::move(text), PrintLine);
}

bool GraphicMenus(const Visit& visit) {
  return visit.graphicMenus;
}

std::string Blanks(int count) {
  return std::string(static_cast<size_t>(count), ' ');
}

}  // namespace

std::string VisitNumberSuffix(std::string_view storedNumber) {
  if (storedNumber.size() >= 2) {
    double lastTwo = ParseNumber(storedNumber.substr(storedNumber.size() - 2));
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
  }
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
  return Blanks(blanks) + std::string(text);
}

std::string LeavingTimeAndDate(std::string_view timeText, std::string_view dateText) {
  std::string date(dateText);
  return std::string(timeText.substr(0, 5)) + " " + date.substr(0, 2) + "/" + date.substr(3, 2) + "/" +
         date.substr(8, 2);
}

void ShowFarewell(Visit& visit) {
  if (GraphicMenus(visit)) {
    Print(visit, Blanks(19) + "Thanks for Using MINUTARY!", PrintRed);
    PrintWholeLine(visit, "");
    PrintWholeLine(visit, "");
    const std::string& number = visit.masterItems.Item(kMasterDoorUses);
    Print(visit, Blanks(18) + "You were Minutary's", PrintWhite);
    Print(visit, number + VisitNumberSuffix(number), PrintRed);
    Print(visit, " user.", PrintWhite);
    PrintWholeLine(visit, "");
  } else {
    PrintWholeLine(visit, "Thanks for Using Minutary!");
    PrintWholeLine(visit, "");
    PrintWholeLine(visit, "Returning you to " + visit.BbsName());
  }
}

void ShowClosingRow(Visit& visit) {
  PrintWholeLine(visit, "");
  if (!GraphicMenus(visit)) return;
  Print(visit, Blanks(14) + "Closing the ", PrintWhite);
  Print(visit, "Wildcat!", PrintRed);
  Print(visit, " Door . . ", PrintWhite);
}

void ShowReturningScreen(Visit& visit) {
  if (!GraphicMenus(visit)) return;
  PrintWholeLine(visit, "Click!!");
  Print(visit, CentredText("Please Wait....Returning to " + visit.BbsName()), PrintWhite);
  PrintWholeLine(visit, "");
  PrintWholeLine(visit, "");
  const std::string time = TwelveHourTime(visit.clock.TimeText());
  Print(visit,
        CentredText("The Time is now " + time + ".  You have " + MinutesLeft(visit) + " minutes left."),
        PrintWhite);
  PrintWholeLine(visit, "");
}

void ClearLocalStatusRows(LocalConsole& console) {
  const int row = console.CursorRow();
  const int column = console.CursorColumn();
  console.SetWindow(1, kConsoleRows);
  console.ClearRow(kConsoleRows - 1);
  console.ClearRow(kConsoleRows);
  if (row <= kConsoleRows - 1) console.MoveCursor(row, column);
}

}  // namespace minutary
