#pragma once
// The door's terminal state: everything the caller sees and types passes through it, to the caller's
// line and the local console at once. Every screen fills `messageLine` and calls an output operation.
#include <functional>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/dates/time_left.h"

namespace minutary {

class Clock;
class Line;

// What `outputState` holds.
inline constexpr int kOutputPrompt = -1;  // keys are not watched while a prompt is printed
inline constexpr int kOutputNormal = 0;   // keys are watched: space stops, an allowed key becomes the hot key
inline constexpr int kOutputStopped = 1;  // the caller stopped the output: nothing more goes to the caller

// The reasons a line event leaves in the answer: 12 characters each, so that no single menu key matches.
inline constexpr std::string_view kInactivityValue = "<INACTIVITY>";
inline constexpr std::string_view kTimeUpValue = "<TIME IS UP>";

// What `statusMode` holds; the status rows and the sysop keys move it, NewScreen reads it.
inline constexpr int kStatusUserStats = -1;   // the caller's statistics are shown instead of the status rows
inline constexpr int kStatusStart = 0;        // status rows, nothing drawn yet
inline constexpr int kStatusRows = 1;         // status rows shown
// The next NewScreen only redraws the status rows, clearing nothing; the status rows' drawing
// (redrawStatusRows) turns it back into kStatusRows.
inline constexpr int kStatusRedrawOnly = 2;

// Seconds without a key before a caller is thrown out (the message says 5 minutes; the limit is 3).
inline constexpr double kInactivityLimitSeconds = 180;

struct Terminal;

// Bounds the waits of `t`'s sends (see Line::SetSendWaitLimit) by SendWaitSeconds; the Terminal
// constructor calls it and the destructor takes the bound back.
void LimitSendWaits(Terminal& t);
void UnlimitSendWaits(Terminal& t);

struct Terminal {
  Terminal(Line& line, LocalConsole& console, Clock& clock) : line(line), console(console), clock(clock) {
    LimitSendWaits(*this);
  }
  ~Terminal() { UnlimitSendWaits(*this); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Line& line;
  LocalConsole& console;
  Clock& clock;

  std::string messageLine;   // the text to print next; every output operation empties it
  std::string remotePrefix;  // sent to the caller only, just ahead of the next PrintLine's text
  int noNewlineFlag = 0;     // 1: the next PrintLine does not end the line
  int outputState = kOutputNormal;
  std::string allowedKeys;   // the menu's keys, upper case; "~" marks a switched-off choice
  std::string hotKey;        // an allowed key the caller typed while a menu was drawn
  std::string answer;        // the last key or line read, upper-cased
  int ansiFlag = 0;          // 1: the caller's terminal takes ANSI colour and screen codes
  int localDisplayFlag = 1;  // 1: text is also written to the local screen
  int localModeFlag = 0;     // 1: no serial port in use
  char graphicMenus = 'N';   // the caller's graphic menus setting ("Y" = clear screens, centred prompts)
  VisitEnd visitEnd;         // the moment the caller's time runs out
  int statusMode = kStatusStart;

  // Enter from a telnet client arrives as CR LF or CR NUL; the byte after a CR is held here while it
  // is looked at, so that Enter reaches the door as one CR.
  bool callerSentCr = false;
  int heldCallerChar = -1;

  // Redraws the local status rows after NewScreen has cleared the window; the status line fills it in.
  // Unless the caller's statistics are shown, NewScreen empties the hot key before calling it.
  std::function<void(Terminal&)> redrawStatusRows;

  // Offered every extended key from the local keyboard (F2, F6, F7, F10, arrows, Alt+D) that PrintLine's
  // key watch, GetKey or GetLine reads; returns true when it took the key. A key it does not take, or
  // any extended key while it is unset, matches no allowed key and is ignored.
  std::function<bool(Terminal&, ConsoleKey)> sysopKey;
};

}  // namespace minutary
