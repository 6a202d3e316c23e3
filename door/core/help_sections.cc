#include "door/core/help_sections.h"

#include "common/files/dos_files.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

bool BeginsWith(std::string_view line, std::string_view marker) {
  return line.substr(0, marker.size()) == marker;
}

// Gives the listing's prompts any key; the sysop's F2 key would be held here too, once the sysop keys
// exist, and let go again by the menu that follows.
void HoldKeysForHelp(Visit& visit) {
  visit.allowedKeys.clear();
}

}  // namespace

std::vector<std::string> ReadHelpFile(Visit& visit) {
  visit.currentFileName = kHelpFileName;
  return ReadTextLines(JoinPath(visit.doorDirectory, kHelpFileName), kHelpFileName);
}

void ListHelpLines(Visit& visit, const std::vector<std::string>& lines, size_t first,
                   std::string_view endMarker) {
  int counter = 0;
  // A file that lacks its end marker ends the listing at its last line.
  for (size_t n = first; n < lines.size(); ++n) {
    const bool atEnd = BeginsWith(lines[n], endMarker);
    if (!atEnd) {
      visit.messageLine = lines[n];
      PrintLine(visit);
    }
    // A stopped listing ends at once: its MORE prompt would not reach the caller.
    if (visit.outputState == OutputState::kStopped) return;
    if (++counter == kHelpPageLines) {
      counter = 0;
      visit.allowedKeys.clear();
      visit.messageLine = kHelpMorePrompt;
      PrintGreen(visit);
      if (GetKey(visit) == "E") return;
      NewScreen(visit);
    }
    if (atEnd) return;
  }
}

void ShowHelpSection(Visit& visit, std::string_view startMarker, std::string_view endMarker) {
  HoldKeysForHelp(visit);
  const std::vector<std::string> lines = ReadHelpFile(visit);
  NewScreen(visit);
  visit.messageLine = kOneMomentPlease;
  PrintWhite(visit);
  PrintLine(visit);
  size_t first = kHelpHeaderLines;
  while (first < lines.size() && !BeginsWith(lines[first], startMarker)) ++first;
  NewScreen(visit);
  ListHelpLines(visit, lines, first + 1, endMarker);
}

void ShowMainHelp(Visit& visit) {
  // The sysop's F2 key is held while the help is shown.
  const SysopKeyHold holdF2(visit.localScreen, SysopKey::kF2);
  const std::vector<std::string> lines = ReadHelpFile(visit);
  if (lines.size() >= kHelpHeaderLines) {
    visit.messageLine = lines[kHelpHeaderLines - 1];
    PrintWhite(visit);
  }
  NewScreen(visit);
  ListHelpLines(visit, lines, kHelpHeaderLines, kBankHelpMarker);
  visit.outputState = OutputState::kNormal;
  PrintLine(visit);
  PrintLine(visit);
  PrintLine(visit);
  PressAnyKey(visit);
}

}  // namespace minutary
