#pragma once
// Day numbers: whole numbers that grow by one each day (the Julian day number of a Gregorian date).
#include <cstdint>
#include <string>
#include <string_view>

namespace minutary {

// The day number of a date text "MM-DD-YYYY" (characters 1-2, 4-5 and 7-10 are read as numbers).
// A year below 1583, such as that of "Never", ends the program with a message for the local screen
// (throws ProgramStop).
int32_t Date2Julian(std::string_view date);

// The date text "MM-DD-YYYY" of a day number: the inverse of Date2Julian for real dates.
std::string JulianToDate(int32_t day);

}  // namespace minutary
