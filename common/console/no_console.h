#pragma once
// The console of a node without a local screen or keyboard: drawing does nothing, no key ever comes.
// Arguments are still checked, so a caller's fault shows the same as with a screen.
#include "common/console/console.h"

namespace minutary {

class NoConsole : public LocalConsole {
 public:
  void SetColour(int foreground, int background) override;
  void Write(std::string_view) override {}
  void ClearWindow() override {}
  void ClearScreen() override {}
  void ClearRow(int row) override;
  void SetWindow(int top, int bottom) override;
  void MoveCursor(int row, int column) override;
  int CursorRow() const override { return kWindowTop; }
  int CursorColumn() const override { return 1; }
  void WriteAt(int row, int column, std::string_view cp437, int foreground, int background) override;
  void ShowCursor(bool) override {}
  void Refresh() override {}
  void Suspend() override {}
  void Resume() override {}
  ConsoleKey ReadKey() override { return ConsoleKey::None(); }
  int KeyboardFd() const override { return -1; }
};

}  // namespace minutary
