/*
 * Converts numbers to and from text and narrows doubles to integer fields. The narrowing functions
 * share RoundHalfEven and test the range after rounding; ToInt16 and ToInt32 throw when a value
 * does not fit, while TypedInt16 returns nullopt.
 */
#include "common/text/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/errors/failure.h"

namespace minutary {

std::string NumberText(long long value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

std::string RealText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  std::string text = buffer;
  bool negative = !text.empty() && text[0] == '-';
  // The sign is set aside so that the zero tests see bare digits: -0.5 goes from "0.5" to ".5" and
  // returns as "-.5", and negative zero becomes " 0".
  if (negative) text.erase(0, 1);
  if (text == "0" || text == "-0") return " 0";
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return (negative ? "-" : " ") + text;
}

double ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++], digits = true;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    // A D exponent is rewritten with "e", which strtod understands, and is kept only if digits
    // follow: "1D3" reads as 1000, "2E+" as 2.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    size_t firstDigit = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
    if (j > firstDigit) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

double WholePart(double value) {
  return std::floor(value);
}

double RoundHalfEven(double value) {
  // Follows the current floating-point rounding mode, by default to nearest even: 2.5 gives 2, 3.5
  // gives 4.
  return std::nearbyint(value);
}

int16_t ToInt16(double value) {
  double rounded = RoundHalfEven(value);
  // The negated test also catches NaN. 32767.4 passes as 32767, but 32767.5 rounds to 32768 and
  // throws.
  if (!(rounded >= -32768 && rounded <= 32767)) throw Failure(kErrorOverflow, "");
  return static_cast<int16_t>(rounded);
}

int32_t ToInt32(double value) {
  double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw Failure(kErrorOverflow, "");
  return static_cast<int32_t>(rounded);
}

std::optional<int16_t> TypedInt16(std::string_view text) {
  double rounded = RoundHalfEven(ParseNumber(text));
  if (!(rounded >= -32768 && rounded <= 32767)) return std::nullopt;
  return static_cast<int16_t>(rounded);
}

}  // namespace minutary
