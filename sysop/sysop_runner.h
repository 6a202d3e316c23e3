#pragma once
// The top of the sysop program: start-up and the menu inside the one place where every way out
// arrives (the normal end, a leave request, carrier loss, a program stop, any failure).
#include <functional>

#include "sysop/sysop_options.h"
#include "sysop/sysop_session.h"

namespace minutary {

// Runs `steps` (normally start-up and the menu) for the session: a leave request shows its notice
// and leaves through LeaveSysopProgram, carrier loss does the same after "Loss of Carrier has been
// detected." on the local screen, every failure goes to the error trap. Returns the exit status. A
// `steps` that returns leaves the program as F10 does.
int RunSysopSession(SysopSession& s, const std::function<void(SysopSession&)>& steps);

// RunSysopSession with start-up and the main menu, the sysop keys armed.
int RunSysopSession(SysopSession& s);

// The whole program for a command line already read: makes the line, the console and the clock in
// the working directory and runs it. Returns the exit status for main.
int RunSysopProgram(const SysopOptions& options);

}  // namespace minutary
