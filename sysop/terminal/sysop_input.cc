/*
 * Reads keys and lines from the local keyboard and the caller's line as if they were one source.
 * SysopGetKey and SysopGetLine both wait in WaitForArrival, which polls the two sides and throws
 * when inactivity or the time limit ends the run. Results are left in s.answer, replacing what was
 * there, so callers must take a value before they prompt again.
 */
#include "sysop/terminal/sysop_input.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "door/terminal/backspace.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/key_reading.h"
#include "sysop/terminal/sysop_events.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {
namespace {

// A backspace alone only moves the cursor; the blank wipes the character and the second backspace
// returns to its place.
constexpr std::string_view kRemoteBackspace = "\x08 \x08";
constexpr std::string_view kLocalBackspace = "\x1d \x1d";  // cursor left, blank, cursor left

// What a wait found.
struct Arrival {
  // kCaller means a character is waiting but still unread, so the receiver must fetch it with
  // ReadCallerChar. kSysopKey brings no character, and both readers simply wait again.
  enum class From { kLocal, kCaller, kSysopKey } from;
  uint8_t byte = 0;  // for kLocal
};

// Waits for a local key, a caller's character or a sysop key; the inactivity clock runs from
// `start`. Throws SysopLeaveRequest for inactivity and the time limit.
Arrival WaitForArrival(SysopSession& s, double start) {
  // Output for the caller is held back in large writes, so a prompt must be sent before waiting
  // for its answer.
  SysopFlush(s);
  for (;;) {
    const double now = s.clock.MonotonicSeconds();
    if (now > start + kSysopInactivitySeconds) throw SysopLeaveRequest(SysopLeaveReason::kInactivity);
    double deadline = start + kSysopInactivitySeconds;
    // A caller should not gain unlimited time by staying in the sysop program.
    if (!s.IsLocalRun()) {
      const double left = SecondsLeft(s);
      if (left <= 0) throw SysopLeaveRequest(SysopLeaveReason::kTimeLimit);
      // With 40 seconds left the wait ends at now + 40 rather than at the inactivity limit, and
      // the next pass throws.
      deadline = std::min(deadline, now + left);
    }
    const LocalKeyRead local = ReadLocalKey(s);
    if (local.kind == LocalKeyRead::Kind::kByte) return {Arrival::From::kLocal, local.byte};
    if (local.kind != LocalKeyRead::Kind::kNone) return {Arrival::From::kSysopKey};
    if (CallerCharWaiting(s) != 0) return {Arrival::From::kCaller};
    // Whatever ends this wait, the loop tests the limits and both sources again.
    WaitForKeys(s, deadline);
  }
}

void Echo(SysopSession& s, std::string_view remote, std::string_view local) {
  s.console.Write(local);
  SysopSend(s, remote);
  SysopFlush(s);
}

}  // namespace

void SysopGetKey(SysopSession& s) {
  for (;;) {
    s.noNewlineFlag = true;
    SysopPrintLine(s);
    // The inactivity clock starts afresh on each pass, so a refused key or a sysop key also counts
    // as activity.
    const Arrival arrival = WaitForArrival(s, s.clock.MonotonicSeconds());
    if (arrival.from == Arrival::From::kSysopKey) continue;
    const char key =
        static_cast<char>(arrival.from == Arrival::From::kLocal ? arrival.byte : ReadCallerChar(s));
    // An empty key set lets any key through.
    if (!s.allowedKeys.empty() && !IsAllowedKey(s, key)) continue;
    // Drops what the caller typed ahead, so that it does not answer the next prompt.
    FlushCallerInput(s);
    SysopPrintLine(s);
    s.answer.assign(1, key);
    return;
  }
}

void SysopGetLine(SysopSession& s) {
  RefreshSysopStatus(s);
  s.noNewlineFlag = true;
  SysopPrintLine(s);
  std::string typed;
  FlushCallerInput(s);
  for (;;) {
    // The inactivity limit runs per key, not for the whole line.
    const Arrival arrival = WaitForArrival(s, s.clock.MonotonicSeconds());
    if (arrival.from == Arrival::From::kSysopKey) continue;
    const int byte = arrival.from == Arrival::From::kLocal ? arrival.byte : ReadCallerChar(s);
    if (byte == '\r') break;
    if (IsBackspaceKey(byte)) {
      // Nothing is rubbed out when the line is empty, which keeps the prompt intact.
      if (!typed.empty()) {
        Echo(s, kRemoteBackspace, kLocalBackspace);
        typed.pop_back();
      }
    } else if (byte > 31 && byte < 127) {
      // Only codes 32 to 126 get here, so each stored character takes one column and one backspace
      // removes it.
      const char c = static_cast<char>(byte);
      Echo(s, std::string_view(&c, 1), std::string_view(&c, 1));
      typed.push_back(c);
    }
  }
  s.answer = typed;
  SysopPrintLine(s);
}

// Any line ended by Enter will do; what was typed before it lands in s.answer.
void SysopPressEnter(SysopSession& s) {
  s.messageLine = "Press ";
  SysopPrintWhite(s);
  s.messageLine = "[ENTER]";
  SysopPrintGreen(s);
  s.messageLine = " to continue...";
  SysopPrintWhite(s);
  SysopGetLine(s);
}

}  // namespace minutary
