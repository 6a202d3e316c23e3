#pragma once
// The prize functions of the user editor: a one-time prize (T), a daily prize over a period (G), and
// the list of the user's prizes with their deletion (P). Prizes go into TIME.PRZ; the door gives them
// at the user's next entry.
#include "common/data/user_record.h"
#include "sysop/sysop_session.h"

namespace minutary {

// Each works for `user`, the editor's copy of the record, and sets its prize flag when a prize is
// written; the editor then writes the record.
void GiveOneTimePrize(SysopSession& s, int64_t number, UserRecord& user);
void GiveDailyPrize(SysopSession& s, int64_t number, UserRecord& user);
void ListAndDeletePrizes(SysopSession& s, const UserRecord& user);

// The first prize day of a typed start date: today for an empty text; otherwise the text must be 10
// characters, characters 7 to 10 a year of 1700 or later and characters 3 and 6 the same separator.
// nullopt when refused.
std::optional<int32_t> PrizeStartDay(std::string_view typed, int32_t today);

}  // namespace minutary
