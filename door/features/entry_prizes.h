#pragma once
// The gifts a caller may find on entering the door: the prizes the sysop set up and the birthday
// gift. Admission calls them after the pre-menu checks.
#include "door/core/visit.h"

namespace minutary {

// Hands out the caller's prizes; admission calls it only when the caller's prize flag is "Y".
void EnterPrizes(Visit& visit);

// Gives the birthday gift when the caller's birthday has come.
void BirthdayGift(Visit& visit);

}  // namespace minutary
