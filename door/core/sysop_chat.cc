/*
 * Runs a two-way typed conversation between the local keyboard and the caller's line. Chat::Run
 * polls both sides and hands each character to Take, which echoes it to both screens and keeps the
 * current line for erasing and wrapping. The sysop's Escape ends the loop; SysopChat then moves
 * the visit end by the time spent, waits for a key and unwinds to the main menu.
 */
#include "door/core/sysop_chat.h"

#include <algorithm>
#include <string>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "door/terminal/backspace.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

constexpr char kEscape = 27;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr const char* kLocalBackspace = "\x1d \x1d";
constexpr const char* kRemoteBackspace = "\b \b";
constexpr double kSecondsPerDay = 86400;
// How long one wait for a key may block before it looks again; the chat itself has no time limit.
constexpr double kChatWaitSeconds = 3600;

enum class Typist { kNobody, kCaller, kSysop };

// Both typists share one line: a change of typist changes the colour but starts no new line, and
// either may erase what the other typed.
struct Chat {
  Visit& visit;
  std::string line;  // typed since the last Enter or wrap
  Typist last = Typist::kNobody;

  void Local(std::string_view text) {
    if (visit.localDisplayFlag) visit.console.Write(text);
  }

  // Colour codes go out only when the typist changes, not with every character. Starting from
  // kNobody makes the first character set its colour.
  void ChangeTypist(Typist typist) {
    if (typist == last) return;
    last = typist;
    const bool caller = typist == Typist::kCaller;
    visit.console.SetColour(caller ? kLightRed : kLightBlue, kBlack);
    if (visit.ansiFlag) SendToCaller(visit, caller ? "\x1b[1;31;40m" : "\x1b[1;34;40m");
  }

  // The line has grown past the width: its last word goes to the next line on both sides.
  void Wrap() {
    const size_t blank = line.rfind(' ');
    // With no blank to break at, nothing moves: the text stays on both screens and the count
    // starts again from zero.
    if (blank == std::string::npos) {
      line.clear();
      return;
    }
    const std::string word = line.substr(blank + 1);
    // The caller's side has no cursor position to ask for, so the word is rubbed out one character
    // at a time; the local side jumps back and overwrites it with blanks.
    std::string erase;
    for (size_t i = 0; i < word.size(); ++i) erase += kRemoteBackspace;
    SendToCaller(visit, erase);
    if (visit.localDisplayFlag) {
      LocalConsole& console = visit.console;
      const int column = std::max(1, console.CursorColumn() - static_cast<int>(word.size()));
      console.MoveCursor(console.CursorRow(), column);
      console.Write(std::string(word.size(), ' '));
      console.EndLine();
    }
    SendToCaller(visit, "\r\n" + word);
    Local(word);
    line = word;
  }

  void Take(char c, Typist typist) {
    if (IsBackspaceKey(static_cast<unsigned char>(c))) c = kBackspace;  // DEL erases as BS does
    if (c == kBackspace && !line.empty()) {
      Local(kLocalBackspace);
      SendToCaller(visit, kRemoteBackspace);
      line.pop_back();
      return;
    }
    if (c == kBackspace && typist == Typist::kSysop) return;
    ChangeTypist(typist);
    if (c == kEnter) {
      Local("\r\n");
      SendToCaller(visit, "\r\n");
      // Emptying the line also stops a later backspace from reaching back into the row above.
      line.clear();
      return;
    }
    if (c != kBackspace) Local(std::string(1, c));
    SendToCaller(visit, std::string(1, c));
    line += c;
    // The 78th character triggers the wrap. If it is itself a blank, the word is empty and both
    // sides just start a new line.
    if (line.size() > kChatLineWidth) Wrap();
  }

  // Runs until the sysop's Escape.
  void Run() {
    for (;;) {
      // Waiting caller input is drained before the sysop's keyboard is looked at.
      if (CallerCharWaiting(visit) != 0) {
        Take(static_cast<char>(ReadCallerChar(visit)), Typist::kCaller);
        continue;
      }
      const LocalKeyRead local = ReadLocalKey(visit);
      if (local.kind == LocalKeyRead::Kind::kByte) {
        // Only the local keyboard can end the chat; an Escape from the caller goes through Take
        // like other characters.
        if (local.byte == kEscape) return;
        Take(static_cast<char>(local.byte), Typist::kSysop);
      } else if (local.kind == LocalKeyRead::Kind::kNone) {
        WaitForKeys(visit, visit.clock.MonotonicSeconds() + kChatWaitSeconds);
      }
    }
  }
};

// The caller's time stands still during the chat: the visit end moves on by the chat's length.
void GiveBackSeconds(VisitEnd& end, double seconds) {
  // Passing midnight carries into the day: 86000 + 1000 = 87000 becomes second 600 of the next
  // day. Exactly 86400 stays on the same day.
  double second = end.second + seconds;
  double day = end.day;
  while (second > kSecondsPerDay) {
    second -= kSecondsPerDay;
    day += 1;
  }
  end = VisitEnd{static_cast<float>(day), static_cast<float>(second)};
}

}  // namespace

void SysopChat(Visit& visit) {
  const double start = visit.clock.MonotonicSeconds();
  NewScreen(visit);
  visit.messageLine = "Sysop CHAT active... The clock is now turned off.";
  PrintGreen(visit);
  PrintLine(visit);
  if (visit.localDisplayFlag) {
    visit.console.SetColour(kBrightWhite, kBlack);
    visit.console.Write("Sysop, press ESC to exit.");
  }
  PrintLine(visit);
  visit.console.SetColour(kLightCyan, kBlack);
  visit.console.ShowCursor(true);

  Chat chat{visit, {}, Typist::kNobody};
  chat.Run();

  // Measured before the closing prompt, so the wait for a key there is on the caller's own time.
  GiveBackSeconds(visit.visitEnd, visit.clock.MonotonicSeconds() - start);
  PrintLine(visit);
  visit.messageLine = "Sysop CHAT Deactivated.  Press <Any Key> to return to Main Menu...";
  PrintGreen(visit);
  visit.allowedKeys.clear();
  GetKey(visit);
  throw BackToMainMenu{};
}

}  // namespace minutary
