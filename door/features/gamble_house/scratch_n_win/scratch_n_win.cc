/*
 * Sells scratch tickets for minutes of the caller's time and shows what they win. RunScratchNWin
 * makes the offer once, then repeats a check of the caller's time and one ticket until either says
 * stop. Within a ticket the order matters: the covered card is drawn, a key is awaited, the number
 * is drawn and turned into a prize, the minutes and door-wide totals are settled, and then the
 * face is shown. The number, the prize table and the face are separate functions that keep no
 * state between tickets.
 */
#include "door/features/gamble_house/scratch_n_win/scratch_n_win.h"

#include <cmath>

#include "door/config/config_lines.h"
#include "door/core/visit_log.h"
#include "door/features/gamble_house/gamble_common.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// The widths nest: a face row is 17 characters plus 2 frame characters, and with two blanks on
// both sides that makes the 23 inside the ticket. The face starts in column 31, after 27 blanks,
// the ticket's frame and two more blanks.
constexpr size_t kTicketIndent = 27;
constexpr size_t kTicketInner = 23;
constexpr size_t kFaceInner = 17;
// One empty line and the six rows of DrawTicketHead come before the face, hence row 8. A row added
// to or taken from either must be matched here, or the face lands beside its area.
constexpr int kFirstFaceRowLocal = 8;   // the local window's row of face row 1
constexpr int kFirstFaceRowCaller = 9;  // the caller's: NewScreen's line end comes after the clear code
constexpr int kFaceColumn = 31;

// Adds no padding, so the text must already have the full inner width, 23 for the ticket or 17 for
// the face.
std::string Framed(std::string_view inside) {
  return std::string("\xBA") + std::string(inside) + "\xBA";
}

std::string FaceTop() {
  return DoubleFrameTop(kFaceInner);
}
std::string FaceBottom() {
  return DoubleFrameBottom(kFaceInner);
}

// The rows above the scratch area, the frame's top to its two empty rows.
void DrawTicketHead(Visit& visit) {
  PrintFrameRow(visit, kTicketIndent, DoubleFrameTop(kTicketInner));
  PrintFrameRow(visit, kTicketIndent, Framed("       SCRATCH         "));
  PrintFrameRow(visit, kTicketIndent, Framed("        - N -          "));
  PrintFrameRow(visit, kTicketIndent, Framed("         WIN           "));
  PrintFrameRow(visit, kTicketIndent, DoubleFrameEmptyRow(kTicketInner));
  PrintFrameRow(visit, kTicketIndent, DoubleFrameEmptyRow(kTicketInner));
}

void DrawUnscratchedTicket(Visit& visit) {
  NewScreen(visit);
  visit.outputState = OutputState::kPrompt;
  PrintLine(visit);
  DrawTicketHead(visit);
  std::array<std::string, kFaceRows> face;
  face[0] = FaceTop();
  for (int i = 1; i < kFaceRows - 1; ++i) face[static_cast<size_t>(i)] = DoubleFrameEmptyRow(kFaceInner);
  face[kFaceRows - 1] = FaceBottom();
  for (const std::string& row : face) {
    PrintPiece(visit, std::string(kTicketIndent, ' ') + "\xBA  ", PrintYellow);
    PrintPiece(visit, row, PrintYellowOnRed);
    PrintColouredLine(visit, "  \xBA", PrintYellow);
  }
  PrintFrameRow(visit, kTicketIndent, DoubleFrameBottom(kTicketInner));
  PrintLine(visit);
}

// The face over the scratch area: in place for callers (and a sysop) whose screens take cursor
// positions, on a fresh copy of the ticket for the others.
void ShowScratchedTicket(Visit& visit, const std::array<std::string, kFaceRows>& face) {
  if (visit.localModeFlag || visit.ansiFlag) {
    // Both screens are positioned for each row, the local one by MoveCursor and the caller's by an
    // escape sequence sent ahead of the text. For i = 2 these are local row 10 and caller row 11,
    // both in column 31.
    for (int i = 0; i < kFaceRows; ++i) {
      if (visit.localDisplayFlag) visit.console.MoveCursor(kFirstFaceRowLocal + i, kFaceColumn);
      visit.remotePrefix =
          "  \x1b[" + std::to_string(kFirstFaceRowCaller + i) + ";" + std::to_string(kFaceColumn) + "H";
      visit.messageLine = face[static_cast<size_t>(i)];
      PrintLine(visit);
    }
    // The cursor is now just under the face, on the ticket's bottom border. Two line ends take it
    // past the border, so that the next question does not overwrite it.
    PrintLine(visit);
    PrintLine(visit);
    return;
  }
  NewScreen(visit);
  visit.outputState = OutputState::kPrompt;
  DrawTicketHead(visit);
  for (const std::string& row : face) PrintFrameRow(visit, kTicketIndent, "\xBA  " + row + "  \xBA");
  PrintFrameRow(visit, kTicketIndent, DoubleFrameBottom(kTicketInner));
}

// The offer screen; true when the caller wants a ticket.
bool OfferTicket(Visit& visit) {
  NewScreen(visit);
  visit.outputState = OutputState::kPrompt;
  PrintColouredLine(visit, "                              Scratch <N> Win", PrintWhite);
  PrintLine(visit);
  PrintLine(visit);
  PrintColouredLine(visit, "                        Tickets Cost 5 minutes Each", PrintBlue);
  PrintColouredLine(visit, "                        You  can win up to one hour", PrintBlue);
  PrintColouredLine(visit, "                      Would you like to buy a ticket?", PrintBlue);
  PrintLine(visit);
  PrintLine(visit);
  PrintPiece(visit, "                              < Y or N > ", PrintWhite);
  PrintPiece(visit, "", PrintBlue);
  visit.allowedKeys = "YN";
  return GetKey(visit) == "Y";
}

// True when the caller has the 5 minutes a ticket costs; otherwise says so.
bool CanPayForTicket(Visit& visit) {
  // Exactly 5 minutes is enough. A losing ticket then leaves 0, and the check before the next
  // ticket ends the game.
  if (WholeMinutesLeft(visit) >= kTicketCost) return true;
  PrintColouredLine(visit, "Tickets Cost 5 Minutes a piece.", PrintWhite);
  PrintTextLine(visit, "You only have " + MinutesLeft(visit) + " minutes.");
  PrintTextLine(visit, "Please Try Later....");
  PressAnyKey(visit);
  return false;
}

// Records the ticket door-wide and settles it with the caller: the cost is taken only now, after
// the draw, so that a caller who hangs up before scratching pays nothing.
void SettleTicket(Visit& visit, int prize) {
  MasterFile& master = GambleMasterFile(visit);
  {
    // The block ends this hold on the totals before the winner's items are locked, so the two are
    // not held together.
    HeldMasterItems totals = master.LockMasterItems(kMasterScratchTickets, 2);
    totals.AddToMasterItem(kMasterScratchTickets, 1, visit.masterItems);
    totals.AddToMasterItem(kMasterScratchWon, prize, visit.masterItems);
  }
  if (prize == kScratchGrandPrize) {
    AppendVisitLog(visit, VisitLogLead(visit) + " won 60 minutes in Scratch-N-Win.");
    // Name and date are written under one lock, so that two nodes winning together cannot leave
    // one caller's name with the other's date.
    HeldMasterItems winner = master.LockMasterItems(kMasterScratchWinner, 2);
    winner.WriteMasterItem(kMasterScratchWinner, WinnerName(visit), visit.masterItems);
    winner.WriteMasterItem(kMasterScratchDate, visit.clock.DateText(), visit.masterItems);
  }
  // Cost and prize go in as one change: a prize of 0 gives -5, a prize of 5 gives 0 and the grand
  // prize gives +55.
  AdjustTimeLeft(visit, static_cast<int16_t>(prize - kTicketCost));
}

// One ticket, from the fresh card to the question about another; true when the caller wants one.
bool PlayTicket(Visit& visit) {
  DrawUnscratchedTicket(visit);
  visit.noNewlineFlag = true;
  visit.allowedKeys.clear();
  PrintPiece(visit, "                        Press [Any Key] to Scratch Ticket", PrintWhite);
  GetKey(visit);

  const int prize =
      ScratchPrize(DrawTicketNumber(visit.random, visit.config.Line(config_line::kScratchDifficulty)));
  SettleTicket(visit, prize);
  PrintPiece(visit, "", PrintYellow);
  ShowScratchedTicket(visit, TicketFace(prize));

  PrintPiece(visit,
             "              Time Left:" + MinutesLeft(visit) + " Do you wish to purchase another ticket?",
             PrintWhite);
  visit.noNewlineFlag = true;
  visit.allowedKeys = "YN";
  return GetKey(visit) == "Y";
}

}  // namespace

// The prize bands end at 86, so a wider range makes winning rarer. A random number of 0.4 gives 64
// on "EASY", which pays 60 minutes, but 106 on "HARD", which pays nothing.
int DrawTicketNumber(Random& random, std::string_view difficulty) {
  auto draw = [&random](double range) { return static_cast<int>(std::floor(random.Next() * range + 0.5)); };
  int drawn = 0;
  if (difficulty == "EASY")
    drawn = draw(160);
  else if (difficulty == "MEDIUM")
    drawn = draw(200);
  else if (difficulty == "HARD")
    drawn = draw(265);
  // An unknown difficulty also arrives here with 0 and so plays with the range of "MEDIUM". A
  // second 0 falls in the first prize band and pays 5.
  if (drawn == 0) drawn = draw(200);
  return drawn;
}

int ScratchPrize(int drawn) {
  struct Band {
    int low, high, prize;
  };
  // Both ends of a band belong to it. Numbers in the gaps, such as 52, 53 and 80, and those above
  // 86 match no band and pay nothing.
  static constexpr Band kBands[] = {{0, 51, 5}, {54, 59, 10}, {63, 64, 60}, {67, 79, 15}, {81, 86, 30}};
  for (const Band& band : kBands)
    if (drawn >= band.low && drawn <= band.high) return band.prize;
  return 0;
}

std::array<std::string, kFaceRows> TicketFace(int prize) {
  if (prize == 0)
    return {FaceTop(),
            Framed("      SORRY!     "),
            Framed(" THIS TICKET WAS "),
            Framed("  NOT A WINNER   "),
            Framed("PLEASE TRY AGAIN!"),
            DoubleFrameEmptyRow(kFaceInner),
            FaceBottom()};
  const std::string amount = std::to_string(prize);
  // The one-digit prize gets one more blank behind it, so that both forms fill the 17 characters
  // Framed needs here.
  const std::string prizeRow =
      amount.size() == 1 ? "   " + amount + "  MINUTES    " : "   " + amount + "  MINUTES   ";
  return {FaceTop(),
          Framed(" CONGRATULATIONS "),
          Framed("  YOU JUST WON!  "),
          Framed("  YOUR PRIZE IS  "),
          Framed(prizeRow),
          DoubleFrameEmptyRow(kFaceInner),
          FaceBottom()};
}

void RunScratchNWin(Visit& visit) {
  if (!OfferTicket(visit)) return;
  // The time is checked before every ticket, also after a "Y" to another one, and PlayTicket does
  // not run when the check fails.
  while (CanPayForTicket(visit) && PlayTicket(visit)) {
  }
}

}  // namespace minutary
