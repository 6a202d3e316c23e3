#pragma once
// The 80 x 25 cells of the local screen, its cursor, colour and text window: what every console backend
// with a screen draws from. No input or output happens here.
#include <array>
#include <bitset>
#include <string_view>

#include "common/console/console.h"

namespace minutary {

class CellScreen {
 public:
  CellScreen();

  // The operations of LocalConsole, with the same meaning and the same range checks.
  void SetColour(int foreground, int background);
  // Returns how many times the text rang the bell (byte 7).
  int Write(std::string_view cp437);
  void ClearWindow();
  void ClearScreen();
  void ClearRow(int row);
  void SetWindow(int top, int bottom);
  void MoveCursor(int row, int column);
  void WriteAt(int row, int column, std::string_view cp437, int foreground, int background);
  void ShowCursor(bool visible) { cursorVisible_ = visible; }

  const Cell& At(int row, int column) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }

  // The rows changed since the last call (bit 0 is row 1), for a backend that redraws only those.
  std::bitset<kConsoleRows> TakeChangedRows();
  void MarkAllChanged() { changed_.set(); }

 private:
  Cell& CellAt(int row, int column) { return cells_[row - 1][column - 1]; }
  Cell Blank() const;
  void FillRow(int row);
  void PutGlyph(uint8_t byte);
  void LineFeed();
  void ScrollWindow();

  std::array<std::array<Cell, kConsoleColumns>, kConsoleRows> cells_;
  int row_ = kWindowTop;
  int column_ = 1;
  // Set after a glyph went into column 80: the next glyph starts a new row first, so that a full row
  // followed by CR LF takes one row, not two.
  bool wrapPending_ = false;
  int foreground_ = kLightGrey;
  int background_ = kBlack;
  int top_ = kWindowTop;
  int bottom_ = kWindowBottom;
  bool cursorVisible_ = true;
  std::bitset<kConsoleRows> changed_;
};

}  // namespace minutary
