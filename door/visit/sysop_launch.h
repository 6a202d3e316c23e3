#pragma once
// Starting the sysop program MUSYSOP for the caller from the main menu, and taking the caller's time
// back from it. The program is found in the door directory and run there directly, without a shell.
#include <optional>
#include <string>
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kSysopProgramMissing = "The sysop program MUSYSOP was not found.";
inline constexpr const char* kSysopProgramFailed = "The sysop program MUSYSOP could not be started.";

// The sysop program's file in `directory`: MUSYSOP or MUSYSOP.EXE, whatever their case; nullopt when
// there is neither.
std::optional<std::string> FindSysopProgram(std::string_view directory);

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
// caller's time moved by what the sysop program changed. Without a sysop program in the door
// directory (or when it cannot be started) the caller is told so and nothing changes.
void StartSysopProgram(Visit& visit);

}  // namespace minutary
