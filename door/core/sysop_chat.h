#pragma once
// F7: the sysop chats with the caller, each typist in a colour of its own, with word wrap.
#include "door/core/visit.h"

namespace minutary {

// Thrown when a chat has ended, whatever screen the caller was on: the main menu catches it and is
// drawn afresh. Deliberately not a std::exception, so that no handler for failures can take it.
struct BackToMainMenu {};

// Lines longer than this are wrapped at their last blank.
inline constexpr size_t kChatLineWidth = 77;

// The chat: until the sysop presses Escape, every character from either side goes to both; the time
// the chat lasted is given back to the caller. Ends by throwing BackToMainMenu; never returns.
[[noreturn]] void SysopChat(Visit& visit);

}  // namespace minutary
