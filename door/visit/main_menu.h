#pragma once
// The main menu, the hub of a visit: every feature is entered from it and returns to it.
#include <string>

#include "door/core/visit.h"

namespace minutary {

// The main menu's keys by position: 1 Time Bank, 2 gamble, 3 transfer, 4 byte bank, 5 S sysop
// program, 6 M change menus, 7 H help, 8 G goodbye, 9 Q quit, 10 D deposit, 11 W withdraw, 12 Enter.
inline constexpr const char* kMainMenuKeys = "1234SMHGQDW\r";

inline constexpr const char* kGraphicMenusOff = "Graphic Menus Turned Off";
inline constexpr const char* kGraphicMenusOn = "Graphic Menus Turned On";

// The main menu's allowed keys with the positions the caller may not use replaced by "~": bank off
// 1, 10 and 11; gamble 2; transfer 3; byte bank 4; sysop menu 5; configuration line 21 not "YES" 8.
std::string MainMenuKeys(const Visit& visit);

// Draws the menu for `keys` (as MainMenuKeys gives them) in the caller's look, graphic or plain, with
// an entry only for each position that is on and the caller's minutes left at the foot.
void DrawMainMenu(Visit& visit, const std::string& keys);

// Runs the main menu until the caller leaves: each pass runs the pre-menu checks, draws the menu and
// takes one choice. Ends only through ReturnToBbs or a line event.
[[noreturn]] void RunMainMenu(Visit& visit);

}  // namespace minutary
