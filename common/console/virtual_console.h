#pragma once
// A local console held in memory, for tests: the cells can be read back, and keys come from a queue
// that the test fills.
#include <deque>
#include <string>
#include <string_view>

#include "common/console/cell_screen.h"
#include "common/console/console.h"

namespace minutary {

class VirtualConsole : public LocalConsole {
 public:
  VirtualConsole();
  ~VirtualConsole() override;
  VirtualConsole(const VirtualConsole&) = delete;
  VirtualConsole& operator=(const VirtualConsole&) = delete;

  void SetColour(int foreground, int background) override { screen_.SetColour(foreground, background); }
  void Write(std::string_view cp437) override { bells_ += screen_.Write(cp437); }
  void ClearWindow() override { screen_.ClearWindow(); }
  void ClearScreen() override { screen_.ClearScreen(); }
  void ClearRow(int row) override { screen_.ClearRow(row); }
  void SetWindow(int top, int bottom) override { screen_.SetWindow(top, bottom); }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  int CursorRow() const override { return screen_.CursorRow(); }
  int CursorColumn() const override { return screen_.CursorColumn(); }
  void WriteAt(int row, int column, std::string_view cp437, int foreground, int background) override {
    screen_.WriteAt(row, column, cp437, foreground, background);
  }
  void ShowCursor(bool visible) override { screen_.ShowCursor(visible); }
  void Refresh() override {}
  void Suspend() override { ++suspensions_; }
  void Resume() override {}
  ConsoleKey ReadKey() override;
  int KeyboardFd() const override { return keyFd_; }

  // Queues keys as the sysop would type them: each byte of `bytes` as a plain key, or one extended key.
  void PushKeys(std::string_view bytes);
  void PushKey(ConsoleKey key);
  void PushKey(ExtendedKey key) { PushKey(ConsoleKey::Extended(key)); }
  size_t KeysWaiting() const { return keys_.size(); }

  const CellScreen& Screen() const { return screen_; }
  const Cell& CellAt(int row, int column) const { return screen_.At(row, column); }
  // Row `row` as its 80 code page 437 bytes.
  std::string RowBytes(int row) const;
  // Row `row` in UTF-8, trailing blanks removed (byte 0 shows as a blank).
  std::string RowText(int row) const;
  // All 25 rows as RowText, one line each, for failure messages.
  std::string ScreenText() const;
  int Bells() const { return bells_; }
  int Suspensions() const { return suspensions_; }

 private:
  CellScreen screen_;
  std::deque<ConsoleKey> keys_;
  // An eventfd whose count is 1 exactly while keys are queued.
  int keyFd_;
  int bells_ = 0;
  int suspensions_ = 0;
};

}  // namespace minutary
