/*
 * Converts between date texts and day numbers with integer arithmetic. Both directions count years
 * from March, which puts the leap day at the end of the year, and split them into centuries and
 * years of a century. Date2Julian reads its parts through Field; JulianToDate undoes the same
 * steps in reverse.
 */
#include "common/dates/julian.h"

#include <cstdio>

#include "common/errors/failure.h"
#include "common/text/numbers.h"

namespace minutary {
namespace {

int16_t Field(std::string_view date, size_t from, size_t width) {
  // A text too short for the field gives 0, so "Never" has year 0 and is refused by the year
  // check.
  if (from >= date.size()) return 0;
  std::string_view piece = date.substr(from, width);
  // Only leading digits count: the field is read as a number, not the whole text.
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') ++i;
  return ToInt16(ParseNumber(piece.substr(0, i)));
}

}  // namespace

int32_t Date2Julian(std::string_view date) {
  int32_t m = Field(date, 0, 2);
  int32_t d = Field(date, 3, 2);
  int32_t y = Field(date, 6, 4);
  if (y < 1583) throw ProgramStop("Date2Julian: Year is less than 1583");
  // March becomes month 0, while January and February become 10 and 11 of the year before.
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  int32_t c = y / 100;
  int32_t a = y % 100;
  // For 01-01-2000, m is 10, c 19 and a 99: 693960 + 36159 + 307 + 1721119 = 2451545. Each
  // division must truncate separately.
  return (146097 * c) / 4 + (1461 * a) / 4 + ((153 * m + 2) / 5 + d) + 1721119;
}

std::string JulianToDate(int32_t day) {
  // The same algorithm run backwards.
  int64_t j = static_cast<int64_t>(day) - 1721119;
  int64_t y = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * y;
  int64_t d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  // Back to January-based months: month 10 of 1999 becomes January 2000.
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", static_cast<int>(m), static_cast<int>(d),
                static_cast<int>(y));
  return text;
}

}  // namespace minutary
