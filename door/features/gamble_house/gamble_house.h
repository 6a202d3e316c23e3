#pragma once
// The gambling house: the gamble menu, Scratch-N-Win, Trivia Challenge, adding trivia questions and
// the Time Raffle.
// Needs from the visit: the caller's record, MUMASTER.DAT open since admission (the pots, the games'
// counters and winners), the configuration's gamble lines, the random numbers, TRIVIA.DAT and
// USERTRIV.DAT in the door directory and the gamble section of TIME.HLP.
#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// Runs the gamble menu and its games; returns the screen that comes next.
Screen RunGambleHouse(Visit& visit);

}  // namespace minutary
