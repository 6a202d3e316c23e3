// The seven colour printers: one local colour and one select-graphic-rendition sequence each.
#include <string>

#include "common/console/console.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

struct Colour {
  int foreground;
  int background;
  const char* sequence;  // sent to an ANSI caller ahead of the text
};

// Sets the colour on both sides and prints the message line without ending it. The local screen gets
// the text even when the caller stopped the output.
void PrintInColour(Terminal& t, const Colour& colour) {
  t.console.SetColour(colour.foreground, colour.background);
  std::string text = std::move(t.messageLine);
  t.messageLine.clear();
  const bool toCaller = t.outputState != OutputState::kStopped;
  std::string out;
  if (toCaller) {
    if (t.ansiFlag) out = colour.sequence;
    out += text;
  }
  if (t.localDisplayFlag) t.console.Write(text);
  SendToCaller(t, out);
}

}  // namespace

void PrintBlue(Terminal& t) {
  PrintInColour(t, {kLightBlue, kBlack, "\x1b[1;34;40m"});
}
void PrintYellowOnRed(Terminal& t) {
  PrintInColour(t, {kYellow, kRed, "\x1b[1;33;41m"});
}
void PrintGreen(Terminal& t) {
  PrintInColour(t, {kLightGreen, kBlack, "\x1b[1;32;40m"});
}
// 47, not 37, is what callers have always been sent: bold and a black background, the foreground kept.
void PrintGrey(Terminal& t) {
  PrintInColour(t, {kLightGrey, kBlack, "\x1b[1;47;40m"});
}
void PrintRed(Terminal& t) {
  PrintInColour(t, {kLightRed, kBlack, "\x1b[1;31;40m"});
}
void PrintWhite(Terminal& t) {
  PrintInColour(t, {kBrightWhite, kBlack, "\x1b[1;37;40m"});
}
void PrintYellow(Terminal& t) {
  PrintInColour(t, {kYellow, kBlack, "\x1b[1;33;40m"});
}

}  // namespace minutary
