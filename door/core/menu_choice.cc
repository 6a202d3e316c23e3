/*
 * Gives a menu one character to branch on, from a key typed ahead or else read at the prompt, and
 * blanks out menu keys by position.
 */
#include "door/core/menu_choice.h"

#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"

namespace minutary {

// Position 2 of "ABC" gives "A~C"; 0 or a position past the end changes nothing.
std::string SwitchOffKey(std::string keys, size_t position) {
  if (position >= 1 && position <= keys.size()) keys[position - 1] = '~';
  return keys;
}

bool LogOffAllowed(const Visit& visit) {
  return visit.config.Line(config_line::kLogOffAllowed) == "YES";
}

char TakeMenuChoice(Visit& visit) {
  std::string choice;
  if (!visit.hotKey.empty()) {
    choice = UpperAscii(visit.hotKey);
    visit.answer = choice;
    // Emptied so that one key typed ahead does not answer the next menu too.
    visit.hotKey.clear();
  } else {
    PrintCommandPrompt(visit);
    choice = GetKey(visit);
  }
  return choice.size() == 1 ? choice[0] : '\0';
}

}  // namespace minutary
