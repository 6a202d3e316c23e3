#include "door/features/time_transfer.h"

namespace minutary {

// Not built yet: back to the main menu.
Screen RunTimeTransfer(Visit&) { return Screen::kMainMenu; }

}  // namespace minutary
