/*
 * Returns at once and leaves the session it is given untouched.
 */
#include "sysop/statistics.h"

namespace minutary {

void RunStatistics(SysopSession&) {}

}  // namespace minutary
