#include "sysop/add_user.h"

namespace minutary {

void RunAddUser(SysopSession&) {}

}  // namespace minutary
