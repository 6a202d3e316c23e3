// The Time Bank's help: its section of TIME.HLP, then the caller's two limits.
#include "door/features/time_bank/time_bank_help.h"

#include "common/text/numbers.h"
#include "door/core/help_sections.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"

namespace minutary {

Screen RunBankHelp(Visit& visit) {
  ShowHelpSection(visit, kBankHelpMarker, kGambleHelpMarker);
  // A caller who stopped the listing still sees the limits that follow it.
  visit.outputState = OutputState::kNormal;
  PrintLine(visit);
  visit.messageLine =
      "The maximum bank balance you can have is" + NumberText(visit.permissions.maxBalance) + ".";
  PrintLine(visit);
  visit.messageLine =
      "The maximum you can withdraw in one day is" + NumberText(visit.permissions.maxDailyWithdrawal) + ".";
  PrintLine(visit);
  PressAnyKey(visit);
  return Screen::kTimeBank;
}

}  // namespace minutary
