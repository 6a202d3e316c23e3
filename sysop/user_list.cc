#include "sysop/user_list.h"

namespace minutary {

void RunUserList(SysopSession&) {}

}  // namespace minutary
