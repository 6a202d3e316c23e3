/*
 * Keeps the screen as an in-memory grid that text and direct writes change, while a set of row
 * flags records what needs redrawing. Write sends controls to cursor moves and other bytes to
 * PutGlyph, which may call LineFeed and, at the window's bottom row, ScrollWindow. Rows and
 * columns count from 1 and the arrays from 0, so public entry points check the range before
 * anything is indexed.
 */
#include "common/console/cell_screen.h"

#include <algorithm>

#include "common/console/console_limits.h"

namespace minutary {

CellScreen::CellScreen() {
  // Every row starts as changed, so the first TakeChangedRows makes a backend draw the whole
  // screen.
  changed_.set();
}

Cell CellScreen::Blank() const {
  return Cell{' ', static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
}

void CellScreen::SetColour(int foreground, int background) {
  CheckColour(foreground, background);
  foreground_ = ShownForeground(foreground);
  background_ = ShownBackground(background);
}

int CellScreen::Write(std::string_view cp437) {
  int bells = 0;
  for (char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case 7: ++bells; break;
      case 13:
        column_ = 1;
        wrapPending_ = false;
        break;
      case 10:
        wrapPending_ = false;
        LineFeed();
        break;
      case 8:
      case 29:
        // With a wrap pending the cursor still stands on column 80, on the glyph just written.
        if (wrapPending_) {
          wrapPending_ = false;
        } else if (column_ > 1) {
          --column_;
        } else if (row_ > top_ && row_ <= bottom_) {
          // Stepping left from column 1 goes to column 80 of the row above, but only inside the
          // window; at its top row or on a status row the cursor stays.
          --row_;
          column_ = kConsoleColumns;
        }
        break;
      case 28:
        if (wrapPending_ || column_ == kConsoleColumns) {
          wrapPending_ = false;
          // From column 80 the cursor goes on to the next row without scrolling. With window 1 to
          // 23, row 23 and row 25 hold it at column 80, while row 24 leads to row 25.
          if (row_ < bottom_ || (row_ > bottom_ && row_ < kConsoleRows)) {
            ++row_;
            column_ = 1;
          }
        } else {
          ++column_;
        }
        break;
      case 30:
        wrapPending_ = false;
        if (row_ != top_ && row_ > 1) --row_;
        break;
      case 31:
        wrapPending_ = false;
        if (row_ != bottom_ && row_ < kConsoleRows) ++row_;
        break;
      default: PutGlyph(byte); break;
    }
  }
  return bells;
}

void CellScreen::PutGlyph(uint8_t byte) {
  // The wrap put off at column 80 happens here, before the new glyph is stored, so it lands in
  // column 1 of the next row.
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 1;
    LineFeed();
  }
  CellAt(row_, column_) = Cell{byte, static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
  changed_.set(row_ - 1);
  if (column_ == kConsoleColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

// Down one row; at the window's bottom row the window scrolls. Below the window (the status rows) the
// cursor moves down without scrolling anything, and stays on row 25.
void CellScreen::LineFeed() {
  if (row_ == bottom_) {
    ScrollWindow();
  } else if (row_ < kConsoleRows) {
    ++row_;
  }
}

void CellScreen::ScrollWindow() {
  // cells_[row] is the row below, since the index is one less than the row number. Copying from
  // the top down reads each row before it is overwritten.
  for (int row = top_; row < bottom_; ++row) cells_[row - 1] = cells_[row];
  FillRow(bottom_);
  for (int row = top_; row <= bottom_; ++row) changed_.set(row - 1);
}

void CellScreen::FillRow(int row) {
  cells_[row - 1].fill(Blank());
  changed_.set(row - 1);
}

void CellScreen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) FillRow(row);
  row_ = top_;
  column_ = 1;
  wrapPending_ = false;
}

void CellScreen::ClearScreen() {
  for (int row = 1; row <= kConsoleRows; ++row) FillRow(row);
  row_ = top_;
  column_ = 1;
  wrapPending_ = false;
}

void CellScreen::ClearRow(int row) {
  CheckRow(row);
  FillRow(row);
}

void CellScreen::SetWindow(int top, int bottom) {
  // Checked before anything is assigned, so a window that throws leaves the old one in place.
  CheckWindow(top, bottom);
  top_ = top;
  bottom_ = bottom;
  if (row_ < top_ || row_ > bottom_) {
    row_ = top_;
    column_ = 1;
    wrapPending_ = false;
  }
}

void CellScreen::MoveCursor(int row, int column) {
  CheckPosition(row, column);
  row_ = row;
  column_ = column;
  wrapPending_ = false;
}

void CellScreen::WriteAt(int row, int column, std::string_view cp437, int foreground, int background) {
  CheckPosition(row, column);
  CheckColour(foreground, background);
  const Cell pen{' ', static_cast<uint8_t>(ShownForeground(foreground)),
                 static_cast<uint8_t>(ShownBackground(background))};
  // Column 78 leaves room for 3 cells, so longer text is cut there.
  const size_t room = static_cast<size_t>(kConsoleColumns - column + 1);
  const std::string_view shown = cp437.substr(0, std::min(room, cp437.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    Cell cell = pen;
    cell.character = static_cast<uint8_t>(shown[i]);
    CellAt(row, column + static_cast<int>(i)) = cell;
  }
  changed_.set(row - 1);
}

const Cell& CellScreen::At(int row, int column) const {
  CheckPosition(row, column);
  return cells_[row - 1][column - 1];
}

std::bitset<kConsoleRows> CellScreen::TakeChangedRows() {
  // Reading also clears the flags, so each change is reported to one caller only.
  std::bitset<kConsoleRows> rows = changed_;
  changed_.reset();
  return rows;
}

}  // namespace minutary
