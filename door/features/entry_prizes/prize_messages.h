#pragma once
// The message files that come with prizes: the prize's message name + ".BBS" in the door directory,
// shown instead of the built-in congratulations. The name comes from TIME.PRZ, which other programs
// write, so only a plain base name is ever opened.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kPrizeMessageExtension = ".BBS";

// True for a base name the door opens: 1 to 8 letters, digits, "_" or "-" (no dot, separator,
// drive or blank), once its trailing blanks are removed.
bool IsPlainMessageName(std::string_view messageName);

// The lines of the prize's message file, or nullopt when there is no message: no name, no such
// file (whatever its case), or an empty file, which is deleted. A name that is not plain opens
// nothing, deletes nothing and is noted in the visit log. A file that cannot be read fails into the
// error trap, naming it.
std::optional<std::vector<std::string>> LoadPrizeMessage(Visit& visit, std::string_view messageName);

}  // namespace minutary
