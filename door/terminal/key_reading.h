#pragma once
// Keys as the input operations see them: the local keyboard with the sysop's keys taken out, and the
// comparison with the allowed keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "door/terminal/terminal.h"

namespace minutary {

struct LocalKeyRead {
  enum class Kind {
    kNone,      // no key was pressed
    kByte,      // a plain key: `byte`
    kTaken,     // an extended key that the sysop key hook took
    kExtended,  // an extended key nobody took: it matches no allowed key
  };
  Kind kind = Kind::kNone;
  uint8_t byte = 0;
};

// Reads one key from the local keyboard without waiting; an extended key is offered to the sysop side first.
LocalKeyRead ReadLocalKey(Terminal& t);

// True when the upper-case form of `key` occurs in the allowed keys ("~" included).
bool IsAllowedKey(const Terminal& t, char key);

}  // namespace minutary
