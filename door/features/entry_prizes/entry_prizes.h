#pragma once
// The gifts a caller may find on entering the door: the prizes the sysop set up and the birthday
// gift. Admission calls them after the pre-menu checks.
// Needs from the visit: the caller's record, TIME.PRZ in the door directory, configuration line 22,
// the drop file's birthday and the clock.
#include "door/core/visit.h"

namespace minutary {

// Hands out the caller's prizes from TIME.PRZ, each with its screen, frees the slots it has used up
// and leaves the caller's prize flag "Y" only while a prize waits. Admission calls it only when the
// flag is "Y". The minutes are added before each screen, so a dropped line still takes them home.
void EnterPrizes(Visit& visit);

// Gives the minutes of configuration line 22 on the first visit of the caller's birthday (the
// month and day of DOOR.SYS line 32), with its screen and a line in the visit log.
void BirthdayGift(Visit& visit);

}  // namespace minutary
