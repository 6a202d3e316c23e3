#pragma once
// The key that erases the last typed character. Old terminals and Ctrl-H send BS (8); the
// terminals of today send DEL (127) for their Backspace key. Both erase, at every line prompt of
// both programs and in the sysop's chat.
namespace minutary {

inline constexpr int kBackspaceByte = 8;
inline constexpr int kDeleteByte = 127;

constexpr bool IsBackspaceKey(int byte) {
  return byte == kBackspaceByte || byte == kDeleteByte;
}

}  // namespace minutary
