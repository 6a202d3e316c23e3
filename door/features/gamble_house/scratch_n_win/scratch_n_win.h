#pragma once
// Scratch-N-Win: a 5-minute ticket scratched on the screen, paying 0 to 60 minutes.
#include <array>
#include <string>
#include <string_view>

#include "common/data/master_item.h"
#include "door/core/random.h"
#include "door/core/visit.h"

namespace minutary {

inline constexpr int kTicketCost = 5;
inline constexpr int kScratchGrandPrize = 60;
inline constexpr int kFaceRows = 7;

// The number drawn for a ticket at `difficulty` ("EASY", "MEDIUM" or "HARD", exactly): INT(RND x 160,
// 200 or 265 + 0.5). Any other difficulty draws nothing and leaves 0; a 0 is drawn once more as
// INT(RND x 200 + 0.5), which stands even when it is 0 again.
int DrawTicketNumber(Random& random, std::string_view difficulty);

// The minutes a ticket with the number `drawn` pays: 0, 5, 10, 15, 30 or 60.
int ScratchPrize(int drawn);

// The seven rows of 19 characters shown over the scratch area for a ticket paying `prize`.
std::array<std::string, kFaceRows> TicketFace(int prize);

// The game, from the offer to the caller's "N"; back to the gamble menu.
void RunScratchNWin(Visit& visit);

}  // namespace minutary
