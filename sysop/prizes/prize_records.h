#pragma once
// The sysop program's changes of single prize records, each a re-read and write under the record's
// lock that leaves the record alone when another program changed it meanwhile.
#include <cstdint>
#include <map>
#include <string>

#include "common/data/prize_file.h"

namespace minutary {

inline bool IsDailyPrize(int16_t kind) {
  return kind == kPrizeDaily || kind == kPrizeContestDaily;
}
inline bool IsOneTimePrize(int16_t kind) {
  return kind == kPrizeOneTime || kind == kPrizeContestOneTime;
}

// A daily prize whose last day is before `today` gets kind 0 (the name stays). Returns the record
// as it now is.
PrizeRecord ExpireDailyPrize(PrizeFile& prizes, int64_t number, int32_t today);

// The sysop's delete of record `number`, when it still carries `prizeUser`: blank user, kind 0,
// amount 0. Returns true when it was deleted.
bool DeletePrizeOf(PrizeFile& prizes, int64_t number, const std::string& prizeUser);

// Every prize whose user is a key of `renamed` (old name field -> new name field) is moved to the new
// name. Returns the number of prizes moved.
int64_t MovePrizesToNewNames(PrizeFile& prizes, const std::map<std::string, std::string>& renamed);

}  // namespace minutary
