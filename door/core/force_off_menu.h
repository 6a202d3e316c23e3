#pragma once
// F10: the sysop sends the caller back to the BBS, with or without a notice.
#include <optional>
#include <string_view>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kForceOffChoicePrompt = "Enter the number of your choice.";

// The number the sysop typed at the force-off menu; nothing when it is no number (asked again).
std::optional<long> ForceOffChoice(std::string_view typed);

// The caller's record is saved, the sysop chooses the notice on the local screen (the caller's
// keys are not read meanwhile), the caller sees it and presses a key, and the visit ends through
// ReturnToBbs. Never returns.
[[noreturn]] void ForceOffMenu(Visit& visit);

}  // namespace minutary
