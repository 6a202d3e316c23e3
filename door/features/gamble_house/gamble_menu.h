#pragma once
// The gamble menu's screen in its two looks, its keys and the gamble help.
#include <string>

#include "door/core/visit.h"

namespace minutary {

// "1234HRGQDW" and Enter; G is switched off ("~") unless log-off is allowed, D and W without the
// bank permission.
inline constexpr const char* kGambleMenuKeys = "1234HRGQDW\r";
std::string GambleMenuKeys(const Visit& visit);

// A new screen with the gamble menu: the graphic look (with the welcome banner the first time in a
// visit) or the plain one, by the caller's graphic menus setting.
void DrawGambleMenu(Visit& visit, const std::string& keys);

// TIME.HLP from "*GAMBLE*" to "*TRANSFER*", then PressAnyKey.
void ShowGambleHelp(Visit& visit);

}  // namespace minutary
