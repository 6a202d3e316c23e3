#pragma once
// A terminal emulator for tests: takes the bytes a program wrote to its terminal and shows the screen
// they leave, as rows of UTF-8 text and the PC colour of each cell.
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace minutary {

class VtermScreen {
 public:
  // An xterm-like terminal of the given size (the PC's 80 x 25 unless told otherwise), in UTF-8.
  explicit VtermScreen(int rows = 25, int columns = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Takes bytes as the terminal receives them; a sequence may be split across calls.
  void Feed(std::string_view bytes);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // Row `row` (from 1) in UTF-8, trailing blanks removed; an empty cell reads as a blank.
  std::string RowText(int row) const;
  // The glyph of one cell (rows and columns from 1), in UTF-8; a blank for an empty cell.
  std::string CellText(int row, int column) const;
  // All rows as RowText, one line each, for failure messages.
  std::string ScreenText() const;

  // The colours of a cell as PC palette numbers: the terminal's default foreground reads as 7 (light
  // grey), its default background as 0, and bold with one of the first 8 colours as its bright form.
  struct Colours {
    int foreground;
    int background;
    bool operator==(const Colours&) const = default;
  };
  Colours ColoursAt(int row, int column) const;

  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }

 private:
  friend struct VtermCallbacks;

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string heldBack_;  // the start of a UTF-8 sequence whose other bytes have not come yet
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace minutary
