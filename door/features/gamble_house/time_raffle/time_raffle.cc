/*
 * Sells one-minute raffle tickets, draws them one after another and pays the pot to a winner.
 * RunTimeRaffle shows the pot, asks for a number of tickets, notes the time left and hands over to
 * DrawTickets, whose PlayEnd decides what follows: the winner's screen, the way out of the door,
 * or the question about another play. The pot lives in the master file and is shared with other
 * nodes, so the amount on the screen is a snapshot, while the draw works from the value read under
 * lock. RafflePaidOutPot serves both places, which keeps the rounding alike.
 */
#include "door/features/gamble_house/time_raffle/time_raffle.h"

#include <cmath>
#include <optional>
#include <string>

#include "common/text/numbers.h"
#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/features/gamble_house/gamble_common.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

constexpr const char* kRaffleRule = "========================================";
// The factor 0.01 as a single-precision number holds it.
constexpr double kHundredth = static_cast<double>(0.01f);

double Percentage(const Visit& visit) {
  return ParseNumber(visit.config.Line(config_line::kRafflePercentage));
}

void ShowRaffleScreen(Visit& visit, double storedPot) {
  NewScreen(visit);
  visit.outputState = OutputState::kPrompt;
  PrintColouredLine(visit, kRaffleRule, PrintYellow);
  PrintColouredLine(visit, "Welcome to Minutary's Time Raffle!!", PrintRed);
  PrintPiece(visit, "Sysop will keep ", PrintRed);
  PrintPiece(visit, visit.config.Line(config_line::kRafflePercentage), PrintYellow);
  PrintColouredLine(visit, " % of the time gambled", PrintRed);
  PrintPiece(visit, "There is currently", PrintRed);
  // The share the sysop keeps is already taken off here, so this is less than the stored pot
  // whenever the percentage takes away a minute or more.
  PrintPiece(visit, NumberText(static_cast<long long>(RafflePaidOutPot(Percentage(visit), storedPot))),
             PrintYellow);
  PrintColouredLine(visit, " minutes in the pot.", PrintRed);
  PrintColouredLine(visit, kRaffleRule, PrintYellow);
  PrintLine(visit);
  PrintPiece(visit, "You have ", PrintRed);
  PrintPiece(visit, MinutesLeft(visit), PrintYellow);
  PrintColouredLine(visit, " minutes left to gamble.", PrintRed);
  PrintPiece(visit, "Tickets cost one (", PrintRed);
  PrintPiece(visit, "1", PrintYellow);
  PrintColouredLine(visit, ") minute.", PrintRed);
}

// The number of tickets the caller asks for, confirmed when it is more than the minutes left.
double AskForTickets(Visit& visit) {
  for (;;) {
    PrintPiece(visit, "How many tickets do you want? > ", PrintRed);
    PrintPiece(visit, "", PrintYellow);
    const double tickets = ParseNumber(GetLine(visit));
    // A request for exactly the minutes left passes without a question. So does 0 or a negative
    // number, for which DrawTickets buys nothing and RunTimeRaffle goes on to ask about another
    // play.
    if (!(tickets > WholeMinutesLeft(visit))) return tickets;
    PrintColouredLine(visit, "If one of your tickets does not win, you will have no time left.", PrintWhite);
    PrintPiece(visit, "Do you still want to buy these tickets? (", PrintRed);
    PrintPiece(visit, "Y", PrintYellow);
    PrintPiece(visit, ")es or (", PrintRed);
    PrintPiece(visit, "N", PrintYellow);
    PrintPiece(visit, ")o  >>", PrintRed);
    visit.allowedKeys = "YN";
    if (GetKey(visit) == "Y") return tickets;
  }
}

// How a play ended.
struct PlayEnd {
  int ticketsUsed = 0;
  // Empty means no win. A winning ticket can still pay 0 minutes, for instance when the sysop
  // keeps 100 per cent, so test for presence and not for an amount above zero.
  std::optional<double> won;  // the paid-out pot, when a ticket won
  bool outOfTime = false;
};

// Buys and draws the tickets of one play. Each ticket's purchase and draw (and, on a win, the
// payout and the pot's new start) is one step under the locks of the pot and the raffle's totals,
// and every ticket is in the file as soon as it is paid: two nodes never lose each other's tickets
// or pay out one pot twice, and a caller who hangs up in the middle of a play has every ticket
// bought counted. Nothing is sent to the caller while the locks are held, so a caller who stops
// reading cannot hold up the master record for every other node.
PlayEnd DrawTickets(Visit& visit, double tickets) {
  MasterFile& master = GambleMasterFile(visit);
  const double odds = ParseNumber(visit.config.Line(config_line::kRaffleOdds));
  PlayEnd end;
  // A fraction buys no extra ticket: 2.5 runs for 1 and 2. A request beyond the caller's minutes,
  // once confirmed, is cut short by the time check at the end of the loop.
  for (int i = 1; i <= tickets; ++i) {
    // Declared outside the locked block because the loser's line prints it after the locks are
    // gone.
    double paidOut = 0;
    {
      // The pot is locked before the totals. Code that needs both must keep this order, or two
      // nodes could wait for each other. The four items are the pot and the winner's name,
      // winnings and date.
      HeldMasterItems pot = master.LockMasterItems(kMasterRafflePot, 4);
      HeldMasterItems totals = master.LockMasterItems(kMasterRaffleSpent, 2);
      // The ticket's own minute is in the pot before the payout is worked out. With 100 stored and
      // 20 per cent kept, the ticket makes it 101, and 80 x 101 x 0.01 + 0.5 rounds down to 81.
      const double storedPot = ParseNumber(pot.AddToMasterItem(kMasterRafflePot, 1, visit.masterItems));
      totals.AddToMasterItem(kMasterRaffleSpent, 1, visit.masterItems);
      paidOut = RafflePaidOutPot(Percentage(visit), storedPot);
      const bool wins = RaffleTicketWins(odds, visit.random.Next());
      // Taken before the result is looked at, so a winning ticket costs its minute too: a payout
      // of 81 leaves the caller 80 better off for that ticket.
      AdjustTimeLeft(visit, -1);
      end.ticketsUsed = i;
      if (wins) {
        end.won = paidOut;
        AdjustTimeLeft(visit, ToInt16(paidOut));
        totals.AddToMasterItem(kMasterRaffleWon, paidOut, visit.masterItems);
        // The pot restarts at the configured amount under the same lock that covered the payout,
        // so the next ticket on any node finds the new pot.
        pot.WriteMasterItem(kMasterRafflePot, visit.config.Line(config_line::kRaffleStartingPot),
                            visit.masterItems);
        pot.WriteMasterItem(kMasterRaffleWinner, WinnerName(visit), visit.masterItems);
        pot.WriteMasterItem(kMasterRaffleWinnings, NumberText(static_cast<long long>(paidOut)),
                            visit.masterItems);
        pot.WriteMasterItem(kMasterRaffleDate, visit.clock.DateText(), visit.masterItems);
        return end;
      }
    }
    visit.outputState = OutputState::kPrompt;
    std::string potText = NumberText(static_cast<long long>(paidOut));
    PrintPiece(visit,
               "\xB0\xB1\xB2\xB1\xB0 Ticket #" + FixedText(NumberText(i), 4) +
                   " is a loser! \xB0\xB1\xB2\xB1\xB0 Pot =" + FixedText(potText, 5) + "\xB0\xB1\xB2\xB1\xB0",
               PrintWhite);
    PrintLine(visit);
    // Reached by losing tickets only. A caller who wins with the last minute has left the function
    // above and keeps playing time.
    if (WholeMinutesLeft(visit) <= 0) {
      end.outOfTime = true;
      return end;
    }
  }
  return end;
}

// Expects the time left from before the first ticket, so that the figures add up: 30 minutes, less
// 3 tickets used, plus 81 won, make 108.
void ShowWin(Visit& visit, const std::string& oldTimeLeft, double won, int ticketsUsed) {
  NewScreen(visit);
  const std::string wonText = NumberText(static_cast<long long>(won));
  if (visit.graphicMenus) {
    visit.outputState = OutputState::kPrompt;
    PrintColouredLine(visit, std::string(31, ' ') + "You Are A Winner!!!", PrintRed);
    PrintColouredLine(visit, std::string(31, ' ') + std::string(19, '\xDC'), PrintYellow);
    PrintLine(visit);
    PrintLine(visit);
    PrintLine(visit);
    PrintPiece(visit, std::string(21, ' ') + "Your Old Time Left", PrintRed);
    PrintColouredLine(visit, oldTimeLeft, PrintYellow);
    PrintPiece(visit, std::string(27, ' ') + "You Just Won", PrintRed);
    PrintColouredLine(visit, wonText, PrintYellow);
    PrintPiece(visit, std::string(27, ' ') + "Tickets Used", PrintRed);
    PrintPiece(visit, NumberText(ticketsUsed), PrintYellow);
    PrintColouredLine(visit, " (Subtracted From Winnings)", PrintRed);
    PrintColouredLine(visit, std::string(38, ' ') + std::string(6, '\xCD'), PrintRed);
    PrintPiece(visit, std::string(30, ' ') + "Time Left", PrintRed);
    PrintColouredLine(visit, MinutesLeft(visit), PrintWhite);
  } else {
    PrintTextLine(visit, "******** YOU WIN! ********");
    PrintTextLine(visit, "==========================");
    PrintTextLine(visit, "You Just Won:" + wonText + " minutes.");
    PrintTextLine(visit, "==========================");
    PrintTextLine(visit, "Time Left: " + MinutesLeft(visit) + " minutes");
  }
  AppendVisitLog(visit, VisitLogLead(visit) + " won" + wonText + " minutes in Time Raffle.");
  PrintLine(visit);
  PrintLine(visit);
  PrintLine(visit);
  if (visit.graphicMenus) PrintPiece(visit, std::string(27, ' '), PrintWhite);
  PressAnyKey(visit);
}

}  // namespace

// With 10 per cent kept and 100 in the pot this is 90 x 100 x 0.01 + 0.5, rounded down to 90.
double RafflePaidOutPot(double percentage, double pot) {
  return std::floor((100 - percentage) * pot * kHundredth + 0.5);
}

// The product must lie from 1.5 up to but not including 2.5. At odds of 99 that means rnd from
// 0.015 to 0.025, one chance in 100. At odds of 1 only rnd from 0.75 up wins.
bool RaffleTicketWins(double odds, double rnd) {
  return std::floor(rnd * (odds + 1) + 0.5) == 2;
}

void RunTimeRaffle(Visit& visit) {
  for (;;) {
    const double storedPot = ParseNumber(GambleMasterFile(visit).ReadMasterItem(kMasterRafflePot));
    ShowRaffleScreen(visit, storedPot);
    const double tickets = AskForTickets(visit);

    // Must be read before DrawTickets, which changes the time with each ticket.
    const std::string oldTimeLeft = MinutesLeft(visit);
    PrintLine(visit);
    const PlayEnd end = DrawTickets(visit, tickets);
    // A win goes back to the gamble menu without the question about another play. The next round
    // of the loop would read the pot afresh.
    if (end.won) {
      ShowWin(visit, oldTimeLeft, *end.won, end.ticketsUsed);
      return;
    }
    if (end.outOfTime) {
      PrintColouredLine(visit, "I'm sorry, you are now out of time. Press any key to return to the BBS.",
                        PrintWhite);
      visit.allowedKeys.clear();
      GetKey(visit);
      ReturnToBbs(visit);
    }
    visit.outputState = OutputState::kPrompt;
    PrintPiece(visit, "Would you like to play again? ", PrintRed);
    PrintPiece(visit, "", PrintYellow);
    visit.allowedKeys = "YN";
    if (GetKey(visit) != "Y") return;
  }
}

}  // namespace minutary
