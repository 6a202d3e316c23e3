#pragma once
// A line for tests: the test feeds the caller's bytes, reads back what was sent, drops the carrier,
// and hooks the waits to move a FakeClock. Nothing blocks and nothing sleeps.
//
//   ScriptedLine line;
//   line.Feed("12\r");          // three bytes waiting at once: a reader sees them as one burst
//   line.FeedLater("Y");        // arrives at the next wait that finds nothing waiting
//   line.onWait = [&](int ms) { clock.Advance(ms / 1000.0); };
//   ... code under test ...
//   EXPECT_EQ(line.output(), "...");
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/serial/line.h"

namespace minutary {

class ScriptedLine final : public Line {
 public:
  struct PortSettings {
    int port;
    int interruptLine;
    int format1;
    int format2;
    int32_t speed;
    int handshake;
  };

  // Waits in a row that time out before the line decides that the code under test is waiting for
  // input that the test will never feed (or spinning), and throws std::logic_error instead of hanging.
  static constexpr int kMostIdleWaits = 100000;

  // `inUse`: the line starts as an open port, as after OpenPort(1, ...); false: as after port 0.
  explicit ScriptedLine(bool inUse = true);

  // Bytes that have arrived: all of them wait at once.
  void Feed(std::string_view bytes);
  // A chunk that arrives later: each wait that finds nothing waiting makes the next chunk arrive.
  void FeedLater(std::string_view chunk);
  // The carrier-detect signal; dropping it makes CarrierLost 1 and, in carrier mode 2, the next
  // CharWaiting or SendString throw CarrierLostEvent.
  void SetCarrier(bool present) { carrier_ = present; }
  // The carrier drops once `bytes` more bytes have been sent; the send that reaches the mark sends
  // only up to it.
  void DropCarrierAfter(std::size_t bytes) { dropAfter_ = bytes; }
  // Called by a wait that finds nothing to deliver, with the wait's time-out in milliseconds (-1 for
  // none); it may advance a clock, feed bytes or drop the carrier. Without it the wait times out.
  std::function<void(int timeoutMs)> onWait;

  // Everything sent so far.
  const std::string& output() const { return output_; }
  // Everything sent since the last TakeOutput.
  std::string TakeOutput();
  // The bytes that wait, not yet read.
  std::string waiting() const { return std::string(waiting_.begin(), waiting_.end()); }
  // Chunks fed with FeedLater that have not arrived yet.
  std::size_t chunksToCome() const { return later_.size(); }
  int flushCount() const { return flushCount_; }
  int closeCount() const { return closeCount_; }
  bool inUse() const { return inUse_; }
  int carrierMode() const { return carrierMode_; }
  const std::vector<PortSettings>& openCalls() const { return openCalls_; }
  // The flags given to DtrControl, in order.
  const std::vector<int>& dtrCalls() const { return dtrCalls_; }
  // The time-out of every wait, in order.
  const std::vector<int>& waitTimeouts() const { return waitTimeouts_; }

  void OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed, int handshake) override;
  void ClosePort() override;
  void FlushInput() override;
  int CharWaiting() override;
  int ReadChar() override;
  void SendString(std::string_view bytes) override;
  int CarrierLost() override;
  void SetCarrierMode(int mode) override;
  // 0 hangs up as a modem would: the carrier drops. Non-zero is recorded only.
  void DtrControl(int flag) override;
  // Returns at once: kHangUp, kLineInput (what waits, or the next chunk to come), else calls onWait
  // and looks again, else kTimeOut. Never kExtraInput: callers look at the local keyboard after any
  // wake anyway.
  WaitResult WaitForInput(int extraFd, int timeoutMs) override;
  // Returns at once: kHangUp, else calls onWait and looks at the carrier again, else kTimeOut. What
  // waits does not end it, though the next chunk to come arrives; recorded in waitTimeouts as well.
  WaitResult WaitForExtraInput(int extraFd, int timeoutMs) override;

 private:
  bool Lost() const { return inUse_ && !carrier_; }
  std::optional<WaitResult> Ready();
  // Counts a wait that found nothing; throws once there were too many in a row.
  void CountIdleWait();

  bool inUse_;
  bool carrier_ = true;
  int carrierMode_ = kCarrierModeSignal;
  std::optional<std::size_t> dropAfter_;
  std::deque<char> waiting_;
  std::deque<std::string> later_;
  std::string output_;
  std::size_t taken_ = 0;
  int flushCount_ = 0;
  int closeCount_ = 0;
  int idleWaits_ = 0;
  std::vector<PortSettings> openCalls_;
  std::vector<int> dtrCalls_;
  std::vector<int> waitTimeouts_;
};

}  // namespace minutary
