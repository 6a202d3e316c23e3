#include "door/features/byte_bank.h"

namespace minutary {

// Not built yet: back to the main menu.
Screen RunByteBank(Visit&) { return Screen::kMainMenu; }

}  // namespace minutary
