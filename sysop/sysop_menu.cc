/*
 * Runs an endless cycle: draw the menu, read one key, run the chosen tool, draw again.
 * ShowSysopMenu turns the key into a SysopTool and RunSysopTool turns that into a call, so the two
 * share nothing but the enum and the session. Text goes out by setting s.messageLine and then
 * calling a print function, so the order of those pairs matters. Leaving is done by exception,
 * which passes through the loop to the top of the program.
 */
#include "sysop/sysop_menu.h"

#include <string>

#include "common/text/cp437_glyphs.h"
#include "common/text/text_fields.h"
#include "door/terminal/key_reading.h"
#include "sysop/change_time_left.h"
#include "sysop/lists/add_user.h"
#include "sysop/lists/clear_overrides.h"
#include "sysop/lists/user_editor.h"
#include "sysop/lists/user_list.h"
#include "sysop/statistics/master_editor.h"
#include "sysop/statistics/statistics.h"
#include "sysop/terminal/sysop_events.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

constexpr const char* kHeading = " Minutary Sysop Menu ";

void DrawSysopMenu(SysopSession& s) {
  s.messageLine = "\f";
  SysopNewScreen(s);

  // The rule is measured from the heading (21 characters), so the frame still fits when the text
  // changes; with its corners each row is 23 wide.
  const std::string run(std::string(kHeading).size(), cp437::kDoubleHorizontal);
  s.messageLine = cp437::kDoubleTopLeft + run + cp437::kDoubleTopRight;
  SysopPrintBlue(s);
  SysopPrintLine(s);
  s.messageLine = std::string(1, cp437::kDoubleVertical);
  SysopPrintBlue(s);
  s.messageLine = kHeading;
  SysopPrintWhite(s);
  s.messageLine = std::string(1, cp437::kDoubleVertical);
  SysopPrintBlue(s);
  SysopPrintLine(s);
  s.messageLine = cp437::kDoubleBottomLeft + run + cp437::kDoubleBottomRight;
  SysopPrintBlue(s);
  SysopPrintLine(s);
  SysopPrintLine(s);

  SysopPrintColouredLine(s, SysopColour::kWhite, "(1) List Users In Door");
  SysopPrintColouredLine(s, SysopColour::kWhite, "(2) User Editor");
  if (!s.IsLocalRun()) SysopPrintColouredLine(s, SysopColour::kWhite, "(3) Change Your Time Left");
  SysopPrintColouredLine(s, SysopColour::kWhite, "(E) Edit MUMASTER.DAT");
  SysopPrintColouredLine(s, SysopColour::kWhite, "(A) Add a User to Database");
  SysopPrintColouredLine(s, SysopColour::kWhite, "(C) Clear all User Overrides");
  SysopPrintColouredLine(s, SysopColour::kWhite, "(S) Statistics on Door");
  SysopPrintColouredLine(s, SysopColour::kWhite,
                         s.IsLocalRun() ? "(Q) Quit Sysop Menu" : "(R) Return To Main Menu");
  SysopPrintLine(s);
}

}  // namespace

SysopTool ShowSysopMenu(SysopSession& s) {
  DrawSysopMenu(s);
  for (;;) {
    // SysopGetKey takes its key set and prompt from the session, so both are set again before each
    // read.
    s.allowedKeys = kSysopMenuKeys;
    s.messageLine = kSysopMenuPrompt;
    SysopGetKey(s);
    // An empty answer becomes a blank, which matches no case and prompts again; front() on an
    // empty string would be undefined.
    switch (UpperAscii(s.answer.empty() ? ' ' : s.answer.front())) {
      case 'R':
      case 'Q': throw SysopLeaveRequest(SysopLeaveReason::kReturnKey);
      case '1': return SysopTool::kListUsers;
      case '2': return SysopTool::kUserEditor;
      case 'A': return SysopTool::kAddUser;
      case 'C': return SysopTool::kClearOverrides;
      case 'S': return SysopTool::kStatistics;
      case 'E': return SysopTool::kMasterEditor;
      case '3':
        // The key set holds "3" in both modes, so a local run is refused here; hiding the menu
        // entry alone would not stop it.
        if (!s.IsLocalRun()) return SysopTool::kChangeTimeLeft;
        break;
      default: break;
    }
  }
}

void RunSysopTool(SysopSession& s, SysopTool tool) {
  switch (tool) {
    case SysopTool::kListUsers: RunUserList(s); return;
    case SysopTool::kUserEditor: RunUserEditor(s); return;
    case SysopTool::kChangeTimeLeft: ChangeTimeLeft(s); return;
    case SysopTool::kMasterEditor: RunMasterEditor(s); return;
    case SysopTool::kAddUser: RunAddUser(s); return;
    case SysopTool::kClearOverrides: RunClearOverrides(s); return;
    case SysopTool::kStatistics: RunStatistics(s); return;
  }
}

void RunSysopMenu(SysopSession& s) {
  for (;;) RunSysopTool(s, ShowSysopMenu(s));
}

}  // namespace minutary
