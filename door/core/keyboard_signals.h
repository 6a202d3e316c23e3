#pragma once
// While another program has the terminal (the sysop's shell, the sysop program), Ctrl-C and the quit
// key typed at the local keyboard are for it alone: the door ignores both until it has ended (as system()
// does), so that they cannot end the visit without saving it. The child takes the old dispositions
// back before its exec.
#include <signal.h>

namespace minutary {

class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~KeyboardSignalsIgnored() { Restore(); }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

  // Safe between fork and exec.
  void Restore() const {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

}  // namespace minutary
