// The stdio line in a program of its own whose standard input and output are a pseudo-terminal that
// is also its controlling terminal, as when a host runs the door for a caller. The test program
// starts itself again as the stand-in door (chosen by an environment variable, before the tests run).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/serial/carrier_lost_event.h"
#include "common/serial/hangup_signals.h"
#include "common/serial/stdio_line.h"
#include "tests/serial/pty_pair.h"
#include "tests/support/pty_process.h"

namespace minutary {
namespace {

constexpr const char* kRoleVariable = "MINUTARY_LINE_STAND_IN";
constexpr const char* kReportVariable = "MINUTARY_LINE_REPORT";

void Report(const char* path, const std::string& text) {
  std::ofstream(path) << text;
}

// Echoes one copy of EveryByte() in raw mode, gives the terminal back, takes it again, and reports
// what it sees when the caller hangs up.
int EchoStandIn(const char* report) {
  IgnoreHangupSignals();
  StdioLine line;
  line.OpenPort(1, 0, 0, 0, 0, 0);
  line.SendString("READY>");
  const std::size_t expected = EveryByte().size();
  std::string got;
  while (got.size() < expected) {
    if (line.WaitForInput(-1, 20000) != WaitResult::kLineInput) return 3;
    while (got.size() < expected && line.CharWaiting()) got.push_back(static_cast<char>(line.ReadChar()));
  }
  line.SendString(got);
  line.ClosePort();
  if (write(STDOUT_FILENO, "CLOSED>", 7) != 7) return 4;
  char typed[16];
  if (read(STDIN_FILENO, typed, sizeof typed) <= 0) return 5;  // a cooked line, ended by the caller
  line.OpenPort(1, 0, 0, 0, 0, 0);
  line.SendString("AGAIN>");
  const WaitResult result = line.WaitForInput(-1, 20000);
  std::string text = result == WaitResult::kHangUp ? "hang-up" : "no hang-up";
  text += " carrier-lost=" + std::to_string(line.CarrierLost());
  try {
    line.SendString("after");
    text += " sent";
  } catch (const CarrierLostEvent&) {
    text += " event";
  }
  Report(report, text);
  return 0;
}

// Says goodbye, drops DTR, reports what the line says then, and waits for SIGTERM (which it holds
// back until the report is written).
int DtrStandIn(const char* report) {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, nullptr);
  IgnoreHangupSignals();
  StdioLine line;
  line.OpenPort(1, 0, 0, 0, 0, 0);
  line.SendString("BYE>");
  line.DtrControl(0);
  std::string text = "carrier-lost=" + std::to_string(line.CarrierLost());
  text += line.WaitForInput(-1, 20000) == WaitResult::kHangUp ? " hang-up" : " no hang-up";
  Report(report, text);
  timespec limit{20, 0};
  sigtimedwait(&term, nullptr, &limit);
  return 0;
}

int RunStandInIfAsked() {
  const char* role = std::getenv(kRoleVariable);
  const char* report = std::getenv(kReportVariable);
  if (role == nullptr || report == nullptr) return 0;
  std::exit(std::string(role) == "echo" ? EchoStandIn(report) : DtrStandIn(report));
}

[[maybe_unused]] const int kStandIn = RunStandInIfAsked();

class StdioLineProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("minutary-stand-in-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    report_ = (dir_ / "report").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  PtyProcessOptions StandIn(const std::string& role) {
    return PtyProcessOptions{.argv = {"/proc/self/exe"},
                             .environment = {{kRoleVariable, role}, {kReportVariable, report_}},
                             .stderrTo = PtyProcessOptions::Stderr::kPty};
  }
  std::string ReportText() {
    std::ifstream in(report_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string report_;
};

TEST_F(StdioLineProcess, ControllingTerminalCarriesRawBytesAndHangsUpAsCarrierLoss) {
  PtyProcess door(StandIn("echo"));
  PtyChannel& caller = door.line();
  ASSERT_TRUE(caller.WaitFor("READY>", 20000)) << caller.Received();
  termios settings{};
  ASSERT_EQ(tcgetattr(caller.masterFd(), &settings), 0);
  EXPECT_FALSE(settings.c_lflag & (ECHO | ICANON | ISIG));

  // Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-D, XON/XOFF, CR and DEL among them: none may signal, stop, end or
  // be turned into anything else.
  const std::string bytes = EveryByte();
  caller.Send(bytes);
  ASSERT_TRUE(caller.WaitFor("CLOSED>", 20000)) << caller.Received();
  EXPECT_EQ(caller.Received(), "READY>" + bytes + "CLOSED>") << "exactly these bytes, nothing added";

  ASSERT_EQ(tcgetattr(caller.masterFd(), &settings), 0);
  EXPECT_TRUE(settings.c_lflag & ECHO) << "the host's settings are back after ClosePort";
  EXPECT_TRUE(settings.c_lflag & ICANON);
  EXPECT_TRUE(settings.c_iflag & ICRNL);
  EXPECT_TRUE(settings.c_oflag & OPOST);

  caller.Send("R\r");
  ASSERT_TRUE(caller.WaitFor("AGAIN>", 20000)) << caller.Received();
  caller.Close();
  ExitStatus status = door.WaitForExit(20000);
  EXPECT_TRUE(status.exited && status.code == 0) << "SIGHUP must not end it: " << status.Describe();
  EXPECT_EQ(ReportText(), "hang-up carrier-lost=1 event");
}

TEST_F(StdioLineProcess, DroppingDtrHangsUpTheCallerWhileTheDoorRuns) {
  PtyProcess door(StandIn("dtr"));
  PtyChannel& caller = door.line();
  ASSERT_TRUE(caller.WaitFor("BYE>", 20000)) << caller.Received();
  caller.ReadFor(20000);
  EXPECT_TRUE(caller.atEnd()) << "standard input, output and error all let go of the terminal";
  EXPECT_TRUE(door.running()) << "the hang-up came from DtrControl, not from the end of the program";
  door.Signal(SIGTERM);
  ExitStatus status = door.WaitForExit(20000);
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(ReportText(), "carrier-lost=1 hang-up");
}

}  // namespace
}  // namespace minutary
