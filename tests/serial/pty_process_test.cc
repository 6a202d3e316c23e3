// The pseudo-terminal harness that the whole-program tests are built on.
#include "tests/support/pty_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace minutary {
namespace {

// Runs short shell scripts and standard tools on a pseudo-terminal through PtyProcess and checks
// what comes back on its line, on an extra terminal or in a file. A typical test starts a program,
// waits for marker text before it types or changes something, then takes an ExitStatus. The
// fixture supplies an empty directory, removed again after the test. Waits of 20000 ms are upper
// limits that a passing test does not use up, while the waits of 50 and 100 ms are expected to run
// out.
class PtyProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("minutary-pty-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // The script's pwd -P prints a path with symbolic links resolved, so the expected text must be
    // resolved too. canonical fails on a missing path, which is why the directory is created
    // first.
    dir_ = std::filesystem::canonical(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
};

TEST_F(PtyProcessTest, ProgramGetsItsEnvironmentDirectoryWindowAndInput) {
  PtyProcess program({.argv = Shell("printf '[%s|%s]' \"$GREETING\" \"$(pwd -P)\"; stty size; "
                                    "IFS= read -r typed; printf 'got<%s>' \"$typed\"; stty size; exit 7"),
                      .environment = {{"GREETING", "hello"}},
                      .workingDirectory = dir_.string()});
  PtyChannel& line = program.line();
  ASSERT_TRUE(line.WaitFor("[hello|" + dir_.string() + "]", 20000)) << line.Received();
  ASSERT_TRUE(line.WaitFor("25 80", 20000)) << line.Received();
  // The size must change before the text is sent: the text releases the script's read, and the
  // second stty runs straight after it.
  line.SetWindowSize(40, 132);
  line.Send("abc\r");
  ASSERT_TRUE(line.WaitFor("got<abc>", 20000)) << line.Received();
  ASSERT_TRUE(line.WaitFor("40 132", 20000)) << line.Received();
  ExitStatus status = program.WaitForExit(20000);
  EXPECT_TRUE(status.exited) << status.Describe();
  EXPECT_EQ(status.code, 7);
}

TEST_F(PtyProcessTest, WaitForMovesPastEachMatchAndGivesUp) {
  PtyProcess program({.argv = Shell("printf 'one|one|'; sleep 30")});
  PtyChannel& line = program.line();
  EXPECT_TRUE(line.WaitFor("one", 20000));
  EXPECT_TRUE(line.WaitFor("one", 20000)) << "the second copy";
  // After the first match "|one|" is left, after the second just "|", so this search cannot
  // succeed. The failed wait leaves the cursor where it was, as the next check shows.
  EXPECT_FALSE(line.WaitFor("one", 50)) << "no third copy: the time-out ends the wait";
  EXPECT_EQ(line.SinceCursor(), "|");
  line.SkipReceived();
  EXPECT_EQ(line.SinceCursor(), "");
  EXPECT_EQ(line.Received(), "one|one|");
}

TEST_F(PtyProcessTest, WaitForEndsWhenTheProgramDoes) {
  PtyProcess program({.argv = Shell("printf done")});
  // A long time-out: the wait must end because the program's side closed, not because time passed.
  EXPECT_FALSE(program.line().WaitFor("never", 60000));
  EXPECT_TRUE(program.line().atEnd());
  EXPECT_EQ(program.line().Received(), "done");
  EXPECT_TRUE(program.WaitForExit(20000).exited);
}

TEST_F(PtyProcessTest, CallerHangingUpSendsTheProgramSighup) {
  PtyProcess program({.argv = {"cat"}});
  program.line().Send("x\r");
  ASSERT_TRUE(program.line().WaitFor("x", 20000));
  // Closing the caller's side makes the kernel send SIGHUP to the program on its controlling
  // terminal. cat does not catch it, so the status holds a signal and not an exit code.
  program.line().Close();
  ExitStatus status = program.WaitForExit(20000);
  EXPECT_FALSE(status.timedOut);
  EXPECT_EQ(status.signal, SIGHUP) << status.Describe();
  EXPECT_FALSE(program.running());
}

TEST_F(PtyProcessTest, ProgramStillRunningAtTheTimeOutIsKilled) {
  PtyProcess program({.argv = {"sleep", "30"}});
  ExitStatus status = program.WaitForExit(100);
  EXPECT_TRUE(status.timedOut) << status.Describe();
  EXPECT_FALSE(program.running());
}

TEST_F(PtyProcessTest, StandardErrorGoesWhereAsked) {
  const std::string script = "echo out; echo err >&2";
  {
    PtyProcess program({.argv = Shell(script), .stderrTo = PtyProcessOptions::Stderr::kPty});
    // No WaitFor comes first, so the check below relies on WaitForExit to collect the output as
    // well.
    program.WaitForExit(20000);
    // Terminal output processing turns each \n into \r\n. In the file case below, standard error
    // bypasses the terminal and keeps its plain \n.
    EXPECT_EQ(program.line().Received(), "out\r\nerr\r\n");
  }
  {
    const std::string errors = (dir_ / "errors.txt").string();
    PtyProcess program(
        {.argv = Shell(script), .stderrTo = PtyProcessOptions::Stderr::kFile, .stderrPath = errors});
    program.WaitForExit(20000);
    EXPECT_EQ(program.line().Received(), "out\r\n");
    EXPECT_EQ(ReadFile("errors.txt"), "err\n");
  }
}

TEST_F(PtyProcessTest, ExtraTerminalReachesTheProgramByPathAndDescriptor) {
  // The script reaches the extra terminal by the path in LOCAL_SCREEN and as descriptor 3. stty
  // reports on the terminal at its standard input, hence <&3 for the size.
  PtyProcess program(
      {.argv = Shell("echo screen >\"$LOCAL_SCREEN\"; echo three >&3; stty size <&3 >&3; echo line"),
       .rows = 25,
       .columns = 80,
       .extraTerminals = {"LOCAL_SCREEN"}});
  EXPECT_TRUE(program.line().WaitFor("line", 20000));
  ExitStatus status = program.WaitForExit(20000);
  EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
  EXPECT_EQ(program.extra(0).Received(), "screen\r\nthree\r\n25 80\r\n");
  EXPECT_EQ(program.line().Received(), "line\r\n") << "nothing meant for the extra terminal";
}

TEST_F(PtyProcessTest, ProgramThatCannotStartThrows) {
  EXPECT_THROW(PtyProcess({.argv = {"/nonexistent/minutary-program"}}), std::runtime_error);
  // The program exists here and the directory does not, so a failed change of directory must also
  // throw from the constructor.
  EXPECT_THROW(PtyProcess({.argv = {"true"}, .workingDirectory = (dir_ / "missing").string()}),
               std::runtime_error);
}

}  // namespace
}  // namespace minutary
