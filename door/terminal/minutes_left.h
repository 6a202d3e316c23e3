#pragma once
// The caller's minutes left, read from the terminal's visit end.
#include <cstdint>
#include <string>

#include "door/terminal/terminal.h"

namespace minutary {

// The caller's whole minutes left without a leading blank ("42", "-1"). When 5 seconds or less remain
// the answer becomes the time-up value; nothing else happens (the menus enforce the limit).
std::string MinutesLeft(Terminal& t);

// MinutesLeft read back as a number, for the checks against an amount.
double WholeMinutesLeft(Terminal& t);

// Moves the visit end by `minutes` (later when positive) and returns MinutesLeft.
std::string AdjustTimeLeft(Terminal& t, int16_t minutes);

}  // namespace minutary
