#pragma once
// The door's one interruption: raised where the door waits or sends, caught at the top of the visit,
// which then takes the exit path (carrier loss, log-off) or the kick-out (inactivity).
#include <exception>

namespace minutary {

enum class LineEventReason { kCarrierLost, kInactivity, kLogOff };

class LineEvent : public std::exception {
 public:
  explicit LineEvent(LineEventReason reason) : reason_(reason) {}
  LineEventReason reason() const { return reason_; }
  const char* what() const noexcept override { return "line event"; }

 private:
  LineEventReason reason_;
};

}  // namespace minutary
