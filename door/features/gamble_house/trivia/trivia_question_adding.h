#pragma once
// Adding trivia questions: a caller proposes a question with five answers, reviews and edits it,
// and saves it to USERTRIV.DAT for the sysop.
#include "door/core/visit.h"

namespace minutary {

// The whole entry, from the offer to the save or the abandon; back to the gamble menu. Nothing is
// written unless the caller saves.
void AddTriviaQuestion(Visit& visit);

}  // namespace minutary
