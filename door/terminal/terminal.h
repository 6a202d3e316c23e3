#pragma once
// The door's terminal state: everything the caller sees and types passes through it, to the caller's
// line and the local console at once. Every screen fills `messageLine` and calls an output operation.
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/dates/visit_end.h"

namespace minutary {

class Clock;
class Line;

// What the output operations do with the caller's keys.
enum class OutputState {
  kPrompt,   // keys are not watched while a prompt is printed
  kNormal,   // keys are watched: space stops, an allowed key becomes the hot key
  kStopped,  // the caller stopped the output: nothing more goes to the caller
};

// The reasons a line event leaves in the answer: 12 characters each, so that no single menu key matches.
inline constexpr std::string_view kInactivityValue = "<INACTIVITY>";
inline constexpr std::string_view kTimeUpValue = "<TIME IS UP>";

// The local status rows; the status rows and the sysop keys move the mode, NewScreen reads it.
enum class StatusMode {
  kUserStats,  // the caller's statistics are shown instead of the status rows
  kStart,      // status rows, nothing drawn yet
  kRows,       // status rows shown
  // The next NewScreen only redraws the status rows, clearing nothing; the status rows' drawing
  // turns it back into kRows.
  kRedrawOnly,
};

// Seconds without a key before a caller is thrown out (the message says 5 minutes; the limit is 3).
inline constexpr double kInactivityLimitSeconds = 180;

// The sysop's side of the local screen, set by each program: the two status rows below the text
// window and the keys only the sysop's keyboard can press.
class SysopSide {
 public:
  virtual ~SysopSide() = default;
  // Redraws the local status rows after NewScreen has cleared the window. Unless the caller's
  // statistics are shown, NewScreen empties the hot key before calling it.
  virtual void RedrawStatusRows() = 0;
  // Offered every extended key from the local keyboard (F2, F6, F7, F10, arrows, Alt+D) that
  // PrintLine's key watch, GetKey or GetLine reads; true when it took the key. A key it does not
  // take matches no allowed key and is ignored.
  virtual bool TakeSysopKey(ConsoleKey key) = 0;
};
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

  std::string messageLine;     // the text to print next; every output operation empties it
  std::string remotePrefix;    // sent to the caller only, just ahead of the next PrintLine's text
  bool noNewlineFlag = false;  // the next PrintLine does not end the line
  OutputState outputState = OutputState::kNormal;
  std::string allowedKeys;       // the menu's keys, upper case; "~" marks a switched-off choice
  std::string hotKey;            // an allowed key the caller typed while a menu was drawn
  std::string answer;            // the last key or line read, upper-cased
  bool ansiFlag = false;         // the caller's terminal takes ANSI colour and screen codes
  bool localDisplayFlag = true;  // text is also written to the local screen
  bool localModeFlag = false;    // no serial port in use (a local visit, or the line given up)
  // The caller's graphic menus setting (clear screens, centred prompts). The screens read it here;
  // the caller's record holds it as "Y"/"N" and is written when the caller changes it.
  bool graphicMenus = false;
  VisitEnd visitEnd;  // the moment the caller's time runs out
  StatusMode statusMode = StatusMode::kStart;

  // Enter from a telnet client arrives as CR LF or CR NUL; the byte after a CR is held here while it
  // is looked at, so that Enter reaches the door as one CR.
  bool callerSentCr = false;
  int heldCallerChar = -1;

  // The sysop's side of the local screen; none until a program sets it.
  SysopSide* sysopSide = nullptr;
};

}  // namespace minutary
