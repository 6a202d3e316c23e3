#pragma once
// Where start-up hands the visit over to the caller's admission.
#include "door/visit/visit.h"

namespace minutary {

// Continues the visit after start-up. Until the caller's admission is built, the visit ends here
// cleanly: the line is given back and the program ends with exit status 0. Never returns.
[[noreturn]] void HandOverToAdmission(Visit& visit);

}  // namespace minutary
