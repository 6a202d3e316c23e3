#pragma once
// The two status rows at the bottom of the local screen (rows 24 and 25, blue on bright white) and
// the caller's statistics that F2 shows in their place. The caller never sees them.
#include <string>

#include "door/core/visit.h"

namespace minutary {

inline constexpr int kStatusRow = 24;
inline constexpr int kLegendRow = 25;
// Where row 24 shows the minutes left.
inline constexpr int kMinutesColumn = 76;

// The status rows as NewScreen redraws them: the caller's statistics when F2 shows them; otherwise,
// with the local display on, row 24 (name, program title, city, minutes left) and, once per redraw
// request, the legend on row 25.
void DrawStatusRows(Visit& visit);

// Rewrites the minutes left on row 24 (with the local display on).
void RefreshTimeLeft(Visit& visit);

// The caller's statistics from the drop files on rows 24 and 25, whatever the local display flag.
void ShowUserStats(Visit& visit);

// The program title on row 24: "Minutary 3.12".
std::string ProgramTitle(const Visit& visit);

}  // namespace minutary
