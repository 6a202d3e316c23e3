#include "door/features/gamble_house/gamble_house.h"

#include "door/core/goodbye.h"
#include "door/core/menu_choice.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/return_to_bbs.h"
#include "door/features/gamble_house/gamble_menu.h"
#include "door/features/gamble_house/scratch_n_win/scratch_n_win.h"
#include "door/features/gamble_house/time_raffle/time_raffle.h"
#include "door/features/gamble_house/trivia/trivia_challenge.h"
#include "door/features/gamble_house/trivia/trivia_question_adding.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {}  // namespace

Screen RunGambleHouse(Visit& visit) {
  // Every game ends back here; only R, D and W lead out of the gambling house.
  for (;;) {
    PreMenuChecks(visit);
    const std::string keys = GambleMenuKeys(visit);
    // The menu's own keys are the allowed keys while it is drawn, so that a key typed ahead is
    // never one that is switched off.
    visit.allowedKeys = keys;
    DrawGambleMenu(visit, keys);
    visit.outputState = OutputState::kPrompt;
    visit.allowedKeys = keys;
    switch (TakeMenuChoice(visit)) {
      case '1':
        if (visit.graphicMenus) RunScratchNWin(visit);
        break;
      case '2': RunTriviaChallenge(visit); break;
      case '3': RunTimeRaffle(visit); break;
      case '4': AddTriviaQuestion(visit); break;
      case 'G':
        Goodbye(visit);
        NewScreen(visit);  // declined: a new screen and the menu again
        break;
      case 'H': ShowGambleHelp(visit); break;
      case 'R': return Screen::kMainMenu;
      case 'D': return Screen::kDeposit;
      case 'W': return Screen::kWithdrawal;
      case 'Q': ReturnToBbs(visit);
      default: break;  // Enter, or a switched-off position: the menu again
    }
  }
}

}  // namespace minutary
