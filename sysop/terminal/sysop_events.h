#pragma once
// The ways out of the sysop program that arise while it waits for input. Thrown where they are
// seen and caught at the top of the program, which prints their notice and leaves through
// LeaveSysopProgram. (Carrier loss arrives as the door terminal's LineEvent.)
#include <exception>

namespace minutary {

enum class SysopLeaveReason {
  kReturnKey,   // F10, or R or Q at the menu
  kInactivity,  // 300 seconds without a key: "No Activity for 5 minutes!!"
  kTimeLimit,   // the caller's time has run out: "TIME LIMIT EXCEEDED!"
};

class SysopLeaveRequest : public std::exception {
 public:
  explicit SysopLeaveRequest(SysopLeaveReason reason) : reason_(reason) {}
  SysopLeaveReason reason() const { return reason_; }
  const char* what() const noexcept override { return "leave the sysop program"; }

 private:
  SysopLeaveReason reason_;
};

}  // namespace minutary
