#pragma once
// The screens a caller sees on the way out of the door, and the texts they are made of: the farewell,
// the visit number with its suffix, the closing row, the "Returning to" screen with the time in
// 12-hour form, and the clearing of the local status rows.
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "door/core/visit.h"

namespace minutary {

// The suffix of a visit number as master item 10 stores it (" 1234"): "th" when its last two
// characters read 11, 12 or 13, else by its last character "st" (1), "nd" (2), "rd" (3) or "th".
std::string VisitNumberSuffix(std::string_view storedNumber);

// The time of day "HH:MM" (or "HH:MM:SS") in 12-hour form: "09:05 AM", "00:15 AM", "12:30 PM",
// " 2:07 PM" for 14:07 (a blank stands for the tens of the hours 13 to 21), "11:59 PM" for 23:59.
std::string TwelveHourTime(std::string_view timeText);

// `text` after INT((72 - length) / 2) blanks; a text longer than 72 characters gets no blanks.
std::string CentredText(std::string_view text);

// The time and date of leaving as USERINFO.DAT line 7 holds it: "HH:MM MM/DD/YY", from the clock's
// "HH:MM:SS" and "MM-DD-YYYY".
std::string LeavingTimeAndDate(std::string_view timeText, std::string_view dateText);

// The farewell in the caller's look, and with graphic menus the visit number from master item 10
// ("You were Minutary's 11th user.").
void ShowFarewell(Visit& visit);

// An empty line, then with graphic menus the start of the closing row (no line end).
void ShowClosingRow(Visit& visit);

// With graphic menus: "Click!!", the centred "Returning to" line, an empty line and the centred time
// and minutes left, in white. Nothing in the plain look.
void ShowReturningScreen(Visit& visit);

// The local screen given back whole: the window spans all 25 rows, rows 24 and 25 are blanked, and the
// cursor goes back where it was when it was on row 24 or above.
void ClearLocalStatusRows(LocalConsole& console);

}  // namespace minutary
