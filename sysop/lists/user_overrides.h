#pragma once
// The overrides screen of one user, reached with O from the user editor: the seven flags and two
// limits of the security profile that the door applies at admission.
#include <string>

#include "common/data/user_record.h"
#include "sysop/sysop_session.h"

namespace minutary {

// Shows and changes the overrides of `record` (the editor's copy) until R; the editor writes it.
void EditOverrides(SysopSession& s, UserRecord& record);

// How the screen shows a menu flag ("FULL ACCESS", "NO ACCESS", "NO OVERRIDE"), the file ratio
// flag, the cross-level transfer flag and a limit ("NO OVERRIDE" for -1).
std::string MenuOverrideText(char flag);
std::string RatioOverrideText(char flag);
std::string CrossLevelOverrideText(char flag);
std::string LimitOverrideText(int16_t limit);

}  // namespace minutary
