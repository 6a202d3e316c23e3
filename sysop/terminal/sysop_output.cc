/*
 * Writes text to the local screen at once and gathers the caller's copy in pendingCallerBytes,
 * which leaves in large writes. The printers empty the message line and hand its text to
 * SysopPrintOut, which builds the local and the remote form; SysopSend then adapts form feeds to
 * the caller's terminal, and SysopFlush passes the bytes on. The status rows go to the local
 * console alone, and the figure last shown is kept so that a refresh writes on a change only.
 */
#include "sysop/terminal/sysop_output.h"

#include <algorithm>
#include <string>

#include "common/console/console.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/output.h"
#include "sysop/terminal/sysop_time.h"

namespace minutary {
namespace {

constexpr int kStatusWidth = 79;
// The figure has columns 76 to 79, the last four of the status width.
constexpr int kMinutesColumn = 76;
constexpr size_t kSendGatherBytes = 16384;

// The local screen was cleared for the form feed that clears the caller's; the byte itself would
// show there as a glyph.
std::string LocalText(const std::string& text) {
  std::string local = text;
  std::erase(local, '\f');
  return local;
}

// Prints the message line as one piece and empties it.
void PrintMessageLine(SysopSession& s, std::optional<SysopColour> colour, bool endsLine) {
  const SysopPiece piece{colour, std::move(s.messageLine)};
  // A moved-from string has no specified content, so it is cleared explicitly.
  s.messageLine.clear();
  SysopPrintOut(s, std::span<const SysopPiece>(&piece, 1), endsLine);
}

void WriteStatus(SysopSession& s, int row, int column, const std::string& text) {
  s.console.WriteAt(row, column, text, kBlue, kBrightWhite);
}

}  // namespace

void SysopPrintOut(SysopSession& s, std::span<const SysopPiece> pieces, bool endsLine) {
  std::string remote;
  // Text printed without a line end leaves the prefix waiting for the next call that ends a line.
  if (endsLine) {
    remote = std::move(s.remotePrefix);
    s.remotePrefix.clear();
  }
  for (const SysopPiece& piece : pieces) {
    if (piece.colour) s.console.SetColour(SysopForeground(*piece.colour), kBlack);
    if (piece.text.find('\f') == std::string::npos) {
      s.console.Write(piece.text);
    } else {
      s.console.Write(LocalText(piece.text));
    }
    if (piece.colour) remote += s.ColourCode(*piece.colour);
    remote += piece.text;
  }
  if (endsLine) {
    if (!s.noNewlineFlag) {
      s.console.EndLine();
      remote += "\r\n";
    }
    s.noNewlineFlag = false;
  }
  // A local run drops the remote bytes here, after the prefix and the flag have been used up, so
  // the session's state moves on alike in both kinds of run.
  if (!s.localModeFlag) SysopSend(s, remote);
}

void SysopPrintLine(SysopSession& s) {
  PrintMessageLine(s, std::nullopt, true);
}

void SysopPrintTextLine(SysopSession& s, std::string_view text) {
  s.messageLine = text;
  SysopPrintLine(s);
}

void SysopSend(SysopSession& s, std::string_view bytes) {
  if (s.AnsiCaller()) {
    // The form feed that clears a plain terminal is the door's clear and home for an ANSI one,
    // which would otherwise keep the old screen above the new.
    for (char c : bytes) {
      if (c == '\f')
        s.pendingCallerBytes += kAnsiClearScreen;
      else
        s.pendingCallerBytes += c;
    }
  } else {
    s.pendingCallerBytes += bytes;
  }
  // The size is checked after the whole text is added, so a write can exceed the limit: 16000
  // bytes waiting and 500 more go out as 16500.
  if (s.pendingCallerBytes.size() >= kSendGatherBytes) SysopFlush(s);
}

void SysopFlush(SysopSession& s) {
  if (s.pendingCallerBytes.empty()) return;
  // The buffer is emptied before the send, so that a throw from SendToCaller does not leave the
  // same bytes waiting for a later flush.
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
  PrintMessageLine(s, SysopColour::kBlue, false);
}
void SysopPrintGreen(SysopSession& s) {
  PrintMessageLine(s, SysopColour::kGreen, false);
}
void SysopPrintRed(SysopSession& s) {
  PrintMessageLine(s, SysopColour::kRed, false);
}
void SysopPrintYellow(SysopSession& s) {
  PrintMessageLine(s, SysopColour::kYellow, false);
}
void SysopPrintWhite(SysopSession& s) {
  PrintMessageLine(s, SysopColour::kWhite, false);
}

void SysopNewScreen(SysopSession& s) {
  s.console.ClearScreen();
  // The prefix puts the caller's clear ahead of whatever the message line still holds.
  s.remotePrefix = "\f";
  SysopPrintLine(s);
  DrawSysopStatusRows(s);
  // The message line is empty by now, so this call just sets yellow on both sides.
  SysopPrintYellow(s);
  SysopPrintLine(s);
  // The line ends above moved the local cursor as well; the window starts again from its top.
  s.console.MoveCursor(kWindowTop, 1);
}

void DrawSysopStatusRows(SysopSession& s) {
  WriteStatus(s, 24, 1, std::string(kStatusWidth, ' '));
  WriteStatus(s, 24, 2, s.callerName);
  const std::string title = s.Title();
  // A title of 19 characters starts at column (79 - 19) / 2 = 30; after a name of 35 it starts at
  // 2 + 35 = 37 instead, so that it does not cover the name.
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
  // Before the rows are drawn there is no figure to replace, and a bare number would land on the
  // screen.
  if (!s.statusRowsDrawn) return;
  const std::string minutes = std::to_string(SysopMinutesLeft(s));
  if (minutes == s.minutesShown) return;
  // Four columns from where the figure starts: up to 9999 minutes, and the rest of the row untouched.
  WriteStatus(s, 24, kMinutesColumn, "    ");
  WriteStatus(s, 24, kMinutesColumn, minutes);
  s.minutesShown = minutes;
}

}  // namespace minutary
