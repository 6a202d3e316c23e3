#pragma once
// The pieces the Time Bank's deposit and withdrawal screens share.
#include <cstddef>
#include <string>
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

// The graphic screens' yellow title box, `inner` characters wide between the corners of its top row;
// its middle row is the left edge and `gap` in yellow, `title` in red, and a blank and the right edge.
void PrintBankTitleBox(Visit& visit, std::string_view gap, std::string_view title, size_t inner);
// A row of 79 double horizontal lines, and that row printed in the current colour.
std::string DoubleRule();
void PrintDoubleRule(Visit& visit);
// A refusal: the white line `message`, then PressAnyKey.
void ShowRefusal(Visit& visit, std::string message);

}  // namespace minutary
