#pragma once
// Numbers and dates as the sysop program's lists and prize screens write them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sysop/sysop_session.h"

namespace minutary {

// A balance in the user lists: the number without its leading blank, cut or padded to 4 characters
// ("-12 " for -12, "1234" for 12345).
std::string ListBalanceText(int16_t balance);

// The number with its leading blank, cut or padded with blanks to `width` characters.
std::string FieldNumberText(long long value, size_t width);

// The date of a day number as "MM/DD/YYYY" (2448258 gives "01/01/1991").
std::string DayNumberToDate(int32_t day);

// Today's day number by the session's clock.
int32_t SysopToday(const SysopSession& s);

// A number the sysop typed for a 16-bit field, read leniently and rounded. A number that does not fit
// is refused with a notice on both sides and a wait for Enter (nullopt), so nothing is stored.
std::optional<int16_t> SysopTypedInt16(SysopSession& s, std::string_view typed);

}  // namespace minutary
