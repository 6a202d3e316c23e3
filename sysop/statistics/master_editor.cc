/*
 * Loops between drawing the master items and replacing one of them, until the sysop answers the
 * first prompt with nothing. Text goes out by way of the session's messageLine, and the typed line
 * comes back in its answer. Each round reads the items afresh, so a change just written shows on
 * the next screen.
 */
#include "sysop/statistics/master_editor.h"

#include <array>
#include <cmath>
#include <string>

#include "common/data/master_item.h"
#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"
#include "sysop/terminal/sysop_pieces.h"

namespace minutary {
namespace {

constexpr int kShownItems = 19;
// Items 18 and 19, the banked downloads and kilobytes, are shown but cannot be picked, because
// this limit ends the choice at 17.
constexpr int kEditableItems = 17;

// The labels, each as shown between ") " and the value.
constexpr std::array<const char*, kShownItems> kLabels = {
    "Time Unadjust. Raffle Pot: ",       "Last Time  Raffle  Winner: ",
    "Last Time Raffle Winnings: ",       "Last Time Raffle Win Date: ",
    "Last Scratch-N-Win Winner: ",       "Last Scratch -N- Win Date: ",
    "Last Trivia Chall. Winner: ",       "Last T. Ch. Winner Amount: ",
    "Date of  Last Trivia  Win: ",       "Total Number of Door Uses: ",
    "Total Time  Bank  Balance: ",       "Total Time Spent in Time Raffle: ",
    "Total Time Won in  Time  Raffle: ", "Total Tickets bought in S-N-Win: ",
    "Total Time Won in Scratch-N-Win: ", "Total Time Gambled in Trivia C.: ",
    "Total Time Won in Trivia Chall.: ", "         Total Banked Downloads: ",
    "         Total Banked Kilobytes: ",
};

std::string WithoutLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

void DrawItems(SysopSession& s) {
  s.messageLine = "\f";
  SysopPrintLine(s);
  SysopNewScreen(s);
  s.currentFileName = kMasterFileName;
  const MasterItems items = s.masterFile->ReadMasterItems();
  for (int n = 1; n <= kShownItems; ++n) {
    const std::string& value = items.Item(n);
    SysopPrintPiece(s, SysopColour::kGreen, n < 10 ? " (" : "(");
    SysopPrintPiece(s, SysopColour::kWhite, std::to_string(n));
    SysopPrintPiece(s, SysopColour::kGreen, std::string(") ") + kLabels[static_cast<size_t>(n - 1)]);
    std::string shown = WithoutLeadingBlanks(value);
    // Tickets are stored as a count, so their worth at 5 minutes each is added for reading: 12
    // tickets show as 60 minutes.
    if (n == kMasterScratchTickets)
      shown += " (" + RealText(static_cast<float>(ParseNumber(value) * 5)) + " minutes)";
    SysopPrintPiece(s, SysopColour::kWhite, shown);
    SysopPrintLine(s);
  }
  s.messageLine = std::string(23, '\xC4');
  SysopPrintLine(s);
  s.messageLine = "NOTE: Blank values mean no data has been recorded for that item.";
  SysopPrintLine(s);
  SysopPrintPiece(s, SysopColour::kGreen, "Enter the Number to change or [");
  SysopPrintPiece(s, SysopColour::kWhite, "ENTER");
  SysopPrintPiece(s, SysopColour::kGreen, "] alone to quit >");
}

}  // namespace

std::optional<int> EditableMasterItem(std::string_view typed) {
  const double number = ParseNumber(typed);
  // The range is checked before the cast, so the conversion to int cannot overflow. 3.5 fails the
  // whole-number test, and 18 fails the upper limit.
  if (number != std::floor(number) || number < 1 || number > kEditableItems) return std::nullopt;
  return static_cast<int>(number);
}

void RunMasterEditor(SysopSession& s) {
  for (;;) {
    DrawItems(s);
    SysopGetLine(s);
    if (s.answer.empty()) return;
    const std::optional<int> item = EditableMasterItem(s.answer);
    if (!item) continue;
    s.messageLine = "Enter New Value >";
    SysopGetLine(s);
    // Length is checked before any lock is taken, so a refusal leaves the file untouched. An empty
    // answer passes and is written, unlike at the first prompt.
    if (s.answer.size() > kMasterTextLimit) {
      SysopPrintColouredLine(s, SysopColour::kRed,
                             "That value is too long: an item holds at most 38 characters.");
      s.messageLine = "The item is NOT changed...";
      SysopPrintLine(s);
      SysopPressEnter(s);
      continue;
    }
    s.currentFileName = kMasterFileName;
    // The temporary holding the lock lives to the end of this statement, which covers the write;
    // no lock is held here while the sysop types.
    s.masterFile->LockMasterItems(*item).WriteMasterItem(*item, s.answer);
  }
}

}  // namespace minutary
