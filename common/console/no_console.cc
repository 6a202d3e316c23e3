/*
 * Hands the arguments to the shared range checks and keeps nothing, so a moved cursor is still
 * reported at its fixed place.
 */
#include "common/console/no_console.h"

#include "common/console/console_limits.h"

namespace minutary {

void NoConsole::SetColour(int foreground, int background) {
  CheckColour(foreground, background);
}

void NoConsole::ClearRow(int row) {
  CheckRow(row);
}

void NoConsole::SetWindow(int top, int bottom) {
  CheckWindow(top, bottom);
}

void NoConsole::MoveCursor(int row, int column) {
  CheckPosition(row, column);
}

// With both faults present, the position is the one reported.
void NoConsole::WriteAt(int row, int column, std::string_view, int foreground, int background) {
  CheckPosition(row, column);
  CheckColour(foreground, background);
}

}  // namespace minutary
