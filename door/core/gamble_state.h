#pragma once
// What the gambling house remembers for the rest of a visit.
namespace minutary {

struct GambleState {
  bool bannerShown = false;       // the welcome banner has been shown above the graphic gamble menu
  bool triviaIntroShown = false;  // the Trivia Challenge's rules have been shown
};

}  // namespace minutary
