#pragma once
// Starting the sysop program MUSYSOP for the caller from the main menu, and taking the caller's time
// back from it. The program is looked for in the door directory, beside the door and on PATH, and run
// directly, without a shell.
#include <cstdint>
#include <string>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kSysopProgramMissing = "The sysop program MUSYSOP was not found.";
inline constexpr const char* kSysopProgramFailed = "The sysop program MUSYSOP could not be started.";
inline constexpr const char* kSysopProgramEndedBadly = "The sysop program MUSYSOP failed; see MINUTARY.ERR.";

// The one argument the sysop program is given: the node directory (or "LOCAL" for a local visit),
// "%", the caller's record number, "~" and the interrupt line, the numbers without blanks.
std::string SysopProgramArgument(const Visit& visit);

// The hand-over end moment for `minutesLeft` at `secondsSinceMidnight`: the second of the day at
// which the caller's time runs out, rounded to a whole second.
int32_t HandOverEndMoment(double secondsSinceMidnight, double minutesLeft);

// The whole minutes by which the sysop program moved the caller's end moment, rounded down.
int16_t HandBackMinutes(int32_t handedOver, int32_t returned);

// "One Moment Please....", the hand-over end moment into the caller's record, the sysop program run
// with the local screen given over to it until it ends, then the caller's record read again and the
// caller's time moved by what the sysop program changed. When the program is not found, cannot be
// started or fails, the caller and the local screen are told so in one line and MINUTARY.ERR gets
// the detail. A stop signal or a hang-up meanwhile ends the sysop program (which hands the time
// back) and then the visit, as a hang-up (LineEvent kCarrierLost).
void StartSysopProgram(Visit& visit);

}  // namespace minutary
