#pragma once
// Raised by a line in carrier mode 2 when the caller's carrier is gone, from CharWaiting or
// SendString. It is not a Failure: the door's terminal layer turns it into its line event, which ends
// the visit along the carrier-loss path.
#include <exception>

namespace minutary {

class CarrierLostEvent : public std::exception {
 public:
  const char* what() const noexcept override { return "carrier lost"; }
};

}  // namespace minutary
