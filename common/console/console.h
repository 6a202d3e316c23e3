#pragma once
// The local text console: the PC screen the sysop watches (80 x 25 cells, 16 foreground and 8 background
// colours, a scrolling text window above two status rows) and the keyboard in front of it.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace minutary {

inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleColumns = 80;
// The text window's default rows; the rows below it are the status rows, which text never scrolls into.
inline constexpr int kWindowTop = 1;
inline constexpr int kWindowBottom = 23;

// PC palette numbers. Foregrounds are 0-15, backgrounds 0-7.
enum PcColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

// The keyboard's keys that are no character: the function, cursor and editing keys, and Alt+D.
enum class ExtendedKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kCursorUp,
  kCursorDown,
  kCursorLeft,
  kCursorRight,
  kAltD,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kOther,
};

// One key read from the keyboard: none, a plain byte (code page 437), or an extended key.
struct ConsoleKey {
  enum class Kind { kNone, kByte, kExtended };

  Kind kind = Kind::kNone;
  uint8_t byte = 0;                            // for kByte
  ExtendedKey extended = ExtendedKey::kOther;  // for kExtended

  static ConsoleKey None() { return {}; }
  static ConsoleKey Byte(uint8_t b) { return {Kind::kByte, b, ExtendedKey::kOther}; }
  static ConsoleKey Extended(ExtendedKey k) { return {Kind::kExtended, 0, k}; }

  bool IsNone() const { return kind == Kind::kNone; }
  bool IsByte() const { return kind == Kind::kByte; }
  bool IsExtended() const { return kind == Kind::kExtended; }
  bool operator==(const ConsoleKey& other) const {
    return kind == other.kind && (kind != Kind::kByte || byte == other.byte) &&
           (kind != Kind::kExtended || extended == other.extended);
  }
};

// A readable name for a key ("none", "byte 65 'A'", "F2"), for messages and test output.
std::string KeyName(const ConsoleKey& key);
std::string ExtendedKeyName(ExtendedKey key);
std::ostream& operator<<(std::ostream& out, const ConsoleKey& key);

// One cell of the screen: a code page 437 byte and its colours.
struct Cell {
  uint8_t character = ' ';
  uint8_t foreground = kLightGrey;
  uint8_t background = kBlack;
  bool operator==(const Cell&) const = default;
};

// The descriptors of the terminal a console draws on; -1 when it has none.
struct ConsoleTerminal {
  int input = -1;
  int output = -1;
};

// Rows and columns count from 1, as on the PC. A row, column, window or colour out of range is a fault
// in the caller and throws Failure (Illegal Function Call), as the PC's BASIC did.
class LocalConsole {
 public:
  virtual ~LocalConsole() = default;

  // The colour of text written from now on, and of blanks left by clearing and scrolling. Foregrounds
  // 16-31 (the PC's blinking colours) are shown without blinking, backgrounds 8-15 as 0-7.
  virtual void SetColour(int foreground, int background) = 0;

  // Writes code page 437 bytes at the cursor. Controls: 13 to column 1; 10 down one row (the window
  // scrolls at its bottom row); 8 and 29 one column left; 28 right; 30 up; 31 down; 7 rings the bell.
  // Every other byte is drawn as its glyph. Text wraps after column 80.
  virtual void Write(std::string_view cp437) = 0;
  // Ends the line: carriage return and line feed.
  void EndLine() { Write("\r\n"); }

  // Fills the text window with blanks in the current colour and puts the cursor at its top left.
  virtual void ClearWindow() = 0;
  // Fills all 25 rows with blanks in the current colour and puts the cursor at the window's top left.
  virtual void ClearScreen() = 0;
  // Fills one row with blanks in the current colour; the cursor stays.
  virtual void ClearRow(int row) = 0;

  // The rows that text scrolls in (1 to 23 at start). A cursor outside the new window goes to its top left.
  virtual void SetWindow(int top, int bottom) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;

  // Writes bytes at a row and column in the given colour, each as its glyph (no controls, no wrap: what
  // passes column 80 is dropped). Neither the cursor nor the current colour changes.
  virtual void WriteAt(int row, int column, std::string_view cp437, int foreground, int background) = 0;

  virtual void ShowCursor(bool visible) = 0;

  // Draws the whole screen again, for when something else wrote on the terminal. Every drawing
  // operation shows at once without it.
  virtual void Refresh() = 0;
  // Gives the terminal back (before a shell or another program runs on it) and takes it again after.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // The terminal that a program run meanwhile (between Suspend and Resume) is to use; none by default.
  virtual ConsoleTerminal TerminalFds() const { return {}; }

  // Reads one key without waiting; none when no key is there. Keys typed while nobody reads wait.
  virtual ConsoleKey ReadKey() = 0;
  // A descriptor that poll() reports readable while a key waits; -1 when the console has no keyboard.
  virtual int KeyboardFd() const = 0;
  // True once the keyboard's terminal has gone (hung up, closed, failing): no key will come again
  // and KeyboardFd is never readable from then on.
  virtual bool KeyboardLost() const { return false; }
};

}  // namespace minutary
