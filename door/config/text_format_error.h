#pragma once
// A mistake in one of the readable text forms that the door-files tool turns into binary files.
#include <stdexcept>
#include <string>

namespace minutary {

class TextFormatError : public std::runtime_error {
 public:
  TextFormatError(int lineNumber, const std::string& message)
      : std::runtime_error(lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + message : message),
        lineNumber_(lineNumber) {}
  // The line of the text (from 1) where the mistake is; 0 when it concerns the whole text.
  int lineNumber() const { return lineNumber_; }

 private:
  int lineNumber_;
};

}  // namespace minutary
