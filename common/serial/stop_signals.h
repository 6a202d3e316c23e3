#pragma once
#include <signal.h>

#include <array>

// The host ending the program with SIGTERM (as a pty host does when its caller disconnects), or
// somebody pressing Ctrl-C or Ctrl-\ at it, must end the visit as a hang-up does: through the exit
// path, with the caller's record saved and the time handed back. While a StopSignals lives, those
// three signals only make its descriptor readable (a self-pipe), which the line's waits watch; a
// line given the descriptor reports the carrier as lost from then on.
//
//   StopSignals stop;                              // before anything else installs handlers
//   std::unique_ptr<Line> line = MakeLine(choice, ProcessEnvironment(), stop.fd());
namespace minutary {

class StopSignals {
 public:
  // Installs the handlers; the signals' earlier handlers come back when it goes. Only one may live
  // at a time (a signal handler has nowhere to look but one process-wide descriptor).
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once one of the signals has arrived, and for good; -1 when no pipe could be made.
  int fd() const { return readFd_; }
  // True once one of the signals has arrived.
  bool Requested() const;

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  std::array<struct sigaction, 3> earlier_{};
};

// True when `fd` (a StopSignals descriptor, or -1) says the program is to stop. Never blocks.
bool StopRequested(int fd);

}  // namespace minutary
