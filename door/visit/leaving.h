#pragma once
// The ways out of a visit once start-up has run. Saving the caller's record, the loan, the bulletin
// and the hand-back to the host come with the caller's admission; until then a visit that ends here
// has loaded no record and leaves through the program end.
#include "door/visit/visit.h"

namespace minutary {

// The exit of every menu, time-up, closing time, the ratio refusal and the inactivity kick-out.
// Never returns.
[[noreturn]] void ReturnToBbs(Visit& visit);

// The exit path of the line event handler, for a lost carrier or a log-off: gives up the line (no
// more is sent to it) and ends the visit. Never returns.
[[noreturn]] void LineEventExitPath(Visit& visit);

}  // namespace minutary
