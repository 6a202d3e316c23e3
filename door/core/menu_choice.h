#pragma once
// What the feature menus share: their keys with positions switched off, and the caller's choice.
#include <cstddef>
#include <string>

#include "door/core/visit.h"

namespace minutary {

// `keys` with the key at `position` (from 1) replaced by "~", which no key produces.
std::string SwitchOffKey(std::string keys, size_t position);

// True when configuration line 21 lets callers log off from inside the door.
bool LogOffAllowed(const Visit& visit);

// The caller's choice on a drawn menu whose allowed keys are set: the key typed ahead while the menu
// was drawn (upper-cased), otherwise the command prompt and a key read with GetKey. '\0' for an answer
// that is no single key.
char TakeMenuChoice(Visit& visit);

}  // namespace minutary
