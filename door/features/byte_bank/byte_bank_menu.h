#pragma once
// The Byte/Download bank's menu screen, in its graphic and plain looks.
#include <string>

#include "door/core/visit.h"

namespace minutary {

// The bank's keys; "G" becomes "~" without the log-off permission.
inline constexpr const char* kByteBankKeys = "DWHRQG";

std::string ByteBankKeys(const Visit& visit);

// Draws the menu for `keys` (from ByteBankKeys): the graphic one when the caller's graphic menus are
// on, else the plain list, which carries the Time Bank's heading and balance as the door always had.
// The caller's screen is not cleared here.
void DrawByteBankMenu(Visit& visit, const std::string& keys);

// `text` centred in `width` columns with character 255 on both sides: half the room (rounded down)
// before it, the rest after it.
std::string CentredIn(const std::string& text, size_t width);

}  // namespace minutary
