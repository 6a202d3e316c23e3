#pragma once
// The screens a caller moves between. A feature's screen returns the one that comes next, and the
// main menu's loop runs it, so that menus that lead to menus never call each other.
namespace minutary {

enum class Screen {
  kMainMenu,
  kTimeBank,    // the Time Bank menu
  kDeposit,     // a Time Bank deposit, from any menu's D
  kWithdrawal,  // a Time Bank withdrawal, from any menu's W
  kGamble,      // the gamble menu
  kTransfer,    // the time transfer menu
  kByteBank,    // the Byte/Download bank menu
};

}  // namespace minutary
