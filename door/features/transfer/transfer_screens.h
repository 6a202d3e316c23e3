#pragma once
// The time transfer's steps behind its menu keys; each ends in the transfer menu.
#include "door/core/visit.h"

namespace minutary {

// Key 1: the search by part of a name and the confirmation of the receiver.
void SelectReceiver(Visit& visit);
// Key 2: every user of the door with the bank balance, paged, stopped by the space bar.
void ListDoorUsers(Visit& visit);
// Key 3: the amount given to the selected receiver, within the giver's time and the receiver's
// maximum balance.
void GiveTime(Visit& visit);

}  // namespace minutary
