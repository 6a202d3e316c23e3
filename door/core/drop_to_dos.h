#pragma once
// Alt+D: the sysop's command shell on the local terminal while the caller waits on the open line.
#include "door/core/visit.h"

namespace minutary {

// Tells the caller, runs the sysop's shell ($SHELL, else /bin/sh) with the local screen given to it,
// and starts a new screen when it has ended. The caller's time runs on meanwhile.
void DropToDos(Visit& visit);

}  // namespace minutary
