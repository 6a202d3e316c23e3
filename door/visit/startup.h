#pragma once
// Start-up of a visit: the mode from the command-line tail, the configuration, the host's drop files,
// the caller's line and the visit end. Failures go to the error trap at the top of the visit.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "door/config/door_config.h"
#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kNamePrompt = "ENTER YOUR FULL NAME (First and Last) >";
// The minutes a local visit gets, and what it puts in the drop lines for them.
inline constexpr const char* kLocalVisitMinutes = "120";

// The ten inner lines of the local-mode box, before padding to 78 columns.
extern const std::array<const char*, 10> kLocalBoxLines;

// Fills the visit's start-up values in order and opens the caller's line; on return the visit is
// ready for admission.
void StartUp(Visit& visit);

// The visit mode for a command-line tail: "LOCAL" when it is empty, else the tail itself.
std::string VisitModeFor(std::string_view commandTail);

// Seconds after midnight of an "HH:MM" text: 3600 x characters 1-2 plus 60 x characters 4-5, each
// read as a number (whatever the characters are).
double ClockTextSeconds(std::string_view text);

// The local screen's box, 12 rows of 80 code page 437 bytes.
std::array<std::string, 12> LocalBoxRows();

// The node number from WCNODEID's text (0 or missing gives 1).
double NodeNumberFrom(const std::optional<std::string>& text);

// The port number in DOOR.SYS line 1 ("COM2:" gives 2): its 4th character read as a number.
int PortNumberFrom(std::string_view comField);

// The local display flag for configuration line 26 and DOOR.SYS line 6.
int LocalDisplayFlagFor(std::string_view setting, std::string_view hostDisplay);

// The ANSI flag after DOOR.SYS line 20: "GR" 1, "NG" 0, anything else `current`.
int AnsiFlagFor(std::string_view graphics, int current);

// The visit end for the minutes in the drop lines, seen at the clock's present moment; under "DAY"
// (configuration line 6) drop line 13 is added and becomes "0".
void FixVisitEnd(Visit& visit);

}  // namespace minutary
