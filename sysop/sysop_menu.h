#pragma once
// The main sysop menu. Each of its functions is one entry `void RunX(SysopSession&)` in its own file
// under sysop/ and returns here when done; R and Q leave the program.
#include "sysop/sysop_session.h"

namespace minutary {

enum class SysopTool {
  kListUsers,       // (1) List Users In Door: RunUserList
  kUserEditor,      // (2) User Editor: RunUserEditor
  kChangeTimeLeft,  // (3) Change Your Time Left: ChangeTimeLeft (not in a local run)
  kMasterEditor,    // (E) Edit MUMASTER.DAT: RunMasterEditor
  kAddUser,         // (A) Add a User to Database: RunAddUser
  kClearOverrides,  // (C) Clear all User Overrides: RunClearOverrides
  kStatistics,      // (S) Statistics on Door: RunStatistics
};

inline constexpr const char* kSysopMenuKeys = "123ECSRQA";
inline constexpr const char* kSysopMenuPrompt = " Your Selection >> ";

// Draws the menu and takes a choice. R and Q (either case, in either mode) leave the program
// (SysopLeaveRequest); "3" in a local run repeats the prompt without redrawing.
SysopTool ShowSysopMenu(SysopSession& s);

// Runs one function of the menu.
void RunSysopTool(SysopSession& s, SysopTool tool);

// The menu loop: every function returns to a freshly drawn menu. Returns only by exception.
[[noreturn]] void RunSysopMenu(SysopSession& s);

}  // namespace minutary
