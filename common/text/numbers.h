#pragma once
// Numbers as the system writes and reads them in screens and files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace minutary {

// A whole number as text: a leading blank for zero and positive values, a minus sign otherwise
// (125 -> " 125", -3 -> "-3").
std::string NumberText(long long value);

// A single-precision real as text: the same sign rule, no point for whole values, at most 7
// significant digits, exponent form (" 1.234568E+07") when 7 digits cannot hold it, and no zero
// before the point (" .5").
std::string RealText(float value);

// Reads the number at the front of `text` leniently: leading blanks are skipped, the number ends at
// the first character that cannot continue it, and a text without a number reads as 0.
double ParseNumber(std::string_view text);

// The largest whole number not above `value`.
double WholePart(double value);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// A computed value bound for a 16-bit field, rounded half to even. A value that does not fit is a
// failure of the program (error 6, Overflow), never a wrapped number.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// An amount that a caller or sysop typed, bound for a 16-bit field: nullopt when it does not fit,
// so that it is refused like any other out-of-range amount.
std::optional<int16_t> TypedInt16(std::string_view text);

}  // namespace minutary
