/*
 * Buffers decoded input between the line below and the caller. Pull reads raw bytes, has
 * DecodeInput append keys to keys_ and sends any replies straight back; head_ marks the next key
 * to hand out. Output takes the other way through EncodeOutput. A carrier loss thrown below passes
 * through CharWaiting, but the waits turn it into a hang-up result.
 */
#include "common/serial/filtered_line.h"

#include <algorithm>
#include <chrono>

#include "common/serial/carrier_lost_event.h"

namespace minutary {

FilteredLine::FilteredLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}

void FilteredLine::OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed,
                            int handshake) {
  keys_.clear();
  head_ = 0;
  inUse_ = false;
  inner_->OpenPort(port, interruptLine, format1, format2, speed, handshake);
  // Port 0 leaves inUse_ false, so SendString drops its bytes and Opened is not called.
  if (port == 0) return;
  inUse_ = true;
  std::string replies;
  Opened(replies);
  if (!replies.empty()) SendRaw(replies);
}

void FilteredLine::ClosePort() {
  inUse_ = false;
  keys_.clear();
  head_ = 0;
  inner_->ClosePort();
}

void FilteredLine::Pull() {
  if (head_ == keys_.size()) {
    keys_.clear();
    head_ = 0;
  }
  const std::size_t unread = keys_.size() - head_;
  if (unread >= kMostPulled) return;  // the rest waits below until the caller's bytes are read
  std::string received;
  // Only the room left is read: with 4000 keys unread, at most 96 raw bytes are taken.
  while (received.size() < kMostPulled - unread && inner_->CharWaiting() != 0) {
    received += static_cast<char>(inner_->ReadChar());
  }
  if (received.empty()) return;
  std::string replies;
  DecodeInput(received, keys_, replies);
  if (!replies.empty()) SendRaw(replies);
}

WaitResult FilteredLine::WaitAndPull(int timeoutMs) {
  const WaitResult result = inner_->WaitForInput(-1, timeoutMs);
  if (result != WaitResult::kLineInput) return result;
  try {
    Pull();
  } catch (const CarrierLostEvent&) {
    return WaitResult::kHangUp;
  }
  return result;
}

void FilteredLine::FlushInput() {
  try {
    // Keys are cleared before each Pull, since a full buffer would make it return without reading.
    // Sixteen rounds of at most 4096 bytes bound the flush at 65536 against a peer that keeps
    // sending.
    for (std::size_t n = 0; n < 16 && inner_->CharWaiting() != 0; ++n) {
      keys_.clear();
      head_ = 0;
      Pull();
    }
  } catch (const CarrierLostEvent&) {
    // The next look at the line reports it.
  }
  keys_.clear();
  head_ = 0;
}

int FilteredLine::CharWaiting() {
  // Asked even when decoded bytes wait, so that a lost carrier is reported as the line below does.
  if (inner_->CharWaiting() != 0) Pull();
  return head_ < keys_.size() ? 1 : 0;
}

int FilteredLine::ReadChar() {
  if (head_ == keys_.size()) {
    try {
      Pull();
    } catch (const CarrierLostEvent&) {
      return 0;  // ReadChar never throws; the next CharWaiting reports the loss
    }
  }
  // Still empty when nothing came or the decoder produced no keys from it.
  if (head_ == keys_.size()) return 0;
  // The cast keeps bytes from 128 up positive where char is signed.
  return static_cast<unsigned char>(keys_[head_++]);
}

void FilteredLine::SendString(std::string_view bytes) {
  if (!inUse_ || bytes.empty()) return;
  inner_->SendString(EncodeOutput(bytes));
}

int FilteredLine::CarrierLost() {
  return inner_->CarrierLost();
}

void FilteredLine::SetCarrierMode(int mode) {
  inner_->SetCarrierMode(mode);
}

void FilteredLine::DtrControl(int flag) {
  inner_->DtrControl(flag);
}

WaitResult FilteredLine::WaitForInput(int extraFd, int timeoutMs) {
  // The line below cannot see keys already decoded, so waiting there could sleep while one is
  // ready.
  if (head_ < keys_.size()) return WaitResult::kLineInput;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  for (;;) {
    int waitMs = -1;
    if (timeoutMs >= 0) {
      // Each round waits only for what is left, rounded up so that a fraction of a millisecond
      // does not become a zero wait and spin.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      waitMs = static_cast<int>(std::max<long long>(0, left));
    }
    const WaitResult result = inner_->WaitForInput(extraFd, waitMs);
    if (result != WaitResult::kLineInput) return result;
    try {
      Pull();
    } catch (const CarrierLostEvent&) {
      return WaitResult::kHangUp;
    }
    if (head_ < keys_.size()) return WaitResult::kLineInput;
    if (timeoutMs >= 0 && Clock::now() >= deadline) return WaitResult::kTimeOut;
  }
}

}  // namespace minutary
