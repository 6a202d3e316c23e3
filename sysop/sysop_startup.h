#pragma once
// Start-up of the sysop program: the three shared files, the door's argument, the configuration and
// drop files, the colour codes and the caller's line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/config/drop_files.h"
#include "sysop/sysop_session.h"

namespace minutary {

// The parts of the door's argument P%R~I.
struct SysopArgument {
  std::string runModeText;   // P, or "LOCAL" for an empty argument
  int64_t recordNumber = 0;  // R; 0 when the argument has none
  int interruptLine = 0;     // I, the value of the last character
  bool hasRecord = false;    // the argument holds "~" (a run for a caller)
};

// Reads the argument, trailing blanks removed. Throws Failure (Illegal Function Call) for an
// argument with "~" but no "%" before it.
SysopArgument ParseSysopArgument(std::string_view tail);

// The colour codes for the caller's terminal: the ANSI sequences when DOOR.SYS line 20 is "GR",
// then all emptied when USERINFO.DAT line 6 is "NG"; otherwise empty.
std::array<std::string, kSysopColourCount> SysopColourCodes(const DropLines& drop);

// Configuration line 5 as the line's handshake: 0 none, 1 XON/XOFF, 2 CTS, any other number both.
int SysopFlowControl(double line);

// The whole start-up, up to the main menu. Failures throw (the error trap reports them): a missing
// file, a bad argument, a caller's record that TIME.DAT does not hold (error 63), a run for a
// caller without a record number.
void SysopStartUp(SysopSession& s);

}  // namespace minutary
