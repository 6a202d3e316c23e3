#include "door/terminal/output.h"

#include <string>

#include "common/console/console.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/minutes_left.h"

namespace minutary {
namespace {

void StopOutput(Terminal& t) {
  if (t.outputState == OutputState::kNormal) t.outputState = OutputState::kStopped;
}

// Looks once at the keys typed while text goes out: a space stops the output and drops this line, an
// allowed key becomes the hot key and stops the output, any other key is swallowed.
void WatchKeys(Terminal& t) {
  LocalKeyRead local = ReadLocalKey(t);
  if (local.kind == LocalKeyRead::Kind::kTaken) local = {};  // the sysop's key was handled; no key for us
  const bool localKey = local.kind != LocalKeyRead::Kind::kNone;
  const int callerWaiting = CallerCharWaiting(t);
  if (!localKey && callerWaiting == 0) return;
  // With a local key this still takes (and drops) a character the caller had waiting.
  const char caller = static_cast<char>(ReadCallerChar(t));
  const bool localSpace = local.kind == LocalKeyRead::Kind::kByte && local.byte == ' ';
  if (caller == ' ' || localSpace) {
    StopOutput(t);
    t.messageLine.clear();
    FlushCallerInput(t);
    return;
  }
  if (local.kind == LocalKeyRead::Kind::kExtended) {
    t.hotKey.clear();
    return;
  }
  const char candidate = localKey ? static_cast<char>(local.byte) : caller;
  if (!t.allowedKeys.empty() && IsAllowedKey(t, candidate)) {
    t.hotKey.assign(1, candidate);
    StopOutput(t);
    FlushCallerInput(t);
  } else {
    t.hotKey.clear();
  }
}

}  // namespace

void PrintLine(Terminal& t) {
  if (t.outputState != OutputState::kPrompt) WatchKeys(t);
  PrintLineUnwatched(t);
}

void PrintLineUnwatched(Terminal& t) {
  std::string text = std::move(t.messageLine);
  std::string prefix = std::move(t.remotePrefix);
  t.messageLine.clear();
  t.remotePrefix.clear();
  const bool endLine = !t.noNewlineFlag;
  t.noNewlineFlag = false;
  if (t.outputState == OutputState::kStopped) return;

  // One send per line, whatever its length: prefix, text and line end together.
  std::string out = std::move(prefix);
  out += text;
  if (endLine) out += "\r\n";
  SendToCaller(t, out);
  if (t.localDisplayFlag) {
    t.console.Write(text);
    if (endLine) t.console.EndLine();
  }
}

void NewScreen(Terminal& t) {
  t.outputState = OutputState::kNormal;
  // Read for its side effect on the answer (time up); the status rows read the minutes themselves.
  MinutesLeft(t);
  if (t.statusMode != StatusMode::kRedrawOnly) {
    if (t.graphicMenus) t.remotePrefix = t.ansiFlag ? kAnsiClearScreen : kPlainClearScreen;
    // Unwatched: a key typed now stays waiting, so that the new screen's first line can take it as
    // its hot key instead of losing it to the hot-key reset below.
    PrintLineUnwatched(t);
    // With the local display off nothing at all is drawn, not even blanks in the current colour.
    if (t.localDisplayFlag) t.console.ClearWindow();
  }
  if (t.statusMode != StatusMode::kUserStats) t.hotKey.clear();
  if (t.sysopSide != nullptr) t.sysopSide->RedrawStatusRows();
}

}  // namespace minutary
