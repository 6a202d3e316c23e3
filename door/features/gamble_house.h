#pragma once
// The gambling house: the gamble menu, Scratch-N-Win, Trivia Challenge, adding trivia questions and
// the Time Raffle.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the gamble menu and its games; returns the screen that comes next.
Screen RunGambleHouse(Visit& visit);

}  // namespace minutary
