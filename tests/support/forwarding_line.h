/*
 * Stands between a caller and a Line and hands each call on with its arguments and result
 * unchanged. A derived class changes a single operation by overriding it and can still reach the
 * wrapped line's own behaviour through the base method or inner(). Since the wrapper is a Line
 * itself, wrappers can be stacked.
 */
#pragma once
// A Line that passes every operation on to another line; a test double overrides only what it watches
// or changes.
#include "common/serial/line.h"

namespace minutary {

class ForwardingLine : public Line {
 public:
  explicit ForwardingLine(Line& inner) : inner_(inner) {}

  void OpenPort(int port, int irq, int f1, int f2, int32_t speed, int handshake) override {
    inner_.OpenPort(port, irq, f1, f2, speed, handshake);
  }
  void ClosePort() override { inner_.ClosePort(); }
  void FlushInput() override { inner_.FlushInput(); }
  int CharWaiting() override { return inner_.CharWaiting(); }
  int ReadChar() override { return inner_.ReadChar(); }
  void SendString(std::string_view bytes) override { inner_.SendString(bytes); }
  int CarrierLost() override { return inner_.CarrierLost(); }
  void SetCarrierMode(int mode) override { inner_.SetCarrierMode(mode); }
  void DtrControl(int flag) override { inner_.DtrControl(flag); }
  WaitResult WaitForInput(int extraFd, int timeoutMs) override {
    return inner_.WaitForInput(extraFd, timeoutMs);
  }
  WaitResult WaitForExtraInput(int extraFd, int timeoutMs) override {
    return inner_.WaitForExtraInput(extraFd, timeoutMs);
  }
  bool NamesItsOwnDevice() const override { return inner_.NamesItsOwnDevice(); }
  void WatchStopDescriptor(int fd) override { inner_.WatchStopDescriptor(fd); }
  void SetSendWaitLimit(std::function<double()> secondsAllowed) override {
    // The parameter is this method's own copy, so it can be moved on.
    inner_.SetSendWaitLimit(std::move(secondsAllowed));
  }

 protected:
  Line& inner() { return inner_; }

 private:
  // Held by reference and not owned: the wrapped line must outlive this object.
  Line& inner_;
};

}  // namespace minutary
