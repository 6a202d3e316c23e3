// Typed lines: GetLine from the caller or the local keyboard, GetLocalLine from the local keyboard only.
#include <poll.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/errors/failure.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/line_event.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

constexpr std::string_view kRemoteBackspace = "\x08 \x08";
constexpr std::string_view kLocalBackspace = "\x1d \x1d";  // cursor left, blank, cursor left

// A chunk that GetLine appends: compared as one text, it lies after character 31 and before
// character 127 (string comparison is by unsigned byte), and is not a lone "-".
bool IsTypedText(std::string_view chunk) {
  return chunk > std::string_view("\x1f") && chunk < std::string_view("\x7f") && chunk != "-";
}

void EchoLocally(Terminal& t, std::string_view bytes) {
  if (t.localDisplayFlag) t.console.Write(bytes);
}

// Blocks until the local keyboard has a key. False when there is no keyboard.
bool WaitForLocalKey(const Terminal& t) {
  const int fd = t.console.KeyboardFd();
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) ThrowFileFailure(errno, "keyboard");
  }
  return true;
}

}  // namespace

void GetLine(Terminal& t) {
  std::string typed;
  FlushCallerInput(t);
  double start = t.clock.MonotonicSeconds();
  for (;;) {
    if (t.clock.MonotonicSeconds() > start + kInactivityLimitSeconds) {
      t.messageLine = "No Activity for 5 minutes!!";
      t.answer = kInactivityValue;
      throw LineEvent(LineEventReason::kInactivity);
    }
    std::string chunk;
    const LocalKeyRead local = ReadLocalKey(t);
    if (local.kind == LocalKeyRead::Kind::kByte) {
      chunk.assign(1, static_cast<char>(local.byte));
    } else if (local.kind != LocalKeyRead::Kind::kNone) {
      start = t.clock.MonotonicSeconds();  // a sysop key: no text, but the keyboard is in use
      continue;
    } else if (CallerCharWaiting(t) != 0) {
      // Everything that has arrived together is one chunk, judged whole below.
      do {
        chunk.push_back(static_cast<char>(ReadCallerChar(t)));
      } while (CallerCharWaiting(t) != 0);
    } else {
      WaitForKeys(t, start + kInactivityLimitSeconds);
      continue;
    }
    start = t.clock.MonotonicSeconds();

    if (chunk == "\b") {
      if (!typed.empty()) {
        SendToCaller(t, kRemoteBackspace);
        EchoLocally(t, kLocalBackspace);
        typed.pop_back();
      }
    } else if (chunk == "\r") {
      break;
    } else if (IsTypedText(chunk)) {
      SendToCaller(t, chunk);
      EchoLocally(t, chunk);
      typed += chunk;
    }
  }
  t.answer = UpperAscii(typed);
  t.outputState = OutputState::kNormal;
}

std::string GetLocalLine(Terminal& t) {
  std::string typed;
  for (;;) {
    const ConsoleKey key = t.console.ReadKey();
    if (key.IsNone()) {
      if (!WaitForLocalKey(t)) return typed;
      continue;
    }
    if (!key.IsByte()) continue;
    if (key.byte == '\r') return typed;
    if (key.byte == '\b') {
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
