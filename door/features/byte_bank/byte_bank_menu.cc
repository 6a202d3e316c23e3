/*
 * Draws the bank's menu and decides which keys it takes. ByteBankKeys makes the key string from
 * the configuration, and the same string is then given to DrawByteBankMenu, which picks the
 * graphic or the plain layout. Both layouts look for G in that string before showing the log-off
 * line, so the screen and the accepted keys agree.
 */
#include "door/features/byte_bank/byte_bank_menu.h"

#include <string_view>

#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// The inside of the banner; with a block at each end a banner row is 74 columns wide.
constexpr size_t kBannerWidth = 72;
const std::string kPillar(3, cp437::kFullBlock);

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

bool LogOffAllowed(const std::string& keys) {
  return keys.find('G') != std::string::npos;
}

// A row of pieces that alternate frame (yellow) and text (white), starting with a frame piece.
void PrintFramedRow(Visit& visit, std::initializer_list<std::string> pieces) {
  // Colour follows from position alone, so adding or dropping one piece swaps the colours of those
  // after it. A text that is not wanted must be replaced by blanks, not left out.
  bool frame = true;
  for (const std::string& piece : pieces) {
    PrintPiece(visit, piece, frame ? PrintYellow : PrintWhite);
    frame = !frame;
  }
  PrintLine(visit);
}

std::string BannerEdge(char glyph) {
  return cp437::kFullBlock + std::string(kBannerWidth, glyph) + cp437::kFullBlock;
}

void PrintPillars(Visit& visit, int rows) {
  // The gaps between the pillars are 18, 19 and 19 columns. In the rows with text, the text and
  // its blanks must fill the same gaps: "[D] Deposit Bytes" is 17 characters and takes one blank.
  const std::string pillars = kPillar + Blanks(18) + kPillar + Blanks(19) + kPillar + Blanks(19) + kPillar;
  for (int i = 0; i < rows; ++i) PrintFrameRow(visit, 6, pillars);
}

void PrintBannerText(Visit& visit, const std::string& text) {
  PrintFramedRow(visit, {Blanks(3) + cp437::kFullBlock, CentredIn(text, kBannerWidth),
                         std::string(1, cp437::kFullBlock)});
}

void DrawGraphicMenu(Visit& visit, const std::string& keys) {
  const std::string top = BannerEdge(cp437::kUpperHalfBlock);
  const std::string bottom = BannerEdge(cp437::kLowerHalfBlock);
  PrintFrameRow(visit, 3, top);
  PrintBannerText(visit, visit.config.Line(config_line::kBbsName) + " Byte/Download Bank");
  PrintFrameRow(visit, 3, bottom);
  PrintPillars(visit, 2);
  PrintFramedRow(visit, {Blanks(6) + kPillar, "[D] Deposit Bytes", " " + kPillar, " [H] <<< HELP >>> ",
                         " " + kPillar, "[W] Withdraw Bytes", " " + kPillar});
  PrintFramedRow(visit, {Blanks(6) + kPillar + Blanks(5), " or Downloads",
                         kPillar + Blanks(19) + kPillar + Blanks(6), " or downloads", kPillar});
  PrintPillars(visit, 2);
  // The 16 blanks are as long as the log-off text they stand in for, which keeps the pillars to
  // the right in line and the colours in turn.
  PrintFramedRow(visit, {Blanks(6) + kPillar, "[R]eturn to Main", Blanks(2) + kPillar,
                         LogOffAllowed(keys) ? " [G] Log off BBS" : Blanks(16), Blanks(3) + kPillar,
                         "  [Q]uit to BBS", Blanks(4) + kPillar});
  PrintFramedRow(visit, {Blanks(6) + kPillar + Blanks(13), " Menu",
                         kPillar + Blanks(19) + kPillar + Blanks(19) + kPillar});
  PrintPillars(visit, 4);
  PrintFrameRow(visit, 3, top);
  PrintBannerText(visit, "Your Banked Downloads:" + NumberText(visit.userRecord.bankedDownloads) +
                             "   Your Banked Kilobytes:" + NumberText(visit.userRecord.bankedKilobytes));
  PrintFrameRow(visit, 3, bottom);
}

void DrawPlainMenu(Visit& visit, const std::string& keys) {
  auto line = [&visit](std::string text) { PrintColouredLine(visit, std::move(text), PrintWhite); };
  line("");
  line("================================");
  line("         Time Banking");
  line("================================");
  line("(D)eposit downloads/bytes in Bank");
  line("(W)ithdraw downloads/bytes from Bank");
  line("           (H)elp");
  line("     (R)eturn to Main Menu");
  if (LogOffAllowed(keys)) line("      (G) Goodbye (Log Off)");
  line("       (Q}uit Back to BBS");
  line("==============================");
  line("Balance:" + NumberText(visit.userRecord.bankBalance) + "    Time Left:" + MinutesLeft(visit));
}

}  // namespace

std::string ByteBankKeys(const Visit& visit) {
  std::string keys = kByteBankKeys;
  // Anything but exactly "YES" switches log-off off. The key is overwritten, not removed, so the
  // others keep their places; the menu loop has no case for "~". Index 5 has to stay the place of
  // G in kByteBankKeys.
  if (visit.config.Line(config_line::kLogOffAllowed) != "YES") keys[5] = '~';
  return keys;
}

std::string CentredIn(const std::string& text, size_t width) {
  // Text wider than `width` gets no padding and is not cut, so a long board name widens its banner
  // row. Otherwise the odd column goes after the text: 21 characters in 72 leave 51, 25 before and
  // 26 after.
  const size_t room = text.size() < width ? width - text.size() : 0;
  const size_t before = room / 2;
  return std::string(before, cp437::kBlankGlyph) + text + std::string(room - before, cp437::kBlankGlyph);
}

void DrawByteBankMenu(Visit& visit, const std::string& keys) {
  if (visit.graphicMenus) {
    DrawGraphicMenu(visit, keys);
  } else {
    DrawPlainMenu(visit, keys);
  }
}

}  // namespace minutary
