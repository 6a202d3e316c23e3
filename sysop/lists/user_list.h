#pragma once
// (1) List Users In Door: the users of TIME.DAT under one of five filters (all, on today, in debt,
// with overrides, with time prizes), page by page.
#include "common/data/user_record.h"
#include "sysop/sysop_session.h"

namespace minutary {

// Asks for the list, runs it, waits for Enter and returns to the main sysop menu.
void RunUserList(SysopSession& s);

// The three answers of the overrides list ("YES" or "NO "): menu, bank and other overrides. The byte
// bank override is not looked at.
struct OverrideSummary {
  bool menu = false;
  bool bank = false;
  bool other = false;
  bool Any() const { return menu || bank || other; }
};
OverrideSummary SummariseOverrides(const UserOverrides& overrides);

}  // namespace minutary
