#pragma once
// The caller's line on the program's own standard input and output, for hosts that connect the
// caller through a pseudo-terminal or a socket pair. A terminal is put in raw mode while the port is
// open and given its settings back when it closes. The far end hanging up (or the stream ending) is
// the carrier loss, whether or not the terminal is the program's controlling terminal.
#include <termios.h>

#include <optional>
#include <vector>

#include "common/serial/descriptor_line.h"

namespace minutary {

class StdioLine final : public DescriptorLine {
 public:
  // Reads `inFd` and writes `outFd` (they may be the same). ClosePort leaves them open; DtrControl(0)
  // ends the connection behind them and leaves /dev/null in their place (and in standard error's,
  // when that is the same terminal), so that the numbers stay taken.
  explicit StdioLine(int inFd = 0, int outFd = 1);
  ~StdioLine() override;

  bool NamesItsOwnDevice() const override { return true; }

 private:
  struct SavedMode {
    int fd;
    termios settings;
  };

  void Attach(int port, int handshake) override;
  void Detach() override;
  void DropDtr() override;
  void MakeRaw(int fd);
  void RestoreModes();

  int inFd_;
  int outFd_;
  std::vector<SavedMode> saved_;
  std::optional<int> savedOutFlags_;  // the output's file status flags, when Attach changed them
};

}  // namespace minutary
