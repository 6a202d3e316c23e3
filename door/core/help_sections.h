#pragma once
// The help texts of TIME.HLP in the door directory. After three header lines the file holds its
// sections, each running up to the next marker line (a line that begins with the marker): the main
// help up to "*BANK*", then "*BANK*" to "*GAMBLE*", "*GAMBLE*" to "*TRANSFER*", "*TRANSFER*" to
// "*END*", "*END*" to the next "*END*", and "*BYTE*" to "*BYTEEND*".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kHelpFileName = "TIME.HLP";
// The marker lines, each counting when a line begins with it.
inline constexpr const char* kBankHelpMarker = "*BANK*";
inline constexpr const char* kGambleHelpMarker = "*GAMBLE*";
inline constexpr const char* kTransferHelpMarker = "*TRANSFER*";
inline constexpr const char* kEndHelpMarker = "*END*";
inline constexpr const char* kByteHelpMarker = "*BYTE*";
inline constexpr const char* kByteEndHelpMarker = "*BYTEEND*";
inline constexpr int kHelpHeaderLines = 3;
inline constexpr int kHelpPageLines = 20;
inline constexpr const char* kHelpMorePrompt = "MORE -  [E]nd or [Enter] alone to continue: ";
inline constexpr const char* kOneMomentPlease = "One Moment Please....";

// The lines of TIME.HLP, with the current file name set to "TIME.HLP" first, so that a missing file
// (error 53) is reported against it.
std::vector<std::string> ReadHelpFile(Visit& visit);

// Lists `lines` from `first` up to the first line that begins with `endMarker` (not shown), or to the
// end of the lines when there is none. Every line read counts, the marker too; after each 20 the caller
// sees the green MORE prompt and any key answers it: E ends the listing, any other key starts a new
// screen and the listing goes on. The listing also ends once the caller has stopped the output.
void ListHelpLines(Visit& visit, const std::vector<std::string>& lines, size_t first,
                   std::string_view endMarker);

// A feature's help section: a new screen with "One Moment Please...." in white while the lines up to
// and including the first that begins with `startMarker` are skipped, a new screen, and the listing up
// to the line that begins with `endMarker`. Any key answers its prompts. The feature shows what follows
// the listing and its own PressAnyKey.
void ShowHelpSection(Visit& visit, std::string_view startMarker, std::string_view endMarker);

// The main help: the third header line in white, a new screen, the listing up to "*BANK*", then empty
// lines and PressAnyKey.
void ShowMainHelp(Visit& visit);

}  // namespace minutary
