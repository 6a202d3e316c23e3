#pragma once
// A telnet client with its terminal, as scripted callers play them: it agrees to the door's options,
// names its terminal type when asked, and answers a cursor position request as a UTF-8 terminal
// (a character is one column), as a code page 437 terminal (a byte is one column), or not at all.
// Pure: it turns what the door sent into what the client sends back; a test moves the bytes.
//
//   TelnetTerminal terminal({.answers = TelnetTerminal::Answers::kCp437});
//   std::string replies = terminal.Take(bytesFromTheDoor);   // send these back to the door
//   terminal.screen();                                      // the door's data, telnet taken out
#include <string>
#include <string_view>

namespace minutary {

class TelnetTerminal {
 public:
  enum class Answers { kUtf8, kCp437, kNever };
  struct Options {
    Answers answers = Answers::kUtf8;
    std::string terminalType = "XTERM";
    bool telnet = true;  // false: a plain terminal on a pty, no telnet commands
  };

  explicit TelnetTerminal(Options options) : options_(std::move(options)) {}

  // Reads what the door sent; returns the client's answers.
  std::string Take(std::string_view fromDoor);

  // The door's data bytes (telnet commands taken out) received so far.
  const std::string& screen() const { return screen_; }
  // How many position requests have arrived.
  int requests() const { return requests_; }

 private:
  void Data(char byte, std::string& replies);

  Options options_;
  std::string screen_;
  std::string pending_;  // an unfinished telnet command
  int column_ = 1;       // where this terminal's cursor is
  int utf8Left_ = 0;     // continuation bytes still to come for the character being drawn
  int requests_ = 0;
};

}  // namespace minutary
