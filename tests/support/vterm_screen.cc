/*
 * Keeps a terminal screen in libvterm: Feed parses a program's bytes into it, and the readers then
 * return text, colours and the cursor's place, counting rows and columns from 1 where libvterm
 * counts from 0. A UTF-8 character cut off at the end of one Feed waits in heldBack_ for the next.
 * Bells and the cursor's visibility are reported by callbacks and kept in the object.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>
#include <utility>

#include "common/text/cp437.h"

namespace minutary {

struct VtermCallbacks {
  // user is the VtermScreen registered in the constructor; returning 1 tells libvterm that the
  // event was handled.
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
};

namespace {

// ANSI colour numbers (red 1, blue 4) to the PC's (blue 1, red 4); the bright half follows the same order.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int PcColour(const VTermColor& colour, int fallback) {
  // RGB colours and palette entries from 16 up have no PC number and give the fallback. Bright
  // red, index 9, becomes kAnsiToPc[1] + 8, which is 12.
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= 16) return fallback;
  const int index = colour.indexed.idx;
  return kAnsiToPc[index & 7] + (index & 8);
}

const VTermScreenCallbacks kCallbacks = {
    nullptr,                       // damage
    nullptr,                       // moverect
    nullptr,                       // movecursor
    &VtermCallbacks::SetTermProp,  // settermprop
    &VtermCallbacks::Bell,         // bell
    nullptr,                       // resize
    nullptr,                       // sb_pushline
    nullptr,                       // sb_popline
};

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps this address, so the object must not move. Registering before the reset lets
  // the properties announced by the reset arrive here.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vterm_);
}

void VtermScreen::Feed(std::string_view bytes) {
  // libvterm shows a UTF-8 sequence cut at the end of one write as U+FFFD, so an unfinished sequence
  // waits here for the rest of its bytes.
  std::string data = heldBack_ + std::string(bytes);
  heldBack_.clear();
  // Three bytes back are enough, as a UTF-8 character has at most four. If the data ends in E2 94,
  // the second step back finds a lead byte for three bytes with only two present, and both are
  // held back.
  for (size_t back = 1; back <= 3 && back <= data.size(); ++back) {
    const auto byte = static_cast<unsigned char>(data[data.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back for the lead
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) {
      heldBack_ = data.substr(data.size() - back);
      data.resize(data.size() - back);
    }
    break;
  }
  if (!data.empty()) vterm_input_write(vterm_, data.data(), data.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::CellText(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_)
    throw std::out_of_range("cell off the screen");
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  std::string text;
  // A zero ends the cell's characters. 0xFFFFFFFF marks the second column of a wide character,
  // which therefore reads as a blank.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0 && cell.chars[i] != 0xFFFFFFFF; ++i) {
    AppendUtf8(text, static_cast<char32_t>(cell.chars[i]));
  }
  return text.empty() ? " " : text;
}

std::string VtermScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += CellText(row, column);
  // On a blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermScreen::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

VtermScreen::Colours VtermScreen::ColoursAt(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_)
    throw std::out_of_range("cell off the screen");
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  Colours colours{PcColour(cell.fg, 7), PcColour(cell.bg, 0)};
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) colours.foreground = 7;
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) colours.background = 0;
  // Bold brightens the foreground before reverse swaps the two: bold reversed text in default
  // colours gives 0 on 15.
  if (cell.attrs.bold && colours.foreground < 8) colours.foreground += 8;
  if (cell.attrs.reverse) std::swap(colours.foreground, colours.background);
  return colours;
}

int VtermScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtermScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

}  // namespace minutary
