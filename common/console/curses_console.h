#pragma once
// The local console on a real terminal, through ncursesw: the 80 x 25 cells are drawn in UTF-8 through
// the code page 437 table, the PC palette through colour pairs, and keys come in keypad mode.
//
// The terminal is driven in UTF-8 whatever the program's locale: the console keeps its own UTF-8
// character-type locale and switches the calling thread to it (uselocale) for each of its own calls, so
// nobody needs to call setlocale at program start and the program's locale is left as it was.
// Only one CursesConsole can exist in a process at a time (curses has one current terminal).
#include <locale.h>

#include <deque>
#include <map>
#include <string>

#include "common/console/cell_screen.h"
#include "common/console/console.h"
#include "common/console/curses_keys.h"

struct screen;  // curses' SCREEN

namespace minutary {

struct CursesConsoleOptions {
  // The terminal's input and output descriptors; -1 means the controlling terminal /dev/tty, or
  // descriptors 0 and 1 when there is none. The descriptors given stay open and belong to the caller.
  int inputFd = -1;
  int outputFd = -1;
  // The terminfo name; empty means $TERM.
  std::string terminalType;
  // How long an Escape waits for the rest of a key's sequence, in milliseconds.
  int escapeDelayMs = 50;
};

class CursesConsole : public LocalConsole {
 public:
  // Takes over the terminal; throws Failure when there is none that curses can drive.
  explicit CursesConsole(const CursesConsoleOptions& options = {});
  // Gives the terminal back as it was found.
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  void SetColour(int foreground, int background) override;
  void Write(std::string_view cp437) override;
  void ClearWindow() override;
  void ClearScreen() override;
  void ClearRow(int row) override;
  void SetWindow(int top, int bottom) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return screen_.CursorRow(); }
  int CursorColumn() const override { return screen_.CursorColumn(); }
  void WriteAt(int row, int column, std::string_view cp437, int foreground, int background) override;
  void ShowCursor(bool visible) override;
  void Refresh() override;
  void Suspend() override;
  void Resume() override;
  ConsoleTerminal TerminalFds() const override;
  ConsoleKey ReadKey() override;
  // An epoll descriptor over the terminal's input and the keys already taken from it.
  int KeyboardFd() const override { return epollFd_; }
  bool KeyboardLost() const override { return keyboardGone_; }

 private:
  void ReleaseAll();
  void Paint();
  short PairFor(int foreground, int background);
  void TakeKeysFromCurses();
  void KeepPendingSignal();
  void ForgetKeyboard();
  void TellIfTooSmall();
  void PaintSmallNotice();

  CellScreen screen_;
  locale_t locale_ = nullptr;
  bool asciiOnly_ = false;  // no UTF-8 locale on this system: glyphs outside ASCII are drawn as look-alikes
  int ownTty_ = -1;
  int inputFd_ = -1;
  void* inputFile_ = nullptr;   // FILE*
  void* outputFile_ = nullptr;  // FILE*
  struct screen* curses_ = nullptr;
  bool suspended_ = false;
  bool colours_ = false;
  bool sixteenColours_ = false;
  int maxPairs_ = 0;
  std::map<int, short> pairs_;
  int cursorState_ = -1;           // the visibility last given to curses; -1 unknown
  std::deque<CursesKey> rawKeys_;  // taken from curses, not yet read
  int pendingFd_ = -1;             // an eventfd readable while rawKeys_ holds keys
  bool pendingSignalled_ = false;
  int epollFd_ = -1;
  bool keyboardGone_ = false;
  bool signalRestoreArmed_ = false;
  bool toldTooSmall_ = false;      // the sysop has been told once that the terminal is too small
  bool smallNoticeShown_ = false;  // the notice is on the terminal's last row until a key is pressed
};

}  // namespace minutary
