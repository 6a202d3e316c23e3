#include "door/features/gamble_house.h"

namespace minutary {

// Not built yet: back to the main menu.
Screen RunGambleHouse(Visit&) { return Screen::kMainMenu; }

}  // namespace minutary
