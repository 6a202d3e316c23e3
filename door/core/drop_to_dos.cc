#include "door/core/drop_to_dos.h"

#include <string>

#include "common/console/console.h"
#include "door/core/sysop_shell.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

void YellowLine(Visit& visit, const char* text) {
  visit.messageLine = text;
  PrintYellow(visit);
  PrintLine(visit);
}

// Row 1 of the cleared local screen: " Type EXIT to return to Minutary ", EXIT in bright white.
void ShowExitBanner(Visit& visit) {
  LocalConsole& console = visit.console;
  console.ClearWindow();
  const int column = (54 - static_cast<int>(visit.programName.size())) / 2;
  console.MoveCursor(1, column < 1 ? 1 : column);
  console.SetColour(kYellow, kBlue);
  console.Write(" Type");
  console.SetColour(kBrightWhite, kBlue);
  console.Write(" EXIT ");
  console.SetColour(kYellow, kBlue);
  console.Write("to return to " + visit.programName + " ");
  console.EndLine();
}

}  // namespace

void DropToDos(Visit& visit) {
  PrintLine(visit);
  PrintLine(visit);
  YellowLine(visit, "Sysop has dropped to DOS.  Please wait...");
  ShowExitBanner(visit);
  // The shell runs on the terminal's own screen, where the local screen's banner is not shown.
  RunSysopShell(visit.console, SysopShellPath(visit.environment("SHELL")),
                "\r\n Type EXIT to return to " + visit.programName + "\r\n");
  visit.console.SetColour(kYellow, kBlack);
  NewScreen(visit);
  PrintLine(visit);
  YellowLine(visit, "Sysop has returned from DOS, You may now resume...");
  visit.messageLine = " ";
  PrintLine(visit);
}

}  // namespace minutary
