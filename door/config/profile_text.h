#pragma once
// The readable form of TIME.PRF that sysops write and the door-files tool turns into records:
// one profile per line,
//   NORMAL | bank=Y gamble=Y transfer=Y crosslevel=N ratio=Y sysop=N bytebank=Y |
//            maxwithdraw=60 maxbalance=300 maxfiles=10 maxkb=2048 dayfiles=5 daykb=1024
// (on one line), with blank lines and lines starting with "#" ignored.
#include <string>
#include <vector>

#include "door/config/security_profile.h"

namespace minutary {

// The profiles of the text, in order. Every key must be given once; flags are Y or N (either case),
// limits whole numbers from 0 to 32767, names 1 to 11 characters and different from each other
// without regard to case. A mistake throws TextFormatError naming the line.
std::vector<SecurityProfile> ParseProfileText(const std::vector<std::string>& lines);

// The text form of `profiles`, one line each, which ParseProfileText reads back. A flag byte other
// than Y or N is written as it is stored (as \xNN when it is not printable).
std::string FormatProfileText(const std::vector<SecurityProfile>& profiles);

}  // namespace minutary
