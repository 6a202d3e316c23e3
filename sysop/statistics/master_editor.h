#pragma once
// (E) Edit MUMASTER.DAT: shows master items 1 to 19 and overwrites the one of items 1 to 17 that the
// sysop picks with the text typed.
#include <optional>
#include <string_view>

#include "sysop/sysop_session.h"

namespace minutary {

// Runs the editor until Enter alone, then returns to the main sysop menu. A value longer than 38
// characters does not fit an item and is refused with a notice.
void RunMasterEditor(SysopSession& s);

// The item number of a typed choice: a whole number from 1 to 17, else nullopt.
std::optional<int> EditableMasterItem(std::string_view typed);

}  // namespace minutary
