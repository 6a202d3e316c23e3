#pragma once
// Small pieces the games of the gambling house share.
#include <string>

#include "common/data/master_file.h"
#include "door/core/visit.h"
#include "door/terminal/print_helpers.h"

namespace minutary {

// The caller's name as a winner item of MUMASTER.DAT holds it: the name as the door has it, cut to
// the 38 characters an item holds, so that a long host name cannot stop the door.
std::string WinnerName(const Visit& visit);

// MUMASTER.DAT, open for the whole visit since admission.
MasterFile& GambleMasterFile(Visit& visit);

}  // namespace minutary
