#pragma once
// The sysop's side of the local screen in the sysop program: the status rows, and the keys that work
// during every wait. F10 leaves the program (back to the door); F7 explains that there is no chat
// here; the cursor keys give or take five minutes of the caller's time, without bound; F2 and Alt+D
// are taken and do nothing.
#include "door/terminal/terminal.h"
#include "sysop/sysop_session.h"

namespace minutary {

inline constexpr double kSysopArrowSeconds = 300;

class SysopKeys : public SysopSide {
 public:
  explicit SysopKeys(SysopSession& session) : session_(session) {}

  void RedrawStatusRows() override;
  bool TakeSysopKey(ConsoleKey key) override;

 private:
  SysopSession& session_;
  bool chatNoticeShowing_ = false;  // F7 is held while its notice waits for Enter
};

}  // namespace minutary
