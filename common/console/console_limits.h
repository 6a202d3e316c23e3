#pragma once
// The range checks that every console backend applies to its arguments, so that a caller's fault shows
// the same way with a screen and without one.
namespace minutary {

// Each throws Failure (Illegal Function Call) when its arguments are out of range.
void CheckRow(int row);
void CheckPosition(int row, int column);
void CheckWindow(int top, int bottom);
void CheckColour(int foreground, int background);

// The colours a cell keeps: foregrounds 0-15 (the blink bit dropped), backgrounds 0-7.
inline int ShownForeground(int foreground) {
  return foreground & 15;
}
inline int ShownBackground(int background) {
  return background & 7;
}

}  // namespace minutary
