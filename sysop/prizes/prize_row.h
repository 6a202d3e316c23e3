#pragma once
// A prize as the sysop program's prize lists show it, after the list's own lead (the user's name, or
// the number to delete it by).
#include <cstddef>
#include <string>

#include "common/data/prize_file.h"
#include "sysop/sysop_session.h"

namespace minutary {

// `amountLabel` in green and the amount in `amountWidth` columns in white; then "from" and "to" with
// the days of a daily prize, or "One Time Prize"; a contest prize's " *Poster(place)"; the line ended.
void SysopPrintPrizeRow(SysopSession& s, const PrizeRecord& prize, const std::string& amountLabel,
                        size_t amountWidth);

}  // namespace minutary
