#pragma once
// The Time Bank's screens, each returning the screen that comes next, and the pieces the deposit and
// withdrawal screens share.
#include <cstddef>
#include <string>
#include <string_view>

#include "door/core/screen.h"
#include "door/core/visit.h"

namespace minutary {

// The bank menu: D deposit, W withdrawal, H help, R main menu, G goodbye, Q back to the BBS.
Screen RunBankMenu(Visit& visit);
// A deposit: asked again after a refusal; ends in the bank menu.
Screen RunDeposit(Visit& visit);
// A withdrawal: asked again after a refusal; ends in the bank menu.
Screen RunWithdrawal(Visit& visit);
// The bank's section of TIME.HLP and the caller's two limits; ends in the bank menu.
Screen RunBankHelp(Visit& visit);

// The graphic screens' yellow title box, `inner` characters wide between the corners of its top row;
// its middle row is the left edge and `gap` in yellow, `title` in red, and a blank and the right edge.
void PrintBankTitleBox(Visit& visit, std::string_view gap, std::string_view title, size_t inner);
// A row of 79 double horizontal lines, and that row printed in the current colour.
std::string DoubleRule();
void PrintDoubleRule(Visit& visit);
// The typed amount as a number: the value of its leading number, 0 when it has none.
double TypedAmount(const Visit& visit);
// A refusal: the white line `message`, then PressAnyKey.
void ShowRefusal(Visit& visit, std::string message);

}  // namespace minutary
