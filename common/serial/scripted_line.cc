/*
 * Plays the caller's side of a line from memory. Fed bytes queue up for CharWaiting and ReadChar,
 * while later chunks enter that queue one at a time, from the waits. Calls are recorded as they
 * come, and a port not in use never counts as having lost its carrier.
 */
#include "common/serial/scripted_line.h"

#include <algorithm>
#include <stdexcept>

#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"

namespace minutary {

ScriptedLine::ScriptedLine(bool inUse) : inUse_(inUse) {}

void ScriptedLine::Feed(std::string_view bytes) {
  waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
}

void ScriptedLine::FeedLater(std::string_view chunk) {
  // An empty chunk would use up a wait's delivery without bringing any input.
  if (!chunk.empty()) later_.emplace_back(chunk);
}

// Moves only a mark, so the full output stays readable: after "AB" is taken and "C" sent, this
// returns "C".
std::string ScriptedLine::TakeOutput() {
  std::string recent = output_.substr(taken_);
  taken_ = output_.size();
  return recent;
}

void ScriptedLine::OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed,
                            int handshake) {
  // Recorded before the port is checked, so a refused call is listed too.
  openCalls_.push_back(PortSettings{port, interruptLine, format1, format2, speed, handshake});
  if (port < 0) throw Failure(kErrorIllegalFunctionCall, "COM", "no such port");
  // The carrier state is left alone: reopening does not bring back a dropped carrier.
  inUse_ = port != 0;
}

void ScriptedLine::ClosePort() {
  ++closeCount_;
  inUse_ = false;
}

void ScriptedLine::FlushInput() {
  ++flushCount_;
  // Chunks still to come are kept, since they have not arrived yet.
  waiting_.clear();
}

int ScriptedLine::CharWaiting() {
  if (!inUse_) return 0;
  if (carrierMode_ != kCarrierModeIgnore && Lost()) throw CarrierLostEvent();
  return waiting_.empty() ? 0 : 1;
}

int ScriptedLine::ReadChar() {
  if (!inUse_ || waiting_.empty()) return 0;
  const unsigned char byte = static_cast<unsigned char>(waiting_.front());
  waiting_.pop_front();
  return byte;
}

void ScriptedLine::SendString(std::string_view bytes) {
  if (!inUse_ || bytes.empty()) return;
  if (Lost()) {
    if (carrierMode_ != kCarrierModeIgnore) throw CarrierLostEvent();
    return;
  }
  // With 3 bytes left, a send of 5 puts out 3 and drops the carrier; a send of exactly 3 goes out
  // whole but drops it just the same.
  if (dropAfter_.has_value() && *dropAfter_ <= bytes.size()) {
    output_.append(bytes.substr(0, *dropAfter_));
    dropAfter_.reset();
    carrier_ = false;
    if (carrierMode_ != kCarrierModeIgnore) throw CarrierLostEvent();
    return;
  }
  // Cannot wrap below zero: the mark is larger than this send here.
  if (dropAfter_.has_value()) *dropAfter_ -= bytes.size();
  output_.append(bytes);
}

int ScriptedLine::CarrierLost() {
  return Lost() ? 1 : 0;
}

void ScriptedLine::SetCarrierMode(int mode) {
  carrierMode_ = mode == kCarrierModeIgnore ? kCarrierModeIgnore : kCarrierModeSignal;
}

void ScriptedLine::DtrControl(int flag) {
  dtrCalls_.push_back(flag);
  if (flag == 0 && inUse_) carrier_ = false;
}

std::optional<WaitResult> ScriptedLine::Ready() {
  if (!inUse_) return std::nullopt;
  if (Lost()) return WaitResult::kHangUp;
  if (waiting_.empty() && !later_.empty()) {
    Feed(later_.front());
    later_.pop_front();
  }
  if (!waiting_.empty()) return WaitResult::kLineInput;
  return std::nullopt;
}

WaitResult ScriptedLine::WaitForInput(int, int timeoutMs) {
  waitTimeouts_.push_back(timeoutMs);
  std::optional<WaitResult> ready = Ready();
  // The hook may feed bytes or drop the carrier, hence the second look.
  if (!ready && onWait) {
    onWait(timeoutMs);
    ready = Ready();
  }
  if (ready) {
    idleWaits_ = 0;
    return *ready;
  }
  CountIdleWait();
  return WaitResult::kTimeOut;
}

WaitResult ScriptedLine::WaitForExtraInput(int, int timeoutMs) {
  waitTimeouts_.push_back(timeoutMs);
  if (Lost()) return WaitResult::kHangUp;
  if (inUse_ && waiting_.empty() && !later_.empty()) {
    Feed(later_.front());
    later_.pop_front();
  }
  // Runs even while received bytes wait, unlike in WaitForInput.
  if (onWait) onWait(timeoutMs);
  if (Lost()) return WaitResult::kHangUp;
  CountIdleWait();
  return WaitResult::kTimeOut;
}

void ScriptedLine::CountIdleWait() {
  // Both waits share this count, and only a WaitForInput with a result resets it; the 100001st
  // idle wait in a row throws.
  if (++idleWaits_ > kMostIdleWaits) {
    throw std::logic_error("ScriptedLine: the code under test keeps waiting for input that never comes");
  }
}

}  // namespace minutary
