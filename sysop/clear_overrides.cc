/*
 * An empty body: session, files and screen stay as they were.
 */
#include "sysop/clear_overrides.h"

namespace minutary {

void RunClearOverrides(SysopSession&) {}

}  // namespace minutary
