/*
 * Turns what curses reads into the keys of a PC keyboard. TakeConsoleKey removes one or two
 * entries from the queue, joins Escape and a following "d" into Alt+D, and otherwise sends key
 * codes to FromKeyCode and characters to FromCharacter.
 */
#include "common/console/curses_keys.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "common/text/cp437.h"

namespace minutary {
namespace {

constexpr unsigned kEscape = 27;

ConsoleKey FromKeyCode(unsigned code) {
  const unsigned f1 = static_cast<unsigned>(KEY_F(1));
  if (code >= f1 && code < f1 + 10) {
    // Relies on kF1 to kF10 being consecutive: KEY_F(3) is 2 above f1 and gives kF1 + 2. F11 and
    // up end as kOther.
    return ConsoleKey::Extended(static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::kF1) + (code - f1)));
  }
  switch (code) {
    case KEY_UP: return ConsoleKey::Extended(ExtendedKey::kCursorUp);
    case KEY_DOWN: return ConsoleKey::Extended(ExtendedKey::kCursorDown);
    case KEY_LEFT: return ConsoleKey::Extended(ExtendedKey::kCursorLeft);
    case KEY_RIGHT: return ConsoleKey::Extended(ExtendedKey::kCursorRight);
    case KEY_HOME: return ConsoleKey::Extended(ExtendedKey::kHome);
    case KEY_END: return ConsoleKey::Extended(ExtendedKey::kEnd);
    case KEY_PPAGE: return ConsoleKey::Extended(ExtendedKey::kPageUp);
    case KEY_NPAGE: return ConsoleKey::Extended(ExtendedKey::kPageDown);
    case KEY_IC: return ConsoleKey::Extended(ExtendedKey::kInsert);
    case KEY_DC: return ConsoleKey::Extended(ExtendedKey::kDelete);
    // The PC's backspace and Enter keys give bytes 8 and 13.
    case KEY_BACKSPACE: return ConsoleKey::Byte(8);
    case KEY_ENTER: return ConsoleKey::Byte(13);
    default: return ConsoleKey::Extended(ExtendedKey::kOther);
  }
}

ConsoleKey FromCharacter(unsigned character) {
  // Tested before the code page lookup, which has bytes for both letters and would return them as
  // text.
  if (character == 0xE4 || character == 0xC4) return ConsoleKey::Extended(ExtendedKey::kAltD);
  if (character < 0x80) return ConsoleKey::Byte(static_cast<uint8_t>(character));
  if (auto byte = UnicodeToCp437(static_cast<char32_t>(character))) return ConsoleKey::Byte(*byte);
  return ConsoleKey::Extended(ExtendedKey::kOther);
}

bool IsCharacter(const CursesKey& key, unsigned value) {
  return !key.isCode && key.value == value;
}

}  // namespace

ConsoleKey TakeConsoleKey(std::deque<CursesKey>& keys) {
  const CursesKey first = keys.front();
  keys.pop_front();
  // The "d" must already be in the queue. An Escape that is alone or followed by another key is
  // returned as byte 27, and the other key stays queued.
  if (IsCharacter(first, kEscape) && !keys.empty() &&
      (IsCharacter(keys.front(), 'd') || IsCharacter(keys.front(), 'D'))) {
    keys.pop_front();
    return ConsoleKey::Extended(ExtendedKey::kAltD);
  }
  return first.isCode ? FromKeyCode(first.value) : FromCharacter(first.value);
}

}  // namespace minutary
