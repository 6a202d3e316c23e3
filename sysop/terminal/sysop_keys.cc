/*
 * Acts on the sysop's extended keys and passes on redraws of the status rows. A handled key
 * returns true, a plain or unknown one false, and F10 leaves by exception, so the code behind the
 * wait does not go on. The arrows move the session's end moment, from which the minutes on the
 * status row are worked out.
 */
#include "sysop/terminal/sysop_keys.h"

#include "sysop/terminal/sysop_events.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {
namespace {

// Clears a flag however the step that set it ends.
class FlagHeld {
 public:
  explicit FlagHeld(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagHeld() { flag_ = false; }
  FlagHeld(const FlagHeld&) = delete;
  FlagHeld& operator=(const FlagHeld&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void SysopKeys::RedrawStatusRows() {
  DrawSysopStatusRows(session_);
}

bool SysopKeys::TakeSysopKey(ConsoleKey key) {
  if (!key.IsExtended()) return false;
  switch (key.extended) {
    case ExtendedKey::kF10: throw SysopLeaveRequest(SysopLeaveReason::kReturnKey);
    case ExtendedKey::kF7: {
      // The notice's own wait takes sysop keys too, so a second F7 comes back into this method;
      // without the flag each press would nest another notice.
      if (chatNoticeShowing_) return true;
      const FlagHeld held(chatNoticeShowing_);
      session_.messageLine = "I'm sorry, the chat function is not available inside the sysop menu.";
      SysopPrintLine(session_);
      session_.messageLine = "Return to Minutary to chat..Thank You..";
      SysopPrintLine(session_);
      SysopPressEnter(session_);
      return true;
    }
    case ExtendedKey::kCursorUp:
      session_.endMoment += kSysopArrowSeconds;
      RefreshSysopStatus(session_);
      return true;
    case ExtendedKey::kCursorDown:
      session_.endMoment -= kSysopArrowSeconds;
      RefreshSysopStatus(session_);
      return true;
    case ExtendedKey::kF2:
    case ExtendedKey::kAltD: return true;
    default: return false;
  }
}

}  // namespace minutary
