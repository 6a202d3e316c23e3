#pragma once
// Runs a program on a new pseudo-terminal, as a BBS host would run the door for a caller, and lets a
// test play the caller: send bytes, read back everything the program wrote, wait for a given text,
// hang up, and collect the exit status. Nothing here waits without a time-out.
//
//   PtyProcess door({.argv = {MINUTARY_BIN_DIR "/minutary", "--line=stdio"},
//                    .environment = {{"WCNODEID", "1"}},
//                    .workingDirectory = nodeDir});
//   ASSERT_TRUE(door.line().WaitFor("<COMMANDS:", 5000)) << door.line().Received();
//   door.line().Send("Q");
//   ExitStatus status = door.WaitForExit(5000);
//   EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
//
// The pseudo-terminal starts with the system's default settings (echo, line editing, CR to LF on
// input), as a host's pseudo-terminal would; a program that wants raw bytes must set them itself.
// It is the program's controlling terminal, so closing the master sends it SIGHUP as well.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minutary {

// The test's side (the master) of one pseudo-terminal.
class PtyChannel {
 public:
  PtyChannel(int masterFd, std::string slavePath);
  ~PtyChannel();
  PtyChannel(PtyChannel&& other) noexcept;
  PtyChannel& operator=(PtyChannel&&) = delete;
  PtyChannel(const PtyChannel&) = delete;
  PtyChannel& operator=(const PtyChannel&) = delete;

  // Sends bytes as typed by the caller. Throws std::runtime_error when the program takes none of
  // them for 10 seconds, or the master is closed.
  void Send(std::string_view bytes);
  // Everything the program has written so far (what has arrived is read first, without waiting).
  const std::string& Received();
  // Waits until `text` has arrived after the cursor (the end of the last match; the start at first)
  // and moves the cursor past it. False when `timeoutMs` passes first or the program's side closes.
  bool WaitFor(std::string_view text, int timeoutMs);
  // What has arrived after the cursor; the cursor stays.
  std::string SinceCursor();
  // Moves the cursor to the end of what has arrived, so that the next WaitFor sees only newer bytes.
  void SkipReceived();
  // Reads what arrives during the next `timeoutMs` (until the program's side closes, if sooner).
  void ReadFor(int timeoutMs);
  // Reads what has arrived, waiting up to `timeoutMs` for the first byte; returns how many came.
  std::size_t Pump(int timeoutMs);
  // Sets the terminal's window size (the program gets SIGWINCH).
  void SetWindowSize(unsigned short rows, unsigned short columns);
  // Closes the master: the caller hangs up. Anything not yet read is read first.
  void Close();

  bool isOpen() const { return masterFd_ >= 0; }
  // True once the program's side has closed (every descriptor of the slave is closed).
  bool atEnd() const { return atEnd_; }
  int masterFd() const { return masterFd_; }
  // The slave's device path, /dev/pts/N.
  const std::string& slavePath() const { return slavePath_; }

 private:
  int masterFd_;
  std::string slavePath_;
  std::string received_;
  std::size_t cursor_ = 0;
  bool atEnd_ = false;
};

struct PtyProcessOptions {
  enum class Stderr {
    kPty,      // standard error goes to the pseudo-terminal too
    kFile,     // standard error goes to `stderrPath` (created or emptied)
    kInherit,  // standard error stays the test's own
  };

  // The program and its arguments; a program name without "/" is looked up in PATH.
  std::vector<std::string> argv{};
  // Variables set in the program's environment (the test's environment with these added or replaced).
  std::vector<std::pair<std::string, std::string>> environment{};
  // The program's working directory; empty: the test's.
  std::string workingDirectory{};
  Stderr stderrTo = Stderr::kPty;
  std::string stderrPath{};
  unsigned short rows = 25;
  unsigned short columns = 80;
  // More pseudo-terminals, one per name here: the program finds the slave's path in the environment
  // variable of that name, and the slave already open at descriptor 3, 4, ... in this order.
  std::vector<std::string> extraTerminals{};
};

struct ExitStatus {
  bool timedOut = false;  // the program had not ended in time and was killed
  bool exited = false;    // it ended by itself with `code`
  int code = -1;
  int signal = 0;  // it was ended by this signal
  // "exit 0", "signal 9", "timed out (killed)": for test messages.
  std::string Describe() const;
};

class PtyProcess {
 public:
  // Starts the program. Throws std::runtime_error when it cannot be started (exec fails, the working
  // directory is missing, no pseudo-terminal can be had).
  explicit PtyProcess(PtyProcessOptions options);
  // A program still running is killed (SIGKILL) and reaped.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // The program's standard input and output (and standard error, with Stderr::kPty).
  PtyChannel& line() { return channels_.front(); }
  // The extra pseudo-terminal of options.extraTerminals[index].
  PtyChannel& extra(std::size_t index) { return channels_.at(index + 1); }

  // Waits for the program to end, reading its output meanwhile so that it cannot block on a full
  // terminal. After `timeoutMs` it is killed (SIGKILL) and the status says timedOut.
  ExitStatus WaitForExit(int timeoutMs);
  // Sends `signal` to the program, if it is still running.
  void Signal(int signal);

  // Waits until the program sleeps (its state in /proc is S), and every program it started with it:
  // blocked in a wait of its own, such as a poll for the keys a prompt asks for. False when
  // `timeoutMs` passes first or the program ended.
  bool WaitUntilSleeping(int timeoutMs);

  pid_t pid() const { return pid_; }
  // True while the program has not ended (looks without waiting; an ended program is reaped).
  bool running();

 private:
  void Reap(int waitStatus);

  std::vector<PtyChannel> channels_;
  pid_t pid_ = -1;
  bool ended_ = false;
  ExitStatus status_;
};

}  // namespace minutary
