#pragma once
// (S) Statistics on Door: totals of the trivia file, the users and the master record on two screens,
// and the three master totals that follow the users' balances written afresh.
#include <cstdint>

#include "sysop/sysop_session.h"

namespace minutary {

// Runs the statistics and returns to the main sysop menu.
void RunStatistics(SysopSession& s);

// The totals of the user database: records not deleted (their name does not begin with "(*)").
struct UserTotals {
  int64_t records = 0;  // every whole record, deleted ones included (for the averages)
  int64_t positiveBalance = 0;
  int64_t usersInDebt = 0;
  int64_t usersWithNoTime = 0;
  int64_t bankedDownloads = 0;
  int64_t bankedKilobytes = 0;
};

// The lengths of the three share bars (Scratch-N-Win, Trivia Challenge, Time Raffle) for the minutes
// gambled in each game, each the game's share of 78 characters, rounded down; all 0 when nothing
// has been gambled.
struct ShareBars {
  int scratch = 0;
  int trivia = 0;
  int raffle = 0;
};
ShareBars GamblingShareBars(double scratchMinutes, double triviaMinutes, double raffleMinutes);

}  // namespace minutary
