#pragma once
// The caller's time in the sysop program: the end moment against the clock.
#include <cstdint>

#include "sysop/sysop_session.h"

namespace minutary {

// The present moment in seconds after midnight of the session's start day (past 86400 once the
// clock has passed midnight), so that a run over midnight neither gains nor loses a day.
double SessionSecondsNow(const SysopSession& s);

// Seconds until the end moment; negative once it has passed.
double SecondsLeft(const SysopSession& s);

// The whole minutes left, rounded down.
int64_t SysopMinutesLeft(const SysopSession& s);

// The end moment as the caller's record stores it: rounded to a whole second, held in 32 bits.
int32_t StoredEndMoment(double endMoment);

}  // namespace minutary
