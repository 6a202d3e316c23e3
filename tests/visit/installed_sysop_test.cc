// The sysop key S from an installed tree (`cmake --install` under a scratch prefix) and a door
// directory copied from its sample: the sysop program is found beside the door and served the
// visit's own drop file, line and character set, for a DOOR.SYS-only caller on a pty and a DOOR32.SYS
// caller on a real socket pair; without it the caller is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/installed_tree.h"
#include "tests/support/pty_process.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/telnet_terminal.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

using SteadyClock = std::chrono::steady_clock;

// True when `bytes` is well-formed UTF-8 throughout.
bool ValidUtf8(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text = ScratchDirectory::ReadFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The sample's DOOR.SYS with the sysop's level, so that S is on the caller's menu.
void GiveTheSysopsLevel(const std::string& doorSys) {
  std::vector<std::string> lines = Lines(doorSys);
  lines.at(14) = "90";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::ofstream(doorSys, std::ios::binary | std::ios::trunc) << text;
}

TEST(InstalledSysopProgram, DoorSysOnlyVisitRunsItAndTheTimeReachesTheDropFile) {
  InstalledTree tree;
  ASSERT_TRUE(tree.ok()) << tree.output();
  const std::string door = tree.CopySampleDoor();
  GiveTheSysopsLevel(door + "/WCWORK/NODE1/DOOR.SYS");
  PtyProcessOptions options;
  options.argv = {tree.Path("bin/minutary"), "--line=stdio", "--console=none", "--charset=utf8",
                  "--dropfile=WCWORK/NODE1/DOOR.SYS"};
  options.workingDirectory = door;
  options.environment = {{"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}};
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = tree.scratch().File("door-stderr.txt");
  PtyProcess visit(options);
  LineScript script(visit, door, options.stderrPath);
  ASSERT_TRUE(script.ReachMainMenu().Press("S").Expect("One Moment Please...."));
  const size_t sysopStart = visit.line().Received().size();
  ASSERT_TRUE(script.Expect(" Your Selection >> ")
                  .Press("3")
                  .Expect("???? >>> ")
                  .TypeLine("100")
                  .Expect(" Your Selection >> ")
                  .Press("R")
                  .Expect("<COMMANDS:"));
  const std::string sysop = visit.line().Received().substr(sysopStart);
  EXPECT_TRUE(ValidUtf8(sysop)) << sysop;
  EXPECT_NE(sysop.find("\x1b[2J\x1b[H"), std::string::npos) << "cleared as the door clears: " << sysop;
  EXPECT_EQ(sysop.find('\f'), std::string::npos) << sysop;
  EXPECT_NE(sysop.find("╔═"), std::string::npos) << "the menu's frame in UTF-8: " << sysop;
  ASSERT_TRUE(script.Press("Q").EndsCleanly());
  EXPECT_EQ(Lines(door + "/WCWORK/NODE1/DOOR.SYS").at(18), "100");
}

// The caller's end of a socket the door inherited, with a telnet client and a UTF-8 terminal.
class SocketCaller {
 public:
  explicit SocketCaller(int fd) : fd_(fd), terminal_({.answers = TelnetTerminal::Answers::kUtf8}) {}
  bool WaitFor(std::string_view text) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kDoorPatienceMs);
    for (;;) {
      const size_t at = terminal_.screen().find(text, cursor_);
      if (at != std::string::npos) {
        cursor_ = at + text.size();
        return true;
      }
      if (SteadyClock::now() >= deadline || !Pump(100)) return false;
    }
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  bool EndsWith(std::string_view text) { return terminal_.screen().ends_with(text); }
  void PumpFor(int ms, std::string_view until) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (!EndsWith(until) && SteadyClock::now() < end && Pump(50)) {
    }
  }
  const std::string& screen() const { return terminal_.screen(); }
  std::string SinceCursor() const { return terminal_.screen().substr(cursor_); }

 private:
  // Reads what arrives within `ms` and answers it; false once the door's end is closed.
  bool Pump(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    const std::string replies = terminal_.Take(std::string_view(buffer, static_cast<size_t>(n)));
    if (!replies.empty()) Send(replies);
    return true;
  }

  int fd_;
  TelnetTerminal terminal_;
  size_t cursor_ = 0;
};

// The sysop program's Change Your Time Left on the socket, typed until its echo comes (it discards
// what arrives before its line input starts, and the door's sleep does not show on a socket).
bool SetTimeLeftInTheSysopProgram(SocketCaller& caller, const std::string& minutes) {
  if (!caller.WaitFor(" Your Selection >> ")) return false;
  caller.Send("3");
  if (!caller.WaitFor("???? >>> ")) return false;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kDoorPatienceMs);
  while (!caller.EndsWith(minutes)) {
    if (SteadyClock::now() >= deadline) return false;
    caller.Send(minutes);
    caller.PumpFor(1000, minutes);
  }
  caller.Send("\r");
  return caller.WaitFor(" Your Selection >> ");
}

TEST(InstalledSysopProgram, Door32SysSocketVisitRunsItOnTheCallersSocket) {
  InstalledTree tree;
  ASSERT_TRUE(tree.ok()) << tree.output();
  const std::string door = tree.CopySampleDoor();
  std::filesystem::create_directories(door + "/node3");
  const std::string door32 = door + "/node3/DOOR32.SYS";
  std::ofstream(door32, std::ios::binary)
      << "2\r\n3\r\n38400\r\ntest host\r\n1\r\nMARY PORTER\r\nMARY\r\n90\r\n45\r\n1\r\n3\r\n";
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  const std::string program = tree.Path("bin/minutary");
  const std::string dropFile = "--dropfile=" + door32;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The host's socket at descriptor 3, as DOOR32.SYS line 2 says; no terminal at all.
    dup2(fds[0], 3);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(door.c_str()) != 0) _exit(126);
    setenv("PATH", "/usr/bin:/bin", 1);
    execl(program.c_str(), "minutary", "--console=none", dropFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  SocketCaller caller(fds[1]);
  // The title, then the welcome screens: Enter answers their key prompts.
  for (int i = 0; i < 10 && !caller.WaitFor("[Any Key]"); ++i) {
  }
  bool atMenu = false;
  for (int i = 0; i < 20 && !atMenu; ++i) {
    caller.Send("\r");
    atMenu = caller.WaitFor("<COMMANDS:");
  }
  ASSERT_TRUE(atMenu) << caller.screen();
  caller.Send("S");
  ASSERT_TRUE(caller.WaitFor("One Moment Please....")) << caller.SinceCursor();
  const size_t sysopStart = caller.screen().size();
  ASSERT_TRUE(SetTimeLeftInTheSysopProgram(caller, "100")) << caller.SinceCursor();
  caller.Send("R");
  ASSERT_TRUE(caller.WaitFor("<COMMANDS:")) << caller.SinceCursor();
  const std::string sysop = caller.screen().substr(sysopStart);
  EXPECT_TRUE(ValidUtf8(sysop)) << sysop;
  EXPECT_NE(sysop.find("╔═"), std::string::npos) << "the menu's frame in the set the door asked: " << sysop;
  caller.Send("Q");
  int status = 0;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kDoorPatienceMs);
  while (waitpid(child, &status, WNOHANG) == 0 && SteadyClock::now() < deadline) caller.PumpFor(100, "\x01");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(fds[1]);
  EXPECT_FALSE(std::filesystem::exists(door + "/MINUTARY.ERR"))
      << ScratchDirectory::ReadFile(door + "/MINUTARY.ERR");
  EXPECT_EQ(Lines(door32).at(8), "100");
}

TEST(InstalledSysopProgram, AMissingSysopProgramIsAMessage) {
  InstalledTree tree;
  ASSERT_TRUE(tree.ok()) << tree.output();
  std::filesystem::remove(tree.Path("bin/musysop"));
  const std::string door = tree.CopySampleDoor();
  GiveTheSysopsLevel(door + "/WCWORK/NODE1/DOOR.SYS");
  PtyProcessOptions options;
  options.argv = {tree.Path("bin/minutary"), "--line=stdio", "--console=none",
                  "--dropfile=WCWORK/NODE1/DOOR.SYS"};
  options.workingDirectory = door;
  options.environment = {{"TERM", "xterm"}, {"PATH", tree.scratch().path()}};
  options.stderrTo = PtyProcessOptions::Stderr::kFile;
  options.stderrPath = tree.scratch().File("door-stderr.txt");
  PtyProcess visit(options);
  LineScript script(visit, door, options.stderrPath);
  ASSERT_TRUE(script.ReachMainMenu()
                  .Press("S")
                  .Expect("The sysop program MUSYSOP was not found.\r\n")
                  .Expect("[Any Key]"));
  const std::string log = ScratchDirectory::ReadFile(door + "/MINUTARY.ERR");
  EXPECT_NE(log.find("was looked for in " + door + ", " + tree.Path("bin") + ", " + tree.scratch().path()),
            std::string::npos)
      << log;
  // The failure stays in MINUTARY.ERR, so the visit's end is its status alone.
  ASSERT_TRUE(script.Press(" ").Expect("<COMMANDS:").Press("Q").EndsWith(0));
}

}  // namespace
}  // namespace minutary
