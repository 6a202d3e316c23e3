#include "common/serial/hangup_signals.h"

#include <signal.h>

namespace minutary {

void IgnoreHangupSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGHUP, &ignore, nullptr);
  // A file grown past the size limit must fail its write (the error trap's disk-full report), not
  // kill the door with the caller's minutes unsaved.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace minutary
