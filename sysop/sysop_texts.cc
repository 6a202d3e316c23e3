/*
 * Formats numbers and dates for the list screens and checks typed 16-bit numbers. The formatting
 * functions return strings of fixed layout and print nothing; SysopTypedInt16 alone talks to the
 * user, and only when it refuses a value.
 */
#include "sysop/sysop_texts.h"

#include "common/dates/julian.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

std::string TwoDigits(int32_t value) {
  // Keeps the last two digits, so 7 gives "07". The value must not be negative.
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::string ListBalanceText(int16_t balance) {
  std::string text = NumberText(balance);
  // Only a non-negative number starts with a blank; erasing from -12 would lose its sign.
  if (balance >= 0) text.erase(0, 1);
  return FixedText(text, 4);
}

std::string FieldNumberText(long long value, size_t width) {
  return FixedText(NumberText(value), width);
}

std::string DayNumberToDate(int32_t day) {
  // Floor division throughout, as the algorithm is written for.
  auto div = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
  auto mod = [&](int64_t a, int64_t b) { return a - div(a, b) * b; };
  // Years run from March, so m = 11 and 12 are January and February of the next year. For 2448258:
  // a = 2908555, y = 1900, b = 33178, c = 132715, y = 1990, d = 307, e = 1532, m = 11, day 1; the
  // month becomes 1 and y 1991.
  const int64_t a = 4 * static_cast<int64_t>(day) - 6884477;
  int64_t y = div(a, 146097) * 100;
  const int64_t b = div(mod(a, 146097), 4);
  const int64_t c = 4 * b + 3;
  y += div(c, 1461);
  const int64_t d = div(mod(c, 1461), 4) + 1;
  const int64_t e = 5 * d - 3;
  int64_t m = div(e, 153) + 1;
  const int64_t dayOfMonth = div(mod(e, 153), 5) + 1;
  const int64_t month = m < 11 ? m + 2 : m - 10;
  y += div(m, 11);
  std::string year = std::to_string(y);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return TwoDigits(static_cast<int32_t>(month)) + "/" + TwoDigits(static_cast<int32_t>(dayOfMonth)) + "/" +
         year;
}

int32_t SysopToday(const SysopSession& s) {
  // Reads the clock at each call; s.startDay may be an earlier day.
  return Date2Julian(s.clock.DateText());
}

std::optional<int16_t> SysopTypedInt16(SysopSession& s, std::string_view typed) {
  std::optional<int16_t> value = TypedInt16(typed);
  if (!value) {
    SysopPrintColouredLine(s, SysopColour::kRed,
                           "That number does not fit: use -32768 to 32767. Nothing is changed.");
    // This wait overwrites s.answer, so `typed` must not be read after it if it views that string.
    SysopPressEnter(s);
  }
  return value;
}

}  // namespace minutary
