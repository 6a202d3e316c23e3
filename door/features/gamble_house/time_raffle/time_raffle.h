#pragma once
// The Time Raffle: one-minute tickets against a pot shared by every node, each drawn at once.
#include "common/data/master_item.h"
#include "door/core/visit.h"

namespace minutary {

// The pot shown and paid out for the stored pot `pot` when the sysop keeps `percentage` per cent:
// INT((100 - percentage) x pot x 0.01 + 0.5), the 0.01 held in single precision as the door always
// held it, so that an exact half rounds down (percentage 50 and pot 1 pay 0).
double RafflePaidOutPot(double percentage, double pot);

// True when a ticket drawn with `rnd` wins at `odds`: INT(rnd x (odds + 1) + 0.5) is 2. Odds of 0
// or less never win.
bool RaffleTicketWins(double odds, double rnd);

// The raffle screen and its plays until the caller has had enough or won; back to the gamble menu.
// A caller whose time runs out on a losing ticket leaves the door.
void RunTimeRaffle(Visit& visit);

}  // namespace minutary
