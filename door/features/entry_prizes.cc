#include "door/features/entry_prizes.h"

namespace minutary {

// No prizes are handed out yet: the prize file's hand-out comes with the entry prizes.
void EnterPrizes(Visit&) {}

// No birthday gift is given yet: it comes with the entry prizes.
void BirthdayGift(Visit&) {}

}  // namespace minutary
