#pragma once
// A line laid over another that changes the bytes on their way: what comes in is decoded (and may
// need answers sent back on the line below), what goes out is encoded. Waits, carrier and port calls
// go to the line below. Telnet and the UTF-8 translation are built on it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/serial/line.h"

namespace minutary {

class FilteredLine : public Line {
 public:
  explicit FilteredLine(std::unique_ptr<Line> inner);
  FilteredLine(const FilteredLine&) = delete;
  FilteredLine& operator=(const FilteredLine&) = delete;

  void OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed, int handshake) override;
  void ClosePort() override;
  // Reads away what the line below has waiting through the decoder (so that a command cut in two by
  // the flush is still read whole) and drops the decoded bytes.
  void FlushInput() override;
  int CharWaiting() override;
  int ReadChar() override;
  void SendString(std::string_view bytes) override;
  int CarrierLost() override;
  void SetCarrierMode(int mode) override;
  void DtrControl(int flag) override;
  // Wakes for line input only when decoded bytes wait: a client's bytes that were all protocol keep
  // the wait going until its time-out.
  WaitResult WaitForInput(int extraFd, int timeoutMs) override;
  WaitResult WaitForExtraInput(int extraFd, int timeoutMs) override {
    return inner_->WaitForExtraInput(extraFd, timeoutMs);
  }
  bool NamesItsOwnDevice() const override { return inner_->NamesItsOwnDevice(); }
  bool SendsUtf8() const override { return inner_->SendsUtf8(); }
  int HangUpWatchDescriptor() const override { return inner_->HangUpWatchDescriptor(); }
  void WatchStopDescriptor(int fd) override { inner_->WatchStopDescriptor(fd); }
  void SetSendWaitLimit(std::function<double()> secondsAllowed) override {
    inner_->SetSendWaitLimit(std::move(secondsAllowed));
  }

  // Decoded bytes kept unread, at most (and so bytes read from the line below in one go), so that a
  // peer that never stops sending can neither fill memory nor keep a look at the line busy.
  static constexpr std::size_t kMostPulled = 4096;

 protected:
  // Turns bytes from the line below into the caller's bytes (appended to `keys`) and answers to send
  // back unencoded (appended to `replies`).
  virtual void DecodeInput(std::string_view received, std::string& keys, std::string& replies) = 0;
  // The bytes to send on the line below for `bytes`.
  virtual std::string EncodeOutput(std::string_view bytes) = 0;
  // Called after the line below was opened on a port in use; `replies` are sent at once.
  virtual void Opened(std::string& /*replies*/) {}
  // Sends bytes on the line below without encoding them.
  void SendRaw(std::string_view bytes) { inner_->SendString(bytes); }
  // One wait on the line below (up to `timeoutMs`), and what it received decoded: for a layer that
  // waits for an answer of its own (telnet's options, a cursor report) that holds no keys. kHangUp
  // also for a carrier lost meanwhile.
  WaitResult WaitAndPull(int timeoutMs);

 private:
  // Reads what the line below has waiting, at most kMostPulled bytes, and decodes it.
  void Pull();

  std::unique_ptr<Line> inner_;
  bool inUse_ = false;
  std::string keys_;
  std::size_t head_ = 0;
};

}  // namespace minutary
