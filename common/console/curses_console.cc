/*
 * Keeps the picture in screen_ and copies its changed rows to an ncurses terminal. The drawing
 * methods change screen_ and then call Paint; SetColour changes screen_ alone. Keys go from curses
 * into rawKeys_, from which ReadKey makes console keys, while epollFd_ watches both the terminal's
 * input and an eventfd that stands for keys already in rawKeys_. While suspended_ is set nothing
 * is painted, and changes gather in screen_ until Resume repaints. Setup runs in a fixed order in
 * the constructor, and ReleaseAll undoes it, finished or not.
 */
#include "common/console/curses_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/console/signal_restore.h"
#include "common/console/small_terminal_notice.h"
#include "common/console/terminfo_check.h"
#include "common/errors/failure.h"
#include "common/text/cp437.h"

#define NCURSES_NOMACROS
// Must come before curses.h, which declares cchar_t, wget_wch and the other wide-character calls
// only when this is set.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace minutary {
namespace {

// Switches the calling thread to the console's UTF-8 locale for the life of the scope.
class LocaleScope {
 public:
  // uselocale returns the locale it replaces, so scopes nest: when TakeKeysFromCurses calls Paint,
  // the inner scope puts back the console's locale and the outer one the program's.
  explicit LocaleScope(locale_t locale) : previous_(uselocale(locale)) {}
  ~LocaleScope() { uselocale(previous_); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  locale_t previous_;
};

// Keys taken from curses in one go; more stay in the terminal, which keeps the keyboard readable.
constexpr int kKeysPerRead = 64;

// The curses colour of each PC colour 0-7; 8-15 are the same plus 8 (or bold on 8-colour terminals).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The first name the system knows wins. The caller owns the result and must free it with
// freelocale; null means that none of the names exists.
locale_t NewUtf8Locale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return locale;
  }
  return nullptr;
}

// What a glyph looks most like in ASCII, for a system without any UTF-8 locale.
wchar_t AsciiLookAlike(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<wchar_t>(glyph);
  // The straight lines are tested before the box range that contains them. So 0x2550 gives '-',
  // the corner 0x2554 falls through to '+', and the full block 0x2588 gives '#'.
  if (glyph == 0x2500 || glyph == 0x2550) return L'-';
  if (glyph == 0x2502 || glyph == 0x2551) return L'|';
  if (glyph >= 0x2500 && glyph <= 0x256C) return L'+';
  if (glyph >= 0x2580 && glyph <= 0x2593) return L'#';
  if (glyph == 0x00A0) return L' ';
  return L'?';
}

// Returns -1 with errno set on failure. The console works on copies because fclose closes the
// descriptor under a stream, and the caller's own descriptors must stay open.
int DuplicateFd(int fd) {
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

}  // namespace

CursesConsole::CursesConsole(const CursesConsoleOptions& options) {
  try {
    locale_ = NewUtf8Locale();
    if (locale_ == nullptr) {
      asciiOnly_ = true;
      locale_ = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
      if (locale_ == nullptr) ThrowFileFailure(errno, "locale");
    }
    LocaleScope scope(locale_);

    int input = options.inputFd;
    int output = options.outputFd;
    if (input < 0 || output < 0) {
      // One open serves both directions, and only a side given as negative uses it. Without a
      // controlling terminal, ownTty_ stays -1 and descriptors 0 and 1 are taken.
      ownTty_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (input < 0) input = ownTty_ >= 0 ? ownTty_ : 0;
      if (output < 0) output = ownTty_ >= 0 ? ownTty_ : 1;
    }
    const int inputCopy = DuplicateFd(input);
    if (inputCopy < 0) ThrowFileFailure(errno, "local console");
    inputFile_ = fdopen(inputCopy, "r");
    if (inputFile_ == nullptr) {
      close(inputCopy);
      ThrowFileFailure(errno, "local console");
    }
    const int outputCopy = DuplicateFd(output);
    if (outputCopy < 0) ThrowFileFailure(errno, "local console");
    outputFile_ = fdopen(outputCopy, "w");
    if (outputFile_ == nullptr) {
      close(outputCopy);
      ThrowFileFailure(errno, "local console");
    }
    inputFd_ = inputCopy;

    const char* type = options.terminalType.empty() ? nullptr : options.terminalType.c_str();
    if (!TerminfoKnows(type, outputCopy)) {
      throw Failure(kErrorIllegalFunctionCall, "", "local console: no terminfo entry for the terminal");
    }
    // The mode must be read before newterm, which changes it; this is the mode that a signal gives
    // back. When the output is not a terminal, tcgetattr fails and no signals are watched.
    termios found{};
    if (tcgetattr(outputCopy, &found) == 0) {
      ArmSignalRestore(outputCopy, found, "");
      signalRestoreArmed_ = true;
    }
    curses_ = newterm(type, static_cast<FILE*>(outputFile_), static_cast<FILE*>(inputFile_));
    if (curses_ == nullptr) {
      throw Failure(kErrorIllegalFunctionCall, "", "local console: curses cannot drive this terminal");
    }
    set_term(curses_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // With nodelay, wget_wch returns ERR at once when no key waits, which is what ends the loop in
    // TakeKeysFromCurses.
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    set_escdelay_sp(curses_, options.escapeDelayMs);
    if (has_colors() && start_color() == OK) {
      colours_ = true;
      sixteenColours_ = COLORS >= 16;
      maxPairs_ = COLOR_PAIRS;
    }

    pendingFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (pendingFd_ < 0) ThrowFileFailure(errno, "eventfd");
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) ThrowFileFailure(errno, "epoll");
    // Both descriptors are level-triggered, so KeyboardFd stays readable as long as either the
    // terminal has input or the eventfd holds a count.
    for (int fd : {inputFd_, pendingFd_}) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) ThrowFileFailure(errno, "epoll");
    }
    // The sequence is looked up in curses' current terminal, so this can only follow newterm.
    // Until here the handler restores the mode but writes no bytes.
    if (signalRestoreArmed_) SetSignalRestoreLeave(CursesLeaveSequence());
    Paint();
    TellIfTooSmall();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the cleanup is done here. The
    // LocaleScope has already ended by now, so the locale being freed is no longer in use by the
    // thread.
    ReleaseAll();
    throw;
  }
}

CursesConsole::~CursesConsole() {
  ReleaseAll();
}

// Each step tests whether its resource exists and then resets the member, so a partial setup can
// be released too. Curses goes first because it still uses the two streams and the locale.
// inputFd_ is not closed by itself, as it belongs to inputFile_. After Suspend, endwin has already
// run and is skipped.
void CursesConsole::ReleaseAll() {
  if (signalRestoreArmed_) DisarmSignalRestore();
  signalRestoreArmed_ = false;
  if (curses_ != nullptr) {
    LocaleScope scope(locale_);
    set_term(curses_);
    if (!suspended_) endwin();
    delscreen(curses_);
    curses_ = nullptr;
  }
  if (inputFile_ != nullptr) fclose(static_cast<FILE*>(inputFile_));
  if (outputFile_ != nullptr) fclose(static_cast<FILE*>(outputFile_));
  inputFile_ = outputFile_ = nullptr;
  for (int* fd : {&epollFd_, &pendingFd_, &ownTty_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (locale_ != nullptr) freelocale(locale_);
  locale_ = nullptr;
}

// Pairs are made on first use and numbered from 1. Light red on blue (12, 1) has key 12 * 8 + 1 =
// 97 with sixteen colours. With eight it is 4 * 8 + 1 = 33, shared with plain red on blue, and
// Paint adds bold to tell them apart. A pair that could not be made is not stored, so a later call
// tries again.
short CursesConsole::PairFor(int foreground, int background) {
  const int shownForeground = sixteenColours_ ? foreground : foreground & 7;
  const int key = shownForeground * 8 + background;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  const int next = static_cast<int>(pairs_.size()) + 1;
  // Pair 0 is the terminal's own colours; it stands in when the terminal has no pair left.
  if (next >= maxPairs_ || next > 32767) return 0;
  const short cursesForeground =
      static_cast<short>(kCursesColour[foreground & 7] + (sixteenColours_ && foreground >= 8 ? 8 : 0));
  if (init_pair(static_cast<short>(next), cursesForeground, kCursesColour[background & 7]) != OK) return 0;
  pairs_.emplace(key, static_cast<short>(next));
  return static_cast<short>(next);
}

void CursesConsole::Paint() {
  // Returning before TakeChangedRows matters: the rows changed during a suspension stay marked in
  // screen_.
  if (suspended_ || curses_ == nullptr) return;
  LocaleScope scope(locale_);
  // A smaller terminal shows only the top left part of the cells. Changed rows below its edge lose
  // their mark here, which is why a resize marks all rows again.
  const int rows = std::min(getmaxy(stdscr), kConsoleRows);
  const int columns = std::min(getmaxx(stdscr), kConsoleColumns);
  const std::bitset<kConsoleRows> changed = screen_.TakeChangedRows();
  cchar_t line[kConsoleColumns];
  for (int row = 0; row < rows; ++row) {
    if (!changed.test(static_cast<size_t>(row))) continue;
    for (int column = 0; column < columns; ++column) {
      // screen_ counts rows and columns from 1, curses from 0.
      const Cell& cell = screen_.At(row + 1, column + 1);
      const char32_t glyph = cell.character == 0 ? U' ' : Cp437ToUnicode(cell.character);
      wchar_t text[2] = {asciiOnly_ ? AsciiLookAlike(glyph) : static_cast<wchar_t>(glyph), L'\0'};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      if (colours_) {
        pair = PairFor(cell.foreground, cell.background);
        if (!sixteenColours_ && cell.foreground >= 8) attributes |= A_BOLD;
      } else {
        if (cell.foreground >= 8) attributes |= A_BOLD;
        if (cell.background != kBlack) attributes |= A_REVERSE;
      }
      setcchar(&line[column], text, attributes, pair, nullptr);
    }
    // mvwadd_wchnstr neither wraps nor moves on past what it writes, so the last column can be
    // filled. The line has no terminator; the count ends it.
    mvwadd_wchnstr(stdscr, row, 0, line, columns);
  }
  const int cursorRow = screen_.CursorRow() - 1;
  const int cursorColumn = screen_.CursorColumn() - 1;
  // On a 20-row terminal a cursor on row 23 gives cursorRow 22, which is outside, so the cursor is
  // hidden rather than shown in a wrong place.
  const bool inside = cursorRow < getmaxy(stdscr) && cursorColumn < getmaxx(stdscr);
  const int wanted = screen_.CursorVisible() && inside ? 1 : 0;
  if (wanted != cursorState_) {
    curs_set(wanted);
    cursorState_ = wanted;
  }
  if (inside) wmove(stdscr, cursorRow, cursorColumn);
  // Drawn after the cells so that it covers the last row, and before wrefresh so that both reach
  // the terminal together.
  PaintSmallNotice();
  wrefresh(stdscr);
}

// Called with the console's locale in force.
void CursesConsole::PaintSmallNotice() {
  if (!smallNoticeShown_) return;
  const int rows = getmaxy(stdscr);
  const int columns = getmaxx(stdscr);
  if (rows < 1 || columns < 1) return;
  std::string notice = SmallTerminalNotice(rows, columns);
  notice.resize(static_cast<size_t>(columns), ' ');
  int y = 0;
  int x = 0;
  // Paint has already placed the cursor; writing the notice moves it, so the place is saved here
  // and put back at the end.
  getyx(stdscr, y, x);
  wattr_on(stdscr, A_REVERSE, nullptr);
  // The last cell is left out: writing it would scroll a window that does not scroll.
  mvwaddnstr(stdscr, rows - 1, 0, notice.c_str(), columns - 1);
  wattr_off(stdscr, A_REVERSE, nullptr);
  wmove(stdscr, y, x);
}

void CursesConsole::TellIfTooSmall() {
  if (toldTooSmall_ || suspended_ || curses_ == nullptr) return;
  {
    LocaleScope scope(locale_);
    if (!TerminalTooSmall(getmaxy(stdscr), getmaxx(stdscr))) return;
  }
  // Set before painting and never cleared, so the notice appears once for each console, even if
  // the terminal is resized again.
  toldTooSmall_ = true;
  smallNoticeShown_ = true;
  Paint();
}

void CursesConsole::SetColour(int foreground, int background) {
  screen_.SetColour(foreground, background);
}

void CursesConsole::Write(std::string_view cp437) {
  const int bells = screen_.Write(cp437);
  if (bells > 0 && !suspended_) {
    LocaleScope scope(locale_);
    beep();
  }
  Paint();
}

void CursesConsole::ClearWindow() {
  screen_.ClearWindow();
  Paint();
}

void CursesConsole::ClearScreen() {
  screen_.ClearScreen();
  Paint();
}

void CursesConsole::ClearRow(int row) {
  screen_.ClearRow(row);
  Paint();
}

void CursesConsole::SetWindow(int top, int bottom) {
  screen_.SetWindow(top, bottom);
  Paint();
}

void CursesConsole::MoveCursor(int row, int column) {
  screen_.MoveCursor(row, column);
  Paint();
}

void CursesConsole::WriteAt(int row, int column, std::string_view cp437, int foreground, int background) {
  screen_.WriteAt(row, column, cp437, foreground, background);
  Paint();
}

void CursesConsole::ShowCursor(bool visible) {
  screen_.ShowCursor(visible);
  Paint();
}

void CursesConsole::Refresh() {
  if (suspended_) return;
  {
    LocaleScope scope(locale_);
    // Makes the next wrefresh clear the terminal and draw everything, whatever curses believes is
    // there. Resetting cursorState_ below forces curs_set in the same way.
    clearok(curscr, TRUE);
  }
  screen_.MarkAllChanged();
  cursorState_ = -1;
  Paint();
}

void CursesConsole::Suspend() {
  if (suspended_) return;
  LocaleScope scope(locale_);
  // Saves curses' terminal mode before endwin leaves it, so that Resume can bring it back with
  // reset_prog_mode.
  def_prog_mode();
  endwin();
  suspended_ = true;
  SetSignalRestoreSuspended(true);
}

void CursesConsole::Resume() {
  if (!suspended_) return;
  {
    LocaleScope scope(locale_);
    reset_prog_mode();
    keypad(stdscr, TRUE);
  }
  // Must be cleared before Refresh, which returns at once while it is set.
  suspended_ = false;
  SetSignalRestoreSuspended(false);
  Refresh();
}

ConsoleTerminal CursesConsole::TerminalFds() const {
  if (outputFile_ == nullptr) return {};
  return {inputFd_, fileno(static_cast<FILE*>(outputFile_))};
}

void CursesConsole::TakeKeysFromCurses() {
  if (suspended_ || keyboardGone_) return;
  LocaleScope scope(locale_);
  for (int taken = 0; taken < kKeysPerRead; ++taken) {
    wint_t character = 0;
    const int status = wget_wch(stdscr, &character);
    if (status == ERR) {
      // Nothing read although the terminal reports a hang-up or an error: the keyboard is gone, and
      // leaving it in the poll set would make every wait return at once.
      pollfd input{inputFd_, POLLIN, 0};
      if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) ForgetKeyboard();
      break;
    }
    // A resize is handled here and never becomes a key, so a wake-up of KeyboardFd can end with
    // ReadKey returning None.
    if (status == KEY_CODE_YES && character == KEY_RESIZE) {
      clearok(curscr, TRUE);
      screen_.MarkAllChanged();
      Paint();
      TellIfTooSmall();
      continue;
    }
    rawKeys_.push_back(CursesKey{status == KEY_CODE_YES, static_cast<unsigned>(character)});
  }
}

void CursesConsole::ForgetKeyboard() {
  // Only the terminal leaves the epoll set. Keys already in rawKeys_ still signal through
  // pendingFd_ and can be read.
  keyboardGone_ = true;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, inputFd_, nullptr);
}

// Keeps the eventfd's count at 1 while keys wait and 0 otherwise, however many there are. Acting
// only on a change matters: the descriptor does not block, so reading it at 0 would fail and
// throw.
void CursesConsole::KeepPendingSignal() {
  const bool wanted = !rawKeys_.empty();
  if (wanted == pendingSignalled_) return;
  uint64_t count = 1;
  const ssize_t done =
      wanted ? write(pendingFd_, &count, sizeof count) : read(pendingFd_, &count, sizeof count);
  if (done != static_cast<ssize_t>(sizeof count)) ThrowFileFailure(errno, "eventfd");
  pendingSignalled_ = wanted;
}

ConsoleKey CursesConsole::ReadKey() {
  // Two keys at hand, so that an Escape can be read together with the letter after it.
  if (rawKeys_.size() < 2) TakeKeysFromCurses();
  if (rawKeys_.empty()) {
    KeepPendingSignal();
    return ConsoleKey::None();
  }
  const ConsoleKey key = TakeConsoleKey(rawKeys_);
  if (smallNoticeShown_) {
    // The key that hides the notice is the sysop's answer to it, not a key for the program.
    smallNoticeShown_ = false;
    screen_.MarkAllChanged();
    Paint();
    KeepPendingSignal();
    return ConsoleKey::None();
  }
  // Curses may hold bytes that the terminal no longer reports; take them, so that the keyboard
  // descriptor is readable exactly while a key waits.
  if (rawKeys_.empty()) TakeKeysFromCurses();
  KeepPendingSignal();
  return key;
}

}  // namespace minutary
