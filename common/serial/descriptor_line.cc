#include "common/serial/descriptor_line.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"
#include "common/serial/stop_signals.h"

namespace minutary {
namespace {

// How long CharWaiting trusts a look that found nothing. A caller's key is never seen later than this,
// and a wait always looks afresh.
constexpr std::chrono::microseconds kQuietLook{250};
// How often a wait looks at the carrier-detect signal, which does not wake poll() when it drops.
constexpr int kCarrierWatchMs = 250;
// FlushInput reads away at most this much from a stream that has no tcflush, so that a peer that
// never stops sending cannot keep it busy.
constexpr std::size_t kMostDiscarded = 64 * 1024;
// How long a send waits for room when nobody set a limit: the door's inactivity limit.
constexpr double kDefaultSendWaitSeconds = 180;

bool IsHangUpError(int err) {
  return err == EIO || err == EPIPE || err == ECONNRESET || err == ENXIO;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

DescriptorLine::DescriptorLine(std::string name) : name_(std::move(name)) {}

void DescriptorLine::OpenPort(int port, int, int, int, int32_t, int handshake) {
  ClosePort();
  if (port < 0) throw Failure(kErrorIllegalFunctionCall, name_, "no such port");
  if (port == 0) return;
  Attach(port, handshake);
  inUse_ = true;
}

void DescriptorLine::ClosePort() {
  if (inUse_) Detach();
  Disconnect();
  inUse_ = false;
  hungUp_ = false;
  head_ = count_ = 0;
}

void DescriptorLine::CloseQuietly() noexcept {
  try {
    ClosePort();
  } catch (...) {
    // A destructor cannot report; the descriptors are closed by Detach before anything can throw.
  }
}

void DescriptorLine::Connect(int inFd, int outFd, bool watchCarrier) {
  inFd_ = inFd;
  outFd_ = outFd;
  watchCarrier_ = watchCarrier;
}

void DescriptorLine::Disconnect() {
  inFd_ = outFd_ = -1;
  watchCarrier_ = false;
}

void DescriptorLine::FlushInput() {
  head_ = count_ = 0;
  quietUntil_ = {};
  if (inUse_ && !hungUp_ && inFd_ >= 0) DiscardQueuedInput();
}

void DescriptorLine::DiscardQueuedInput() {
  if (isatty(inFd_)) {
    tcflush(inFd_, TCIFLUSH);
    return;
  }
  std::array<char, 4096> scratch;
  for (std::size_t discarded = 0; discarded < kMostDiscarded;) {
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    ssize_t n = read(inFd_, scratch.data(), scratch.size());
    if (n <= 0) return;  // the end or an error is seen by the next look at the line
    discarded += static_cast<std::size_t>(n);
  }
}

bool DescriptorLine::StopSeen() {
  if (!stopped_ && StopRequested(stopFd_)) stopped_ = true;
  return stopped_;
}

void DescriptorLine::Pull() {
  if (!inUse_ || hungUp_ || inFd_ < 0) return;
  const std::size_t room = ring_.size() - count_;
  // The stop descriptor is looked at in the same system call.
  std::array<pollfd, 2> fds{pollfd{inFd_, static_cast<short>(room > 0 ? POLLIN : 0), 0},
                            pollfd{stopFd_, POLLIN, 0}};
  int ready = poll(fds.data(), stopFd_ >= 0 ? 2 : 1, 0);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    ThrowFailure(errno);
  }
  if (ready == 0) return;
  if (stopFd_ >= 0 && (fds[1].revents & POLLIN)) {
    stopped_ = true;
    MarkHungUp();
    return;
  }
  pollfd& p = fds[0];
  if (p.revents & POLLIN) {
    // Read into the free stretch after the last kept byte (the ring may wrap; one stretch is enough).
    const std::size_t tail = (head_ + count_) % ring_.size();
    const std::size_t stretch = std::min(room, ring_.size() - tail);
    ssize_t n = read(inFd_, ring_.data() + tail, stretch);
    if (n > 0) {
      count_ += static_cast<std::size_t>(n);
    } else if (n == 0) {
      MarkHungUp();
    } else if (IsHangUpError(errno)) {
      MarkHungUp();
    } else if (errno != EAGAIN && errno != EINTR) {
      ThrowFailure(errno);
    }
    return;
  }
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) MarkHungUp();
}

bool DescriptorLine::LostNow() {
  if (!inUse_) return false;
  if (hungUp_ || stopped_) return true;
  std::optional<bool> carrier = CarrierDetect();
  return hungUp_ || (carrier.has_value() && !*carrier);
}

int DescriptorLine::CharWaiting() {
  if (!inUse_) return 0;
  if (count_ == 0 && !hungUp_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= quietUntil_) {
      Pull();
      if (count_ == 0) quietUntil_ = now + kQuietLook;
    }
  }
  if (carrierMode_ != kCarrierModeIgnore && LostNow()) throw CarrierLostEvent();
  return count_ > 0 ? 1 : 0;
}

int DescriptorLine::ReadChar() {
  if (!inUse_) return 0;
  if (count_ == 0) Pull();
  if (count_ == 0) return 0;
  const unsigned char byte = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  return byte;
}

void DescriptorLine::SendString(std::string_view bytes) {
  if (!inUse_) return;
  std::size_t sent = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  while (sent < bytes.size()) {
    if (LostNow() || outFd_ < 0) {
      if (carrierMode_ != kCarrierModeIgnore) throw CarrierLostEvent();
      return;
    }
    ssize_t n = write(outFd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      if (!deadline) {
        const double allowed = sendWaitLimit_ ? sendWaitLimit_() : kDefaultSendWaitSeconds;
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long long>(std::max(0.0, allowed) * 1000));
      }
      WaitWritable(*deadline);
    } else if (n < 0 && IsHangUpError(errno)) {
      MarkHungUp();
    } else if (n < 0 && errno != EINTR) {
      ThrowFailure(errno);
    }
  }
}

void DescriptorLine::WaitWritable(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    std::array<pollfd, 2> fds{pollfd{outFd_, POLLOUT, 0}, pollfd{stopFd_, POLLIN, 0}};
    const nfds_t used = stopFd_ >= 0 ? 2 : 1;
    int waitMs = RemainingMs(deadline);
    if (waitMs == 0) {
      MarkHungUp();  // the caller took nothing for the whole limit: as good as gone
      return;
    }
    if (watchCarrier_) waitMs = std::min(waitMs, kCarrierWatchMs);
    int ready = poll(fds.data(), used, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowFailure(errno);
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      MarkHungUp();
      return;
    }
    if (fds[0].revents & POLLOUT) return;
    if (StopSeen() || LostNow()) return;
  }
}

int DescriptorLine::CarrierLost() {
  Pull();
  return LostNow() || StopSeen() ? 1 : 0;
}

void DescriptorLine::SetCarrierMode(int mode) {
  carrierMode_ = mode == kCarrierModeIgnore ? kCarrierModeIgnore : kCarrierModeSignal;
}

void DescriptorLine::DtrControl(int flag) {
  if (!inUse_) return;
  if (flag == 0) {
    DropDtr();
  } else {
    RaiseDtr();  // after a drop too: the modem is ready for the next call
  }
}

WaitResult DescriptorLine::WaitForInput(int extraFd, int timeoutMs) {
  quietUntil_ = {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    if (inUse_ && !hungUp_ && inFd_ >= 0) {
      Pull();  // looks at the stop descriptor in the same system call
      if (stopped_) return WaitResult::kHangUp;
    } else if (StopSeen()) {
      return WaitResult::kHangUp;
    }
    if (inUse_) {
      if (LostNow()) return WaitResult::kHangUp;
      if (count_ > 0) return WaitResult::kLineInput;
    }
    const WaitRound round = PollOnce(extraFd, POLLIN, timeoutMs, deadline);
    if (round.interrupted) continue;
    if (round.stop) return WaitResult::kHangUp;
    if (round.line) {
      Pull();
      if (LostNow()) return WaitResult::kHangUp;
      if (count_ > 0) return WaitResult::kLineInput;
    }
    if (round.extra) return WaitResult::kExtraInput;
    if (timeoutMs >= 0 && RemainingMs(deadline) == 0) return WaitResult::kTimeOut;
  }
}

WaitResult DescriptorLine::WaitForExtraInput(int extraFd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    if (StopSeen() || LostNow()) return WaitResult::kHangUp;
    // Only a hang-up of the caller's side is asked for: POLLHUP, POLLERR and POLLNVAL come unasked,
    // and POLLRDHUP is all a closing TCP peer shows.
    const WaitRound round = PollOnce(extraFd, POLLRDHUP, timeoutMs, deadline);
    if (round.interrupted) continue;
    if (round.stop) return WaitResult::kHangUp;
    if (round.line) {
      MarkHungUp();
      return WaitResult::kHangUp;
    }
    if (round.extra) return WaitResult::kExtraInput;
    if (timeoutMs >= 0 && RemainingMs(deadline) == 0) return WaitResult::kTimeOut;
  }
}

DescriptorLine::WaitRound DescriptorLine::PollOnce(int extraFd, short lineEvents, int timeoutMs,
                                                   std::chrono::steady_clock::time_point deadline) {
  std::array<pollfd, 3> fds{};
  nfds_t used = 0;
  int lineSlot = -1;
  int extraSlot = -1;
  if (stopFd_ >= 0) fds[used++] = pollfd{stopFd_, POLLIN, 0};
  if (inUse_ && inFd_ >= 0) {
    lineSlot = static_cast<int>(used);
    fds[used++] = pollfd{inFd_, lineEvents, 0};
  }
  if (extraFd >= 0) {
    extraSlot = static_cast<int>(used);
    fds[used++] = pollfd{extraFd, POLLIN, 0};
  }
  int waitMs = timeoutMs < 0 ? -1 : RemainingMs(deadline);
  if (inUse_ && watchCarrier_) waitMs = waitMs < 0 ? kCarrierWatchMs : std::min(waitMs, kCarrierWatchMs);
  WaitRound round;
  if (poll(fds.data(), used, waitMs) < 0) {
    if (errno != EINTR) ThrowFailure(errno);
    round.interrupted = true;
    return round;
  }
  round.stop = stopFd_ >= 0 && (fds[0].revents & POLLIN) != 0;  // the stop descriptor is always slot 0
  if (round.stop) stopped_ = true;
  round.line = lineSlot >= 0 && fds[lineSlot].revents != 0;
  round.extra = extraSlot >= 0 && fds[extraSlot].revents != 0;
  return round;
}

void DescriptorLine::ThrowFailure(int err) const {
  throw Failure(ErrorNumberFromErrno(err), name_, std::strerror(err));
}

}  // namespace minutary
