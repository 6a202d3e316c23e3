/*
 * Runs the curses console on a real pseudo terminal and checks what a person at that terminal
 * would see and type. What the console draws goes to the slave side, and a reader thread takes it
 * from the master side into an emulated screen, which the tests wait on and inspect. Keys go the
 * other way: bytes written to the master become readable at the console's keyboard descriptor and
 * are decoded by ReadKey. Drawing arrives with a delay, so a test has to wait for the expected
 * text before it looks at colours or the cursor. The pty must outlive the console that uses its
 * descriptor.
 */
#include "common/console/curses_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/console/console_factory.h"
#include "common/errors/failure.h"
#include "common/text/cp437.h"
#include "tests/support/vterm_screen.h"

namespace minutary {
namespace {

// How long a test waits for the terminal before it gives up; the screen normally shows within
// milliseconds, so this only keeps a broken run from hanging.
constexpr auto kPatience = std::chrono::seconds(20);
// The same limit as kPatience, in the milliseconds that poll takes; keep the two equal.
constexpr int kPatienceMs = 20000;

// A pty whose slave side the console draws on; a reader thread feeds everything that arrives on the
// master side into a terminal emulator.
class PtyTerminal {
 public:
  // The emulated screen and the pty get the same size, so what the console finds out about its
  // terminal agrees with what the tests look at.
  PtyTerminal(int rows, int columns) : screen_(rows, columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    // Keeps a child process from inheriting the descriptors and holding the pty open after this
    // object has closed them.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // From here on two threads share screen_, and both touch it only with mutex_ held.
    reader_ = std::thread([this] { ReadMaster(); });
  }

  ~PtyTerminal() {
    // Also joins the reader thread, which must happen before the members go: destroying a thread
    // that is still joinable ends the program.
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }

  int slave() const { return slave_; }

  // Sends bytes as if typed on the terminal's keyboard.
  void Type(std::string_view bytes) {
    // A failed assertion leaves only this method; the calling test goes on and fails later, when
    // the key does not come.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Waits until the screen satisfies `ready`; false (with the screen in `shown`) when it never does.
  bool WaitFor(const std::function<bool(const VtermScreen&)>& ready, std::string* shown = nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before the first wait, so a screen that is already right returns at
    // once. The mutex is released while waiting, which lets the reader feed the screen, and held
    // while `ready` runs, so `ready` must not call WaitFor or Look.
    const bool done = changed_.wait_for(lock, kPatience, [&] { return ready(screen_); });
    if (shown != nullptr) *shown = screen_.ScreenText();
    return done;
  }

  // Rows count from 1 and the whole row has to match, with blanks at its end left out of `text`.
  // On a timeout the entire screen goes into the failure message.
  bool WaitForRow(int row, const std::string& text) {
    std::string shown;
    const bool done = WaitFor([&](const VtermScreen& s) { return s.RowText(row) == text; }, &shown);
    if (!done) ADD_FAILURE() << "row " << row << " never showed \"" << text << "\"; the screen:\n" << shown;
    return done;
  }

  // Runs `look` on the screen as it is now.
  void Look(const std::function<void(const VtermScreen&)>& look) {
    // `look` runs with the mutex held, so it sees one consistent screen but must not wait for a
    // change: the reader could not deliver it.
    std::lock_guard<std::mutex> lock(mutex_);
    look(screen_);
  }

  // Hangs up the terminal: the reader stops and the master side closes.
  void CloseMaster() {
    if (master_ < 0) return;
    // The order matters: the reader has to finish before the descriptor is closed, or it could
    // read from a closed number or one that has been used again. The join takes up to about 50 ms,
    // the reader's poll interval.
    stop_ = true;
    reader_.join();
    close(master_);
    // Marks the master as closed, so the destructor may call this again after a test has hung up.
    master_ = -1;
  }

 private:
  void ReadMaster() {
    char buffer[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // The short timeout lets the loop notice stop_ even when nothing is being drawn.
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        break;  // EIO: nobody holds the slave side any more
      }
      // The lock is taken only after the read, so a test can look at the screen while the reader
      // waits for output.
      std::lock_guard<std::mutex> lock(mutex_);
      screen_.Feed(std::string_view(buffer, static_cast<size_t>(got)));
      changed_.notify_all();
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  VtermScreen screen_;
  // Atomic because the reader checks it without holding the mutex.
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// Input and output share the slave descriptor, which belongs to the PtyTerminal. Each test
// declares its pty before the console, so the console is destroyed first, while the descriptor is
// still open.
CursesConsoleOptions OnPty(const PtyTerminal& pty, const char* type) {
  CursesConsoleOptions options;
  options.inputFd = pty.slave();
  options.outputFd = pty.slave();
  options.terminalType = type;
  return options;
}

// A timeout of 0 asks only about this moment. Poll also reports a hangup or an error without being
// asked, and those count as readable here too.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1;
}

// Both an 8-colour terminal (bright colours through bold) and a 16-colour one.
class CursesConsoleTest : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Terminals, CursesConsoleTest, ::testing::Values("xterm", "xterm-256color"));

TEST_P(CursesConsoleTest, DrawsTextColoursAndStatusRows) {
  PtyTerminal pty(25, 80);
  {
    CursesConsole console(OnPty(pty, GetParam()));
    console.SetColour(kYellow, kBlack);
    console.Write(Utf8ToCp437("╔══╗ Welcome to Minutary ░▒▓█"));
    console.EndLine();
    console.SetColour(kLightCyan, kBlack);
    console.Write("Cyan text");
    // Only 79 columns are filled, so column 80 keeps the default colours, which is checked below.
    console.WriteAt(24, 1, std::string(79, ' '), kBlue, kBrightWhite);
    console.WriteAt(24, 2, "JOHN CALLER", kBlue, kBrightWhite);
    console.WriteAt(25, 1, std::string(79, ' '), kBlue, kBrightWhite);
    console.WriteAt(25, 24, "[F10]=Return to WILDCAT", kBlue, kBrightWhite);
    console.SetColour(kLightRed, kBlue);
    // WriteAt leaves the cursor alone, so this lands right behind "Cyan text" in column 10 of row
    // 2, and the cursor ends in column 11.
    console.Write("!");

    ASSERT_TRUE(pty.WaitForRow(1, "╔══╗ Welcome to Minutary ░▒▓█"));
    ASSERT_TRUE(pty.WaitForRow(2, "Cyan text!"));
    ASSERT_TRUE(pty.WaitForRow(24, " JOHN CALLER"));
    ASSERT_TRUE(pty.WaitForRow(25, std::string(23, ' ') + "[F10]=Return to WILDCAT"));
    // The cursor may reach its place in a later chunk of output than the text, so it needs a wait
    // of its own.
    ASSERT_TRUE(pty.WaitFor([](const VtermScreen& s) { return s.CursorColumn() == 11; }));
    pty.Look([](const VtermScreen& s) {
      using Colours = VtermScreen::Colours;
      EXPECT_EQ(s.ColoursAt(1, 1), (Colours{kYellow, kBlack}));
      EXPECT_EQ(s.ColoursAt(2, 1), (Colours{kLightCyan, kBlack}));
      EXPECT_EQ(s.ColoursAt(2, 10), (Colours{kLightRed, kBlue}));
      // A bright background is shown as its dark counterpart on both terminal types: bright white
      // becomes light grey.
      EXPECT_EQ(s.ColoursAt(24, 2), (Colours{kBlue, kLightGrey}));
      EXPECT_EQ(s.ColoursAt(25, 79), (Colours{kBlue, kLightGrey}));
      EXPECT_EQ(s.ColoursAt(25, 80), (Colours{kLightGrey, kBlack}));
      EXPECT_EQ(s.CursorRow(), 2);
      EXPECT_TRUE(s.CursorVisible());
    });
    console.ShowCursor(false);
    EXPECT_TRUE(pty.WaitFor([](const VtermScreen& s) { return !s.CursorVisible(); }));
    // The bell character has to ring and not be drawn as a glyph.
    console.Write("\a");
    EXPECT_TRUE(pty.WaitFor([](const VtermScreen& s) { return s.Bells() > 0; })) << "the bell rings";
  }
}

TEST(CursesConsole, WithoutColoursBrightIsBoldAndABackgroundIsReverse) {
  PtyTerminal pty(25, 80);
  CursesConsole console(OnPty(pty, "vt100"));
  // A vt100 has no colours, so yellow can show only as bold, which the emulator reports as bright
  // white. The status text on its light background is shown in reverse, as black on light grey.
  console.SetColour(kYellow, kBlack);
  console.Write("bright");
  console.WriteAt(24, 2, "STATUS", kBlue, kBrightWhite);
  ASSERT_TRUE(pty.WaitForRow(1, "bright"));
  ASSERT_TRUE(pty.WaitForRow(24, " STATUS"));
  pty.Look([](const VtermScreen& s) {
    EXPECT_EQ(s.ColoursAt(1, 1), (VtermScreen::Colours{kBrightWhite, kBlack}));
    EXPECT_EQ(s.ColoursAt(24, 2), (VtermScreen::Colours{kBlack, kLightGrey}));
  });
}

TEST_P(CursesConsoleTest, ScrollingTheWindowLeavesTheStatusRows) {
  PtyTerminal pty(25, 80);
  CursesConsole console(OnPty(pty, GetParam()));
  console.WriteAt(24, 2, "Status row 24", kBlue, kBrightWhite);
  console.WriteAt(25, 2, "** Local Entry **", kBlue, kBrightWhite);
  for (int line = 1; line <= 40; ++line) {
    console.Write("Line " + std::to_string(line));
    console.EndLine();
  }
  ASSERT_TRUE(pty.WaitForRow(22, "Line 40"));
  ASSERT_TRUE(pty.WaitForRow(1, "Line 19"));
  EXPECT_TRUE(pty.WaitForRow(23, ""));
  EXPECT_TRUE(pty.WaitForRow(24, " Status row 24"));
  EXPECT_TRUE(pty.WaitForRow(25, " ** Local Entry **"));
  pty.Look([](const VtermScreen& s) {
    EXPECT_EQ(s.ColoursAt(24, 2), (VtermScreen::Colours{kBlue, kLightGrey}));
  });
}

TEST_P(CursesConsoleTest, ReadsPlainAndExtendedKeys) {
  PtyTerminal pty(25, 80);
  CursesConsole console(OnPty(pty, GetParam()));
  const int fd = console.KeyboardFd();
  ASSERT_GE(fd, 0);
  // With nothing typed, ReadKey returns at once with no key instead of blocking.
  EXPECT_TRUE(console.ReadKey().IsNone());
  EXPECT_FALSE(WaitReadable(fd, 0));

  // Escape followed by d or D is written as two literals because those letters are hex digits: in
  // one piece they would be read as part of the \x number.
  struct Case {
    const char* typed;
    ConsoleKey key;
  } cases[] = {
      {"\x1bOQ", ConsoleKey::Extended(ExtendedKey::kF2)},  // xterm's F2
      {"\x1bOP", ConsoleKey::Extended(ExtendedKey::kF1)},
      {"\x1b[17~", ConsoleKey::Extended(ExtendedKey::kF6)},
      {"\x1b[18~", ConsoleKey::Extended(ExtendedKey::kF7)},
      {"\x1b[21~", ConsoleKey::Extended(ExtendedKey::kF10)},
      {"\x1bOA", ConsoleKey::Extended(ExtendedKey::kCursorUp)},
      {"\x1bOB", ConsoleKey::Extended(ExtendedKey::kCursorDown)},
      {"\x1bOD", ConsoleKey::Extended(ExtendedKey::kCursorLeft)},
      {"\x1bOH", ConsoleKey::Extended(ExtendedKey::kHome)},
      {"\x1b[6~", ConsoleKey::Extended(ExtendedKey::kPageDown)},
      {"\x1b[3~", ConsoleKey::Extended(ExtendedKey::kDelete)},
      {"\x1b[23~", ConsoleKey::Extended(ExtendedKey::kOther)},  // F11
      {"\x1b"
       "d",
       ConsoleKey::Extended(ExtendedKey::kAltD)},
      {"\x1b"
       "D",
       ConsoleKey::Extended(ExtendedKey::kAltD)},              // with Shift or Caps Lock
      {"\xC3\xA4", ConsoleKey::Extended(ExtendedKey::kAltD)},  // "ä": Alt setting the eighth bit
      {"a", ConsoleKey::Byte('a')},
      {"\r", ConsoleKey::Byte(13)},
      {"\x7f", ConsoleKey::Byte(8)},  // the backspace key
      {"\x08", ConsoleKey::Byte(8)},
      {"\x03", ConsoleKey::Byte(3)},                                // Ctrl+C is a key, not a signal
      {"\xC3\xA9", ConsoleKey::Byte(0x82)},                         // "é" as its code page 437 byte
      {"\xE2\x82\xAC", ConsoleKey::Extended(ExtendedKey::kOther)},  // "€" has none
      {"\x1b", ConsoleKey::Byte(27)},                               // Escape alone, once nothing follows it
  };
  for (const Case& c : cases) {
    pty.Type(c.typed);
    // The descriptor has to announce each key, since a program that waits on it would otherwise
    // not call ReadKey. Escape alone takes longer, as it could be the start of a sequence.
    ASSERT_TRUE(WaitReadable(fd, kPatienceMs)) << "nothing came for " << c.key;
    EXPECT_EQ(console.ReadKey(), c.key);
    // One key press must give exactly one key: a leftover byte of its sequence would show up here
    // as a second key, or keep the descriptor readable.
    EXPECT_TRUE(console.ReadKey().IsNone()) << "after " << c.key;
    EXPECT_FALSE(WaitReadable(fd, 0)) << "after " << c.key;
  }
}

TEST_P(CursesConsoleTest, KeysTypedTogetherComeOneByOneWhileTheDescriptorStaysReadable) {
  PtyTerminal pty(25, 80);
  CursesConsole console(OnPty(pty, GetParam()));
  const int fd = console.KeyboardFd();
  // "Escape x" leaves the x inside curses once the Escape is read: the descriptor must still say so.
  pty.Type(
      "ab\x1bOQ\x1bxc\x1b"
      "d\r");
  // Escape x is no known combination and comes as two keys, while Escape d is a single Alt+D.
  const ConsoleKey expected[] = {ConsoleKey::Byte('a'),
                                 ConsoleKey::Byte('b'),
                                 ConsoleKey::Extended(ExtendedKey::kF2),
                                 ConsoleKey::Byte(27),
                                 ConsoleKey::Byte('x'),
                                 ConsoleKey::Byte('c'),
                                 ConsoleKey::Extended(ExtendedKey::kAltD),
                                 ConsoleKey::Byte(13)};
  for (const ConsoleKey& key : expected) {
    // Keys that curses has already taken from the terminal no longer make the terminal itself
    // readable. If the descriptor did not account for them, a waiting program would see the x only
    // after another key was pressed.
    ASSERT_TRUE(WaitReadable(fd, kPatienceMs)) << "nothing came for " << key;
    EXPECT_EQ(console.ReadKey(), key);
  }
  EXPECT_TRUE(console.ReadKey().IsNone());
  EXPECT_FALSE(WaitReadable(fd, 0));
}

TEST(CursesConsole, DrawsWhatFitsOnASmallerTerminal) {
  PtyTerminal pty(20, 60);
  CursesConsole console(OnPty(pty, "xterm"));
  // The console still counts 80 columns, so 70 letters do not wrap: the last ten are cut off at
  // column 60 and "second" goes on row 2.
  console.Write(std::string(70, 'a'));
  console.EndLine();
  console.Write("second");
  console.WriteAt(25, 1, "status row off the terminal", kBlue, kBrightWhite);
  // Puts text on the row that the notice covers, to show later that it was kept and comes back.
  console.MoveCursor(20, 10);
  console.Write("last row");
  EXPECT_TRUE(pty.WaitForRow(1, std::string(60, 'a')));
  EXPECT_TRUE(pty.WaitForRow(2, "second"));
  // The sysop is told on the last row, which comes back with the first key; that key is the
  // answer to the notice and no key for the program.
  EXPECT_TRUE(pty.WaitForRow(20, "Terminal is 60 x 20, needs 80 x 25: top left shown. Any key"));
  pty.Type("x");
  ASSERT_TRUE(WaitReadable(console.KeyboardFd(), kPatienceMs));
  // The descriptor became readable for the x, yet no key is returned. A caller must accept that a
  // wake-up can end without a key.
  EXPECT_TRUE(console.ReadKey().IsNone());
  EXPECT_TRUE(pty.WaitForRow(20, "         last row"));
  pty.Type("y");
  ASSERT_TRUE(WaitReadable(console.KeyboardFd(), kPatienceMs));
  EXPECT_EQ(console.ReadKey(), ConsoleKey::Byte('y'));
  // Eight characters written from column 10 leave the cursor in column 18, untouched by the notice
  // and its key.
  EXPECT_EQ(console.CursorColumn(), 18);
}

TEST(CursesConsole, KeepsTo80By25OnALargerTerminal) {
  PtyTerminal pty(40, 120);
  CursesConsole console(OnPty(pty, "xterm-256color"));
  // The row ends at column 80 and not at the terminal's 120, so the last five letters go on row 2.
  console.Write(std::string(85, 'b'));
  console.WriteAt(25, 2, "bottom status row", kBlue, kBrightWhite);
  EXPECT_TRUE(pty.WaitForRow(1, std::string(80, 'b')));
  EXPECT_TRUE(pty.WaitForRow(2, "bbbbb"));
  EXPECT_TRUE(pty.WaitForRow(25, " bottom status row"));
  // Row 25 stays the last one used, although the terminal has 40.
  pty.Look([](const VtermScreen& s) { EXPECT_EQ(s.RowText(26), ""); });
}

TEST(CursesConsole, GivesTheTerminalBackAndTakesItAgain) {
  PtyTerminal pty(25, 80);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  // The comparison at the end means something only if the terminal starts out in line mode.
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    CursesConsole console(OnPty(pty, "xterm"));
    console.Write("Minutary screen");
    ASSERT_TRUE(pty.WaitForRow(1, "Minutary screen"));
    termios during{};
    ASSERT_EQ(tcgetattr(pty.slave(), &during), 0);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG))
        << "keys come one by one, unechoed, without signals";

    // A shell runs on the terminal and scribbles on it.
    console.Suspend();
    termios suspended{};
    ASSERT_EQ(tcgetattr(pty.slave(), &suspended), 0);
    EXPECT_TRUE(suspended.c_lflag & ICANON);
    EXPECT_TRUE(suspended.c_lflag & ECHO);
    // Moves the cursor home, clears the screen and prints a prompt directly on the slave, so the
    // console does not know that its picture is gone.
    ASSERT_EQ(write(pty.slave(), "\x1b[H\x1b[2Jshell$ ", 14), 14);
    ASSERT_TRUE(pty.WaitForRow(1, "shell$"));
    console.Write(" while away");  // drawn on the cells only, shown after the return

    console.Resume();
    // The row holds the text from before the suspension and the text written during it, so Resume
    // must repaint from the console's own cells.
    ASSERT_TRUE(pty.WaitForRow(1, "Minutary screen while away"));
    ASSERT_EQ(tcgetattr(pty.slave(), &during), 0);
    EXPECT_FALSE(during.c_lflag & ICANON);
    // Function keys must be decoded again after the return, not only plain characters.
    pty.Type("\x1bOQ");
    ASSERT_TRUE(WaitReadable(console.KeyboardFd(), kPatienceMs));
    EXPECT_EQ(console.ReadKey(), ConsoleKey::Extended(ExtendedKey::kF2));

    // Something else writes on the terminal behind the console's back; Refresh draws it all again.
    ASSERT_EQ(write(pty.slave(), "\x1b[H\x1b[2Jnoise", 12), 12);
    ASSERT_TRUE(pty.WaitForRow(1, "noise"));
    // Curses normally sends only what differs from what it believes is on the screen. The
    // console's cells have not changed, so ordinary drawing would leave the noise there.
    console.Refresh();
    ASSERT_TRUE(pty.WaitForRow(1, "Minutary screen while away"));
  }
  // The console's destructor has run at the end of the block above and must have put back the same
  // terminal settings.
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(CursesConsole, AHungUpTerminalLeavesTheKeyboardDescriptorQuiet) {
  PtyTerminal pty(25, 80);
  CursesConsole console(OnPty(pty, "xterm"));
  console.Write("text");
  ASSERT_TRUE(pty.WaitForRow(1, "text"));
  // Closing the master is a hangup for the slave side, which poll would go on reporting on the
  // slave itself.
  pty.CloseMaster();
  EXPECT_TRUE(console.ReadKey().IsNone());
  // A descriptor that stayed readable would turn every wait for a key into a busy loop.
  EXPECT_FALSE(WaitReadable(console.KeyboardFd(), 0));
  console.Write("drawing on goes nowhere and does not fail");
  EXPECT_TRUE(console.ReadKey().IsNone());
}

TEST(CursesConsole, FactoryOpensTheTerminalItIsGiven) {
  PtyTerminal pty(25, 80);
  // The console is used through the LocalConsole interface from here on, so this covers the
  // factory's choice of backend and the passing on of its options.
  std::unique_ptr<LocalConsole> console = MakeLocalConsole(ConsoleBackend::kTty, OnPty(pty, "xterm"));
  console->Write("from the factory");
  EXPECT_TRUE(pty.WaitForRow(1, "from the factory"));
  EXPECT_GE(console->KeyboardFd(), 0);
}

TEST(CursesConsole, UnknownTerminalTypeIsAFailure) {
  PtyTerminal pty(25, 80);
  // The constructor itself has to throw, so the caller gets an error it can catch and is not left
  // with a console that cannot draw.
  EXPECT_THROW({ CursesConsole console(OnPty(pty, "no-such-terminal-type")); }, Failure);
}

}  // namespace
}  // namespace minutary
