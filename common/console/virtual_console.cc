/*
 * Ties an in-memory key queue to an eventfd, so that code polling KeyboardFd sees input as it
 * would from a real keyboard. PushKey and ReadKey keep the two in step, and the row functions turn
 * screen cells back into bytes or UTF-8 text.
 */
#include "common/console/virtual_console.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/errors/failure.h"
#include "common/text/cp437.h"

namespace minutary {

VirtualConsole::VirtualConsole() : keyFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (keyFd_ < 0) ThrowFileFailure(errno, "eventfd");
}

VirtualConsole::~VirtualConsole() {
  close(keyFd_);
}

void VirtualConsole::PushKeys(std::string_view bytes) {
  for (char c : bytes) PushKey(ConsoleKey::Byte(static_cast<uint8_t>(c)));
}

void VirtualConsole::PushKey(ConsoleKey key) {
  if (key.IsNone()) return;
  // Only the first key into an empty queue signals: after three pushes the count is still 1.
  if (keys_.empty()) {
    const uint64_t one = 1;
    if (write(keyFd_, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
      ThrowFileFailure(errno, "eventfd");
  }
  keys_.push_back(key);
}

ConsoleKey VirtualConsole::ReadKey() {
  if (keys_.empty()) return ConsoleKey::None();
  ConsoleKey key = keys_.front();
  keys_.pop_front();
  if (keys_.empty()) {
    // Reading an eventfd resets its count to 0, so this waits until the last key is taken.
    uint64_t count = 0;
    if (read(keyFd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
      ThrowFileFailure(errno, "eventfd");
    }
  }
  return key;
}

std::string VirtualConsole::RowBytes(int row) const {
  std::string bytes;
  for (int column = 1; column <= kConsoleColumns; ++column) {
    bytes.push_back(static_cast<char>(screen_.At(row, column).character));
  }
  return bytes;
}

std::string VirtualConsole::RowText(int row) const {
  std::string bytes = RowBytes(row);
  for (char& c : bytes) {
    if (c == '\0') c = ' ';
  }
  // In a blank row nothing is found: npos + 1 wraps to 0 and the whole text is erased.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(bytes);
}

std::string VirtualConsole::ScreenText() const {
  std::string text;
  for (int row = 1; row <= kConsoleRows; ++row) text += RowText(row) + "\n";
  return text;
}

}  // namespace minutary
