/*
 * Sorts local keys into the kinds GetKey acts on and matches typed keys against the allowed ones.
 */
#include "door/terminal/key_reading.h"

#include "common/console/console.h"
#include "common/text/text_fields.h"

namespace minutary {

LocalKeyRead ReadLocalKey(Terminal& t) {
  const ConsoleKey key = t.console.ReadKey();
  switch (key.kind) {
    case ConsoleKey::Kind::kNone: return {};
    case ConsoleKey::Kind::kByte: return {LocalKeyRead::Kind::kByte, key.byte};
    case ConsoleKey::Kind::kExtended: break;
  }
  if (t.sysopSide != nullptr && t.sysopSide->TakeSysopKey(key)) return {LocalKeyRead::Kind::kTaken, 0};
  return {LocalKeyRead::Kind::kExtended, 0};
}

// An empty set matches nothing here, so GetKey tests for it first to let any key through.
bool IsAllowedKey(const Terminal& t, char key) {
  return t.allowedKeys.find(UpperAscii(key)) != std::string::npos;
}

}  // namespace minutary
