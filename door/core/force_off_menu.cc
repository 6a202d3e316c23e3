/*
 * Ends a visit at the sysop's word. The caller's record is saved first, then the menu goes to the
 * local console, where lines are read until one parses as a number or there turns out to be no
 * keyboard. The number only selects the text set for the caller; whichever it is, control ends in
 * ReturnToBbs.
 */
#include "door/core/force_off_menu.h"

#include <cctype>
#include <string>

#include "common/console/console.h"
#include "door/core/caller_record.h"
#include "door/core/return_to_bbs.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

constexpr const char* kMenuLines[] = {
    "Force Off Menu (choose one)",
    "1) Sysop request",
    "2) System Event",
    "3) No notice",
    "REMEMBER: The door is now ignoring user input SO DON'T HESITATE",
};

void LocalLine(LocalConsole& console, std::string_view text) {
  console.Write(text);
  console.EndLine();
}

}  // namespace

std::optional<long> ForceOffChoice(std::string_view typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t last = typed.find_last_not_of(' ');
  const std::string_view digits = typed.substr(first, last - first + 1);
  // Nine digits at most keep the sum below within a 32-bit long: 999999999 fits, while ten digits
  // could overflow.
  if (digits.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

void ForceOffMenu(Visit& visit) {
  // SaveCallerRecord throws on a record that was never read, which would keep the menu from
  // appearing, so the flag is tested first.
  if (visit.recordLoadedFlag) SaveCallerRecord(visit);
  LocalConsole& console = visit.console;
  console.ClearWindow();
  for (const char* line : kMenuLines) LocalLine(console, line);
  std::optional<long> choice;
  while (!choice) {
    console.Write(kForceOffChoicePrompt);
    choice = ForceOffChoice(GetLocalLine(visit));
    console.EndLine();
    // Without a keyboard nobody can answer: no notice.
    if (console.KeyboardFd() < 0 && !choice) choice = 3;
  }
  if (*choice == 0 || *choice == 1) {
    visit.messageLine = "The sysop has requested that you return to " + visit.BbsName() + ".";
  } else if (*choice == 2) {
    visit.messageLine = "A system event is about to occur that requires that you return to the BBS.";
  }
  PrintYellow(visit);
  PrintLine(visit);
  PressAnyKey(visit);
  ReturnToBbs(visit);
}

}  // namespace minutary
