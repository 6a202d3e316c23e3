/*
 * Holds an empty function body; the session is left untouched.
 */
#include "sysop/user_editor.h"

namespace minutary {

void RunUserEditor(SysopSession&) {}

}  // namespace minutary
