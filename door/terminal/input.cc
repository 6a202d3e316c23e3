// Menu input: the command prompt, one key out of the allowed keys, and "press any key".
#include "door/terminal/input.h"

#include <string>

#include "common/dates/clock.h"
#include "common/text/text_fields.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/line_event.h"
#include "door/terminal/output.h"

namespace minutary {

void PrintCommandPrompt(Terminal& t) {
  t.outputState = OutputState::kPrompt;
  PrintWhite(t);
  PrintLine(t);
  std::string prompt = "<COMMANDS:";
  for (char key : t.allowedKeys) {
    if (key == '~' || key == '\r') continue;
    prompt += ' ';
    prompt += key;
  }
  prompt += '>';
  if (t.graphicMenus) {
    const int blanks = 38 - static_cast<int>(prompt.size()) / 2;
    if (blanks > 0) prompt.insert(0, static_cast<std::size_t>(blanks), ' ');
  }
  t.messageLine = std::move(prompt);
  t.noNewlineFlag = true;
  PrintLine(t);
}

std::string GetKey(Terminal& t) {
  t.noNewlineFlag = true;
  // The prompt does not watch keys: a key typed as it goes out is the very key this waits for, and a
  // watch would read it and drop it.
  PrintLineUnwatched(t);
  t.messageLine.clear();
  t.outputState = OutputState::kNormal;

  char key = 0;
  double start = t.clock.MonotonicSeconds();
  for (;;) {
    if (t.clock.MonotonicSeconds() > start + kInactivityLimitSeconds) {
      t.answer = kInactivityValue;
      throw LineEvent(LineEventReason::kInactivity);
    }
    const LocalKeyRead local = ReadLocalKey(t);
    if (local.kind == LocalKeyRead::Kind::kTaken || local.kind == LocalKeyRead::Kind::kExtended) {
      // A sysop key (handled or not) is no answer, but somebody is at the keyboard.
      start = t.clock.MonotonicSeconds();
      continue;
    }
    if (local.kind == LocalKeyRead::Kind::kByte) {
      key = static_cast<char>(local.byte);  // a caller's character, if any, stays waiting
    } else if (CallerCharWaiting(t) != 0) {
      key = static_cast<char>(ReadCallerChar(t));
    } else {
      WaitForKeys(t, start + kInactivityLimitSeconds);
      continue;
    }
    if (t.allowedKeys.empty() || IsAllowedKey(t, key)) break;
    // Ignored; the prompt is not printed again (its watch would swallow the caller's next key).
    start = t.clock.MonotonicSeconds();
  }
  PrintLineUnwatched(t);
  t.answer.assign(1, UpperAscii(key));
  return t.answer;
}

void PressAnyKey(Terminal& t) {
  t.allowedKeys.clear();
  if (t.outputState == OutputState::kStopped) PrintLine(t);
  t.outputState = OutputState::kPrompt;
  t.messageLine = "Press ";
  PrintWhite(t);
  t.messageLine = "[Any Key]";
  PrintGreen(t);
  t.messageLine = " to continue...";
  PrintWhite(t);
  t.outputState = OutputState::kNormal;
  GetKey(t);
}

}  // namespace minutary
