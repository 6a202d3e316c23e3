#pragma once
// The welcome the caller sees once the record is loaded: the program name in large letters and the
// credit lines in a box (graphic menus), or a plain framed list, then "press any key".
#include <array>
#include <string>

#include "door/core/visit.h"

namespace minutary {

inline constexpr int kLargeNameRows = 5;
inline constexpr const char* kWelcomeRule = "==================================";

// The credit lines, shown in both looks.
extern const std::array<const char*, 3> kCreditLines;

// "Minutary" in large letters of character 177 (code page 437 medium shade), five rows, indented to
// stand in the middle of an 80-column screen; no row ends in a blank.
std::array<std::string, kLargeNameRows> LargeProgramName();

// The yellow box around the credit lines: a double-line frame (201, 205, 187 / 186 / 200, 205, 188),
// each row indented like the large name.
std::array<std::string, kCreditLines.size() + 2> CreditBoxRows();

// Starts a new screen, draws the welcome in the caller's look and waits for a key.
void ShowWelcomeScreen(Visit& visit);

}  // namespace minutary
