/*
 * Builds the statistics screen as one string and writes it over the old bulletin. BulletinText
 * first turns the stored items into figures and winner texts, then lays out 20 inner rows that
 * bring their own borders, and last puts an outer edge and one letter of a vertical title before
 * each of them. The rows line up only because their pieces add up to a fixed width, so a changed
 * heading or number width needs its blanks changed too.
 */
#include "door/features/bulletin/bulletin.h"

#include <cassert>
#include <cmath>

#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "common/text/cp437_glyphs.h"
#include "common/text/numbers.h"
#include "door/features/bulletin/number_picture.h"

namespace minutary {
namespace {

// The frame's glyphs as texts, for joining.
const std::string kHorizontal(1, cp437::kDoubleHorizontal), kVertical(1, cp437::kDoubleVertical),
    kTopLeft(1, cp437::kDoubleTopLeft), kTopRight(1, cp437::kDoubleTopRight),
    kBottomLeft(1, cp437::kDoubleBottomLeft), kBottomRight(1, cp437::kDoubleBottomRight),
    kTeeDown(1, cp437::kDoubleTeeDown), kTeeUp(1, cp437::kDoubleTeeUp), kTeeRight(1, cp437::kDoubleTeeRight),
    kTeeLeft(1, cp437::kDoubleTeeLeft), kThin(1, cp437::kSingleHorizontal);

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A negative count gives an empty text; cast to size_t unchecked, it would ask for a huge string.
std::string Blanks(int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), ' ');
}

// A winner text centred in 72 columns; one longer than that is cut to fit.
std::string Centred72(std::string text) {
  // Cutting first keeps both margins at 0 or more. An odd remainder goes to the right: 41
  // characters leave 31 columns, 15 before the text and 16 after.
  if (text.size() > 72) text.resize(72);
  int length = static_cast<int>(text.size());
  int left = (72 - length) / 2;
  return Blanks(left) + text + Blanks(72 - left - length);
}

// A number past the end of the list reads as empty, as an unset item does. The fallback is static
// because the function returns a reference, which must outlive the call.
const std::string& Item(const BulletinFigures& figures, size_t number) {
  static const std::string kEmpty;
  const auto& items = *figures.masterItems;
  return number < items.size() ? items[number] : kEmpty;
}

// "<name> won <amount> minutes on <date>." once the game has a winner (its `shownWhen` item is set).
std::string WinnerText(const BulletinFigures& f, size_t shownWhen, std::string won, const char* none) {
  // The caller has already joined `won` from the items, empty or not, so this test only picks
  // which text is shown.
  if (Item(f, shownWhen).empty()) return none;
  return won;
}

}  // namespace

std::string BulletinText(const BulletinFigures& f) {
  const std::string title = "MINUTARY STATISTICS ";
  const auto& config = *f.configLines;
  double pot = ParseNumber(Item(f, 1));
  double share = config.size() > 14 ? ParseNumber(config[14]) : 0;
  // The share is rounded down before it is taken off: a pot of 250 with a share of 15 percent
  // gives 37.5, so 37 comes off and 213 is shown.
  double potShown = pot - std::floor(pot * share / 100);
  double average = f.userCount != 0 ? f.totalBankBalance / f.userCount : 0;
  std::string name = f.callerNameField.substr(0, 25);
  name.resize(25, ' ');

  // The name is cut to 35 characters before joining. With the 18 fixed characters that leaves 19
  // of the 72 columns for amount and date, before Centred72 would cut the end of the sentence.
  std::string raffle =
      WinnerText(f, 2, Item(f, 2).substr(0, 35) + " won " + Item(f, 3) + " minutes on " + Item(f, 4) + ".",
                 "No one has won the Time Raffe Yet. Will you be the first??");
  std::string scratch = WinnerText(f, 6, Item(f, 5).substr(0, 35) + " won on " + Item(f, 6) + ".",
                                   "The 60 minute Scratch-N-Win prize is yours for the taking!!");
  std::string trivia =
      WinnerText(f, 9, Item(f, 7).substr(0, 35) + " won " + Item(f, 8) + " minutes on " + Item(f, 9) + ".",
                 "Are you smart enough to be the first Trivia Challenge Winner?");

  const std::string rule = kTeeRight + Repeat(kHorizontal, 74) + kTeeLeft;
  // Each row is a border, 74 columns and a border. The row of bank figures, for example, adds up
  // as 1+5+7+7+11+7+19+8+1+8 = 74. This holds while the numbers fit their pictures, since
  // FormatPicture returns a longer text for one that does not.
  std::vector<std::string> inner = {
      kVertical + Blanks(74) + kVertical,
      kVertical + " Total Time Bank Balance" + Blanks(7) + "Total Users" + Blanks(9) +
          "Avg. Time Bank Balance" + " " + kVertical,
      kVertical + " " + Repeat(kThin, 23) + Blanks(7) + Repeat(kThin, 11) + Blanks(9) + Repeat(kThin, 22) +
          " " + kVertical,
      kVertical + " " + Blanks(5) + FormatPicture(f.totalBankBalance, 7, 0) + Blanks(7) + Blanks(11) +
          FormatPicture(f.userCount, 7, 0) + Blanks(19) + FormatPicture(average, 8, 1) + " " + Blanks(8) +
          kVertical,
      rule,
      kVertical + " " + "Last User of Minutary" + Blanks(6) + "Time Raffle Pot" + Blanks(6) +
          "Number of Minutary Uses" + Blanks(1) + " " + kVertical,
      kVertical + " " + Repeat(kThin, 22) + Blanks(5) + Repeat(kThin, 15) + Blanks(6) + Repeat(kThin, 24) +
          " " + kVertical,
      kVertical + " " + name + " " + FormatPicture(potShown, 6, 0) + " mins" + Blanks(10) +
          FormatPicture(ParseNumber(Item(f, 10)), 16, 0) + Blanks(10) + kVertical,
      rule,
      kVertical + Blanks(24) + "Last Time Raffle Winner" + Blanks(27) + kVertical,
      kVertical + Blanks(23) + Repeat(kThin, 25) + Blanks(26) + kVertical,
      kVertical + " " + Centred72(raffle) + " " + kVertical,
      rule,
      kVertical + Blanks(12) + "Last Scratch and Win Grand Prize Winner (60 Minutes)" + Blanks(10) +
          kVertical,
      kVertical + Blanks(11) + Repeat(kThin, 54) + Blanks(9) + kVertical,
      kVertical + " " + Centred72(scratch) + " " + kVertical,
      rule,
      kVertical + Blanks(22) + "Last Trivia Challenge Winner" + Blanks(24) + kVertical,
      kVertical + Blanks(21) + Repeat(kThin, 30) + Blanks(23) + kVertical,
      kVertical + " " + Centred72(trivia) + " " + kVertical,
  };
  // The loop below takes title[row] for each row, so a row added or removed needs the title's
  // length changed with it, trailing blank included.
  assert(inner.size() == title.size());

  std::string text = "@CLS@@NOPAUSE@@1F@\r\n";
  // 78 columns, as in the rows below: the edge, the title letter and the 76 of an inner row. The
  // tee stands over the inner row's left border.
  text += kTopLeft + kHorizontal + kTeeDown + Repeat(kHorizontal, 74) + kTopRight + "\r\n";
  for (size_t row = 0; row < inner.size(); ++row) text += kVertical + title[row] + inner[row] + "\r\n";
  text += kBottomLeft + kHorizontal + kTeeUp + Repeat(kHorizontal, 74) + kBottomRight;
  return text;
}

// The bulletin is made again from the master file at every visit's end: a crash can cost no more
// than a stale bulletin until the next visit, so it is not synced.
void WriteBulletins(const std::string& path, const BulletinFigures& figures) {
  ReplaceFileUnsynced(path, BulletinText(figures), NormalizeSlashes(path));
}

}  // namespace minutary
