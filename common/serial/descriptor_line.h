#pragma once
// What the line backends on file descriptors share: a small receive buffer so that CharWaiting is a
// look without blocking, hang-up detection, the carrier mode, writes that survive partial writes and
// full buffers, and a wait that blocks in poll(). Backends say how to take the line, let it go and
// drop DTR, and report the carrier-detect signal where the device has one.
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "common/serial/line.h"

namespace minutary {

class DescriptorLine : public Line {
 public:
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  void OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed, int handshake) final;
  void ClosePort() final;
  void FlushInput() final;
  int CharWaiting() final;
  int ReadChar() final;
  void SendString(std::string_view bytes) final;
  int CarrierLost() final;
  void SetCarrierMode(int mode) final;
  void DtrControl(int flag) final;
  WaitResult WaitForInput(int extraFd, int timeoutMs) final;
  // Watches the line only for its hang-up (POLLHUP, or POLLRDHUP from a socket), so that bytes
  // queued by the system do not end the wait.
  WaitResult WaitForExtraInput(int extraFd, int timeoutMs) final;
  void WatchStopDescriptor(int fd) final { stopFd_ = fd; }
  int HangUpWatchDescriptor() const final { return inUse_ ? inFd_ : -1; }
  void SetSendWaitLimit(std::function<double()> secondsAllowed) final {
    sendWaitLimit_ = std::move(secondsAllowed);
  }

  // The bytes kept between the system and ReadChar; more stay queued in the system until read.
  static constexpr std::size_t kReceiveBufferSize = 1024;

 protected:
  explicit DescriptorLine(std::string name);

  // Takes the line for a port in use (never 0) and calls Connect; throws Failure when it cannot.
  virtual void Attach(int port, int handshake) = 0;
  // Restores what Attach changed and lets go of the descriptors; safe to call twice.
  virtual void Detach() = 0;
  // Ends the connection (DtrControl 0).
  virtual void DropDtr() = 0;
  // Raises DTR again (DtrControl non-zero), where the line can.
  virtual void RaiseDtr() {}
  // The carrier-detect signal (true: present) where the device reports one, else nullopt.
  virtual std::optional<bool> CarrierDetect() { return std::nullopt; }

  // Starts reading from `inFd` and writing to `outFd`. `watchCarrier`: waits look at CarrierDetect
  // every so often, because losing it does not wake poll().
  void Connect(int inFd, int outFd, bool watchCarrier);
  // Stops using the descriptors (they are about to be closed or replaced).
  void Disconnect();
  // Records that the far end is gone: CarrierLost is 1 from now until the port is opened again.
  void MarkHungUp() { hungUp_ = true; }
  // The device or stream named in Failures.
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  // Subclass destructors call this: a port still in use is closed as by ClosePort.
  void CloseQuietly() noexcept;

 private:
  // Moves what the system has received into the buffer without blocking; notices a hang-up.
  void Pull();
  // True when the port is in use and the far end is gone or the carrier-detect signal is low.
  bool LostNow();
  // Blocks until `outFd_` can take more bytes, the line is lost or `deadline` passes (then the line
  // counts as hung up).
  void WaitWritable(std::chrono::steady_clock::time_point deadline);
  // True (and remembered) once the stop descriptor is readable.
  bool StopSeen();
  // Discards what the system has queued for us.
  void DiscardQueuedInput();
  // What one round of the two waits saw; a field is false when its descriptor was not watched.
  struct WaitRound {
    bool interrupted = false;  // EINTR: nothing was looked at
    bool stop = false;         // the stop descriptor is readable (then remembered)
    bool line = false;         // the caller's descriptor reported `lineEvents` or a hang-up
    bool extra = false;        // `extraFd` is readable
  };
  // One poll() of the stop descriptor, the caller's descriptor (for `lineEvents`) and `extraFd`,
  // up to `deadline` (none when `timeoutMs` is negative) and at most the carrier watch's period.
  WaitRound PollOnce(int extraFd, short lineEvents, int timeoutMs,
                     std::chrono::steady_clock::time_point deadline);
  [[noreturn]] void ThrowFailure(int err) const;

  std::string name_;
  bool inUse_ = false;
  bool hungUp_ = false;
  bool watchCarrier_ = false;
  int carrierMode_ = kCarrierModeSignal;
  int stopFd_ = -1;
  bool stopped_ = false;
  std::function<double()> sendWaitLimit_;
  int inFd_ = -1;
  int outFd_ = -1;
  std::array<unsigned char, kReceiveBufferSize> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  // Until then CharWaiting answers 0 without asking the system again: a listing that looks at the
  // line once per printed line costs one system call per line otherwise (see CharWaiting).
  std::chrono::steady_clock::time_point quietUntil_{};
};

}  // namespace minutary
