// Typed lines: GetLine from the caller or the local keyboard, GetLocalLine from the local keyboard only.

#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/errors/failure.h"
#include "common/serial/line.h"
#include "common/text/text_fields.h"
#include "door/terminal/backspace.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/line_event.h"

namespace minutary {
namespace {

constexpr std::string_view kRemoteBackspace = "\x08 \x08";
constexpr std::string_view kLocalBackspace = "\x1d \x1d";  // cursor left, blank, cursor left

constexpr int kEscape = 0x1b;

// A character that GetLine appends: codes 32 to 126, but never the hyphen-minus.
bool IsTypedChar(int c) {
  return c >= ' ' && c < 0x7f && c != '-';
}

// Reads away the rest of a control sequence whose ESC was just read, as far as it has arrived: a
// cursor key from an ANSI terminal ("ESC [ A", "ESC O A") or ESC and one more byte. Its bytes are
// never typed text.
void SkipControlSequence(Terminal& t) {
  if (CallerCharWaiting(t) == 0) return;
  const int lead = ReadCallerChar(t);
  if (lead == 'O') {
    if (CallerCharWaiting(t) != 0) ReadCallerChar(t);
    return;
  }
  if (lead != '[') return;
  // Parameter and intermediate bytes (0x20 to 0x3F), then one final byte (0x40 to 0x7E).
  while (CallerCharWaiting(t) != 0) {
    const int c = ReadCallerChar(t);
    if (c < 0x20 || c > 0x3f) return;
  }
}

void EchoLocally(Terminal& t, std::string_view bytes) {
  if (t.localDisplayFlag) t.console.Write(bytes);
}

// Blocks until the local keyboard has a key. False when there is no keyboard. The wait is the
// line's, so that a stop signal ends it as a hang-up (LineEvent kCarrierLost); the caller's keys
// left unread meanwhile do not end it.
bool WaitForLocalKey(Terminal& t) {
  const int fd = t.console.KeyboardFd();
  if (fd < 0) return false;
  if (t.line.WaitForExtraInput(fd, -1) == WaitResult::kHangUp) throw LineEvent(LineEventReason::kCarrierLost);
  return true;
}

}  // namespace

std::string GetLine(Terminal& t) {
  std::string typed;
  FlushCallerInput(t);
  double start = t.clock.MonotonicSeconds();
  for (;;) {
    if (t.clock.MonotonicSeconds() > start + kInactivityLimitSeconds) {
      t.messageLine = "No Activity for 5 minutes!!";
      t.answer = kInactivityValue;
      throw LineEvent(LineEventReason::kInactivity);
    }
    int c = 0;
    const LocalKeyRead local = ReadLocalKey(t);
    if (local.kind == LocalKeyRead::Kind::kByte) {
      c = local.byte;
    } else if (local.kind != LocalKeyRead::Kind::kNone) {
      start = t.clock.MonotonicSeconds();  // a sysop key: no text, but the keyboard is in use
      continue;
    } else if (CallerCharWaiting(t) != 0) {
      // One character at a time, even out of a burst (a paste, a line-mode client): its Enter ends
      // the line, and what follows it stays queued for the next read.
      c = ReadCallerChar(t);
      if (c == kEscape) {
        SkipControlSequence(t);
        start = t.clock.MonotonicSeconds();
        continue;
      }
    } else {
      WaitForKeys(t, start + kInactivityLimitSeconds);
      continue;
    }
    start = t.clock.MonotonicSeconds();

    if (IsBackspaceKey(c)) {
      if (!typed.empty()) {
        SendToCaller(t, kRemoteBackspace);
        EchoLocally(t, kLocalBackspace);
        typed.pop_back();
      }
    } else if (c == '\r') {
      break;
    } else if (IsTypedChar(c)) {
      const char text = static_cast<char>(c);
      SendToCaller(t, std::string_view(&text, 1));
      EchoLocally(t, std::string_view(&text, 1));
      typed += text;
    }
  }
  t.answer = UpperAscii(typed);
  t.outputState = OutputState::kNormal;
  return t.answer;
}

std::string GetLocalLine(Terminal& t) {
  std::string typed;
  for (;;) {
    const ConsoleKey key = t.console.ReadKey();
    if (key.IsNone()) {
      // Nobody is left at the node's keyboard: the local visit ends as a hang-up does.
      if (t.console.KeyboardLost()) throw LineEvent(LineEventReason::kCarrierLost);
      if (!WaitForLocalKey(t)) return typed;
      continue;
    }
    if (!key.IsByte()) continue;
    // Enter is CR; keys typed before the terminal left its line mode come with LF instead.
    if (key.byte == '\r' || key.byte == '\n') return typed;
    if (IsBackspaceKey(key.byte)) {
      if (!typed.empty()) {
        typed.pop_back();
        EchoLocally(t, kLocalBackspace);
      }
      continue;
    }
    if (key.byte < ' ' || key.byte == 127) continue;
    typed.push_back(static_cast<char>(key.byte));
    EchoLocally(t, std::string_view(reinterpret_cast<const char*>(&key.byte), 1));
  }
}

}  // namespace minutary
