/*
 * Holds the range checks for screen coordinates, windows and colours, and the readable names of
 * keys. The checks return quietly when the values fit and otherwise throw a Failure through one
 * helper, so a caller can run them before it changes any state.
 */
#include "common/console/console.h"

#include <ostream>
#include <string>

#include "common/console/console_limits.h"
#include "common/errors/failure.h"

namespace minutary {
namespace {

[[noreturn]] void ThrowOutOfRange(const std::string& what) {
  throw Failure(kErrorIllegalFunctionCall, "", "local console: " + what + " out of range");
}

}  // namespace

void CheckRow(int row) {
  if (row < 1 || row > kConsoleRows) ThrowOutOfRange("row " + std::to_string(row));
}

void CheckPosition(int row, int column) {
  // The row is tested first, so when both values are wrong the message names the row.
  CheckRow(row);
  if (column < 1 || column > kConsoleColumns) ThrowOutOfRange("column " + std::to_string(column));
}

void CheckWindow(int top, int bottom) {
  // These three tests bound both ends: a one-row window passes, while 24 to 23 is refused.
  if (top < 1 || bottom > kConsoleRows || top > bottom) {
    ThrowOutOfRange("window " + std::to_string(top) + " to " + std::to_string(bottom));
  }
}

void CheckColour(int foreground, int background) {
  // The accepted ranges are wider than the palette's 0-15 and 0-7, because blinking foregrounds
  // and high backgrounds are valid input that is mapped when shown.
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    ThrowOutOfRange("colour " + std::to_string(foreground) + "," + std::to_string(background));
  }
}

std::string ExtendedKeyName(ExtendedKey key) {
  // There is no default case, so a compiler can warn about an unnamed key; a value outside the
  // enum falls through to "Other".
  switch (key) {
    case ExtendedKey::kF1: return "F1";
    case ExtendedKey::kF2: return "F2";
    case ExtendedKey::kF3: return "F3";
    case ExtendedKey::kF4: return "F4";
    case ExtendedKey::kF5: return "F5";
    case ExtendedKey::kF6: return "F6";
    case ExtendedKey::kF7: return "F7";
    case ExtendedKey::kF8: return "F8";
    case ExtendedKey::kF9: return "F9";
    case ExtendedKey::kF10: return "F10";
    case ExtendedKey::kCursorUp: return "CursorUp";
    case ExtendedKey::kCursorDown: return "CursorDown";
    case ExtendedKey::kCursorLeft: return "CursorLeft";
    case ExtendedKey::kCursorRight: return "CursorRight";
    case ExtendedKey::kAltD: return "AltD";
    case ExtendedKey::kHome: return "Home";
    case ExtendedKey::kEnd: return "End";
    case ExtendedKey::kPageUp: return "PageUp";
    case ExtendedKey::kPageDown: return "PageDown";
    case ExtendedKey::kInsert: return "Insert";
    case ExtendedKey::kDelete: return "Delete";
    case ExtendedKey::kOther: return "Other";
  }
  return "Other";
}

std::string KeyName(const ConsoleKey& key) {
  switch (key.kind) {
    case ConsoleKey::Kind::kNone: return "none";
    case ConsoleKey::Kind::kByte: {
      std::string name = "byte " + std::to_string(key.byte);
      // Only printable ASCII is quoted: 65 gives "byte 65 'A'", but 13 gives just "byte 13", which
      // keeps control and code page 437 bytes out of messages.
      if (key.byte >= 32 && key.byte < 127) name += std::string(" '") + static_cast<char>(key.byte) + "'";
      return name;
    }
    case ConsoleKey::Kind::kExtended: return ExtendedKeyName(key.extended);
  }
  return "none";
}

std::ostream& operator<<(std::ostream& out, const ConsoleKey& key) {
  return out << KeyName(key);
}

}  // namespace minutary
