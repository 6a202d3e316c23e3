#pragma once
// The pieces the byte bank's deposit and withdrawal screens are made of.
#include <cstdint>
#include <string>

#include "door/core/visit.h"

namespace minutary {

// 40 × character 196 in yellow and a line end, for graphic menus callers only.
void PrintByteBankSeparator(Visit& visit);

// `label` in red, `number` in yellow, `tail` in red, line ended.
void PrintFigureLine(Visit& visit, const std::string& label, const std::string& number,
                     const std::string& tail);

// `question` in white and a Y, N or Enter key; true for Y only. N and Enter print an empty line.
bool AskYes(Visit& visit, const std::string& question);

// The amount prompt: `prompt` (red), the maximum (yellow), ">>" (red), and a line typed in yellow,
// asked again until its number is from 0 to `maximum`: above it with `overLabel` + the maximum +
// `unit`, below 0 without a word. Returns the number rounded (halves to even); the line is ended.
int16_t AskAmount(Visit& visit, const std::string& prompt, int16_t maximum, const std::string& overLabel,
                  const std::string& unit);

// The largest amount offered: `limit`, less when `other` is smaller, never below 0, and never so
// large that adding it to `grows` or taking it from `shrinks` leaves the 16-bit range of the
// caller's record.
int16_t OfferedMaximum(double limit, double other, int16_t grows, int16_t shrinks);

}  // namespace minutary
