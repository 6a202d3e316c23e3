/*
 * An empty body: no item is shown and nothing is written.
 */
#include "sysop/master_editor.h"

namespace minutary {

void RunMasterEditor(SysopSession&) {}

}  // namespace minutary
