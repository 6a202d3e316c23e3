#include "door/features/time_bank.h"

namespace minutary {

// Not built yet: back to the main menu.
Screen RunTimeBank(Visit&, Screen) { return Screen::kMainMenu; }

}  // namespace minutary
