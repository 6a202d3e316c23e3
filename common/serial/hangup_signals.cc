#include "common/serial/hangup_signals.h"

#include <signal.h>

namespace minutary {

void IgnoreHangupSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGHUP, &ignore, nullptr);
}

}  // namespace minutary
