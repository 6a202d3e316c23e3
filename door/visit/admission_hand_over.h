#pragma once
// Where start-up hands the visit over to the caller's admission.
#include "door/core/visit.h"

namespace minutary {

// Continues the visit after start-up: the caller's admission, then the main menu until the caller
// leaves. Never returns.
[[noreturn]] void HandOverToAdmission(Visit& visit);

}  // namespace minutary
