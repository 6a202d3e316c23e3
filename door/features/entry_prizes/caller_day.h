#pragma once
// Whether this visit is the caller's first of the day: what the daily gifts are paid on.
#include "door/core/visit.h"

namespace minutary {

// True when the caller's last-on date is not today's date (the last-on date becomes today only
// when the caller leaves, so every later visit of the day sees today there).
bool IsFirstVisitToday(const Visit& visit);

}  // namespace minutary
