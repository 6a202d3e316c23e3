#include "door/core/menu_choice.h"

#include "common/text/text_fields.h"
#include "door/config/config_lines.h"
#include "door/terminal/input.h"
#include "door/terminal/key_reading.h"

namespace minutary {

std::string SwitchOffKey(std::string keys, size_t position) {
  if (position >= 1 && position <= keys.size()) keys[position - 1] = '~';
  return keys;
}

bool LogOffAllowed(const Visit& visit) {
  return visit.config.Line(config_line::kLogOffAllowed) == "YES";
}

char TakeMenuChoice(Visit& visit) {
  if (!visit.hotKey.empty()) {
    visit.answer = UpperAscii(visit.hotKey);
    visit.hotKey.clear();
  } else {
    PrintCommandPrompt(visit);
    GetKey(visit);
  }
  return visit.answer.size() == 1 ? visit.answer[0] : '\0';
}

}  // namespace minutary
