/*
 * Draws the bottom two rows of the local console from the visit's state and drop lines.
 * DrawStatusRows picks the view from statusMode: the statistics, or row 24 afresh each time with
 * the legend on row 25 only while legendDrawn is false. RefreshTimeLeft touches just the minutes
 * between full redraws. All three drawing paths finish by setting the text window and a text
 * colour, because the row writes use colours of their own.
 */
#include "door/core/status_rows.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "door/config/config_lines.h"
#include "door/terminal/minutes_left.h"

namespace minutary {
namespace {

constexpr int kRowForeground = kBlue;
constexpr int kRowBackground = kBrightWhite;
constexpr size_t kRowBlanks = 79;
constexpr int kCityColumn = 55;

// The first `count` characters of `text` padded with `blanks` blanks, as the rows cut their fields.
std::string Field(std::string text, size_t blanks, size_t count) {
  // Padding comes before the cut, so a short value still fills its field: "Ann" with 6 and 6 gives
  // "Ann" and three blanks, while a longer value loses its tail.
  text.append(blanks, ' ');
  return text.substr(0, count);
}

// Characters `first` (from 1) to `last` of `text`, as far as it reaches.
std::string Characters(const std::string& text, size_t first, size_t last) {
  // substr throws when its start lies beyond the end, so a value that is too short gives an empty
  // string instead.
  if (first > text.size()) return {};
  return text.substr(first - 1, last - first + 1);
}

void Put(LocalConsole& console, int row, int column, std::string_view text) {
  console.WriteAt(row, column, text, kRowForeground, kRowBackground);
}

// Row 24: the caller's name, the program title, the city and the minutes left.
void DrawStatusRow(Visit& visit) {
  LocalConsole& console = visit.console;
  Put(console, kStatusRow, 1, std::string(kRowBlanks, ' '));
  const std::string& name = visit.callerName;
  Put(console, kStatusRow, 2, name);
  const std::string title = ProgramTitle(visit);
  const int afterName = 2 + static_cast<int>(name.size());
  // Centres the title in 79 columns: 13 characters start at (79 - 13) / 2 = 33. A 40-character
  // name ends before column 42, so the title moves to 43. The city is put after the title and
  // overwrites whatever reaches column 55.
  int titleColumn = (static_cast<int>(kRowBlanks) - static_cast<int>(title.size())) / 2;
  if (afterName > titleColumn) titleColumn = afterName + 1;
  if (titleColumn <= kConsoleColumns) Put(console, kStatusRow, titleColumn, title);
  Put(console, kStatusRow, kCityColumn, "(" + visit.drop.DoorSysLine(door_sys_line::kCity) + ")");
  Put(console, kStatusRow, kMinutesColumn, MinutesLeft(visit) + " ");
}

// Row 25: where the caller comes from and the sysop's keys.
void DrawLegend(Visit& visit) {
  LocalConsole& console = visit.console;
  Put(console, kLegendRow, 1, std::string(kRowBlanks, ' '));
  const std::string where = visit.IsLocalVisit()
                                ? std::string("** Local Entry **")
                                : "Node #:" + visit.drop.DoorSysLine(door_sys_line::kNodeNumber) +
                                      " Door #:" + visit.drop.Line(drop_line::kDoorNumber);
  Put(console, kLegendRow, 2, where);
  Put(console, kLegendRow, 24, "[F10]=Return to WILDCAT");
  Put(console, kLegendRow, 49, "[F7]=Chat On");
  Put(console, kLegendRow, 63, "[F2]=User's Stats ");
  // Row 24's last column is filled here, since DrawStatusRow blanks only columns 1 to 79.
  Put(console, kStatusRow, kConsoleColumns, " ");
}

}  // namespace

std::string ProgramTitle(const Visit& visit) {
  return visit.programName + " " + visit.programVersion;
}

void DrawStatusRows(Visit& visit) {
  // A redraw request is used up at once: it forgets the legend and falls back to the normal rows,
  // so the next call does not draw row 25 again.
  if (visit.statusMode == StatusMode::kRedrawOnly) {
    visit.localScreen.legendDrawn = false;
    visit.statusMode = StatusMode::kRows;
  }
  // The statistics overwrite row 25 but leave legendDrawn as it was. Going back to the normal rows
  // therefore needs kRedrawOnly, or the legend stays missing.
  if (visit.statusMode == StatusMode::kUserStats) {
    ShowUserStats(visit);
    return;
  }
  if (!visit.localDisplayFlag) return;
  LocalConsole& console = visit.console;
  console.ShowCursor(false);
  DrawStatusRow(visit);
  if (!visit.localScreen.legendDrawn) {
    DrawLegend(visit);
    visit.localScreen.legendDrawn = true;
  }
  console.SetWindow(kWindowTop, kWindowBottom);
  console.SetColour(kYellow, kBlack);
}

void RefreshTimeLeft(Visit& visit) {
  const std::string minutes = MinutesLeft(visit);
  if (!visit.localDisplayFlag) return;
  LocalConsole& console = visit.console;
  console.ShowCursor(false);
  // Blanking five columns first keeps an old digit from surviving when the number gets shorter, as
  // from 100 to 99.
  Put(console, kStatusRow, kMinutesColumn, std::string(5, ' '));
  Put(console, kStatusRow, kMinutesColumn, minutes);
  console.SetWindow(kWindowTop, kWindowBottom);
  // The cursor stays hidden if it stands on a status row.
  if (console.CursorRow() < kStatusRow) console.ShowCursor(true);
  console.SetColour(kLightCyan, kBlack);
}

void ShowUserStats(Visit& visit) {
  LocalConsole& console = visit.console;
  const DropLines& drop = visit.drop;
  Put(console, kStatusRow, 1, std::string(kRowBlanks, ' '));
  Put(console, kLegendRow, 1, std::string(kRowBlanks, ' '));
  // The fixed widths keep this text to 74 columns at most, clear of the minutes at column 76.
  const std::string stats = "Seclevel: " + Field(drop.Line(drop_line::kSecurityLevel), 6, 6) +
                            " City: " + Field(drop.DoorSysLine(door_sys_line::kCity), 17, 16) +
                            "  Uploads: " + Field(drop.DoorSysLine(door_sys_line::kUploads), 6, 6) +
                            " Downloads: " + Field(drop.DoorSysLine(door_sys_line::kDownloads), 5, 6);
  Put(console, kStatusRow, 1, stats);
  Put(console, kStatusRow, kMinutesColumn, MinutesLeft(visit));
  // These values are cut but not padded, so a short one pulls the labels after it to the left. An
  // empty value is fine, as substr from 0 accepts it.
  const std::string more = "Total Calls: " + drop.DoorSysLine(door_sys_line::kTotalCalls).substr(0, 5) +
                           "  Birthdate: " + drop.DoorSysLine(door_sys_line::kBirthDate).substr(0, 8) +
                           "  Entered Door at: " + drop.Line(drop_line::kVisitTimeAndDate).substr(0, 5) +
                           "  Phone: " + Characters(drop.DoorSysLine(door_sys_line::kPhone), 5, 12) + " ";
  Put(console, kLegendRow, 1, more);
  console.SetWindow(kWindowTop, kWindowBottom);
  console.SetColour(kLightCyan, kBlack);
  console.ShowCursor(true);
}

}  // namespace minutary
