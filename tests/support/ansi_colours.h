#pragma once
// The colour sequences and the clear-screen code an ANSI caller receives from the door's printers.
#include <string_view>

namespace minutary {

inline constexpr std::string_view kAnsiWhite = "\x1b[1;37;40m";
inline constexpr std::string_view kAnsiRed = "\x1b[1;31;40m";
inline constexpr std::string_view kAnsiYellow = "\x1b[1;33;40m";
inline constexpr std::string_view kAnsiGreen = "\x1b[1;32;40m";
inline constexpr std::string_view kAnsiBlue = "\x1b[1;34;40m";
// 47, not 37: the grey printer's sequence as callers have always been sent it.
inline constexpr std::string_view kAnsiGrey = "\x1b[1;47;40m";
inline constexpr std::string_view kAnsiYellowOnRed = "\x1b[1;33;41m";
// The clear code homes the cursor too, which ANSI-BBS clients ignore and xterm-style clients need.
inline constexpr std::string_view kAnsiClear = "\x1b[2J\x1b[H";

}  // namespace minutary
