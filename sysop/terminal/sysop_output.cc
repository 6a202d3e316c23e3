#include "sysop/terminal/sysop_output.h"

#include <algorithm>
#include <string>

#include "common/console/console.h"
#include "door/terminal/caller_line.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {
namespace {

constexpr int kStatusWidth = 79;
constexpr int kMinutesColumn = 76;
constexpr size_t kSendGatherBytes = 16384;

// The local screen was cleared for the form feed that clears the caller's; the byte itself would
// show there as a glyph.
std::string LocalText(const std::string& text) {
  std::string local = text;
  std::erase(local, '\f');
  return local;
}

void PrintInColour(SysopSession& s, int foreground, SysopColour colour) {
  s.console.SetColour(foreground, kBlack);
  s.console.Write(LocalText(s.messageLine));
  if (!s.localModeFlag) SysopSend(s, s.ColourCode(colour) + s.messageLine);
  s.messageLine.clear();
}

void WriteStatus(SysopSession& s, int row, int column, const std::string& text) {
  s.console.WriteAt(row, column, text, kBlue, kBrightWhite);
}

}  // namespace

void SysopPrintLine(SysopSession& s) {
  std::string remote = s.remotePrefix + s.messageLine;
  if (!s.noNewlineFlag) remote += "\r\n";
  s.remotePrefix.clear();
  const std::string local = LocalText(s.messageLine);
  s.messageLine.clear();
  const bool endLine = !s.noNewlineFlag;
  s.noNewlineFlag = false;
  s.console.Write(local);
  if (endLine) s.console.EndLine();
  SysopSend(s, remote);
}

void SysopSend(SysopSession& s, std::string_view bytes) {
  s.pendingCallerBytes += bytes;
  if (s.pendingCallerBytes.size() >= kSendGatherBytes) SysopFlush(s);
}

void SysopFlush(SysopSession& s) {
  if (s.pendingCallerBytes.empty()) return;
  const std::string bytes = std::move(s.pendingCallerBytes);
  s.pendingCallerBytes.clear();
  SendToCaller(s, bytes);
}

int SysopForeground(SysopColour colour) {
  switch (colour) {
    case SysopColour::kBlue: return kLightBlue;
    case SysopColour::kGreen: return kLightGreen;
    case SysopColour::kRed: return kLightRed;
    case SysopColour::kYellow: return kYellow;
    default: return kBrightWhite;
  }
}

void SysopPrintBlue(SysopSession& s) {
  PrintInColour(s, kLightBlue, SysopColour::kBlue);
}
void SysopPrintGreen(SysopSession& s) {
  PrintInColour(s, kLightGreen, SysopColour::kGreen);
}
void SysopPrintRed(SysopSession& s) {
  PrintInColour(s, kLightRed, SysopColour::kRed);
}
void SysopPrintYellow(SysopSession& s) {
  PrintInColour(s, kYellow, SysopColour::kYellow);
}
void SysopPrintWhite(SysopSession& s) {
  PrintInColour(s, kBrightWhite, SysopColour::kWhite);
}

void SysopNewScreen(SysopSession& s) {
  s.console.ClearScreen();
  s.remotePrefix = "\f";
  SysopPrintLine(s);
  DrawSysopStatusRows(s);
  SysopPrintYellow(s);
  SysopPrintLine(s);
  s.console.MoveCursor(kWindowTop, 1);
}

void DrawSysopStatusRows(SysopSession& s) {
  WriteStatus(s, 24, 1, std::string(kStatusWidth, ' '));
  WriteStatus(s, 24, 2, s.callerName);
  const std::string title = s.Title();
  const int centred = (kStatusWidth - static_cast<int>(title.size())) / 2;
  const int afterName = 2 + static_cast<int>(s.callerName.size());
  WriteStatus(s, 24, std::max(centred, afterName), title);
  s.minutesShown = std::to_string(SysopMinutesLeft(s));
  WriteStatus(s, 24, kMinutesColumn, s.minutesShown);

  WriteStatus(s, 25, 1, std::string(kStatusWidth, ' '));
  WriteStatus(s, 25, 2, "[*****]=Drop to DOS");
  WriteStatus(s, 25, 24, "[F10]=Return to Minutary");
  WriteStatus(s, 25, 49, " [**]=Chat On");
  WriteStatus(s, 25, 63, "[**]=User's Stats ");
  s.statusRowsDrawn = true;
}

void RefreshSysopStatus(SysopSession& s) {
  if (!s.statusRowsDrawn) return;
  const std::string minutes = std::to_string(SysopMinutesLeft(s));
  if (minutes == s.minutesShown) return;
  // Four columns from where the figure starts: up to 9999 minutes, and the rest of the row untouched.
  WriteStatus(s, 24, kMinutesColumn, "    ");
  WriteStatus(s, 24, kMinutesColumn, minutes);
  s.minutesShown = minutes;
}

}  // namespace minutary
