/*
 * Feeds argument lists to ParseDoorOptions and compares the line choice, console, command tail and
 * error text with expected values. The result carries options and an error side by side, so the
 * table of good input asserts an empty error first, while the table of mistakes looks at the error
 * alone. The last test hands parsed options on to ChooseConsole, together with whether a terminal
 * is present.
 */
#include "door/visit/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace minutary {
namespace {

TEST(DoorOptions, OptionsBeforeTheTailAndTheTailJoinedByBlanks) {
  struct Case {
    std::vector<std::string> arguments;
    LineChoice::Kind line;
    std::string device;
    // nullopt means that no --console= was given. That differs from an explicit kNone, because
    // ChooseConsole decides by the terminal only when this is unset.
    std::optional<ConsoleBackend> console;
    std::string tail;
  };
  // The value of --line= matches in capitals too. {"C:\\MY", "HOME\\"} becomes the one tail "C:\MY
  // HOME\", so a path split at its blank comes back whole. A leading "--" is dropped and lets a
  // tail begin with dashes.
  const Case cases[] = {
      {{}, LineChoice::Kind::kComPort, "", std::nullopt, ""},
      {{"LOCAL"}, LineChoice::Kind::kComPort, "", std::nullopt, "LOCAL"},
      {{"--line=stdio", "REMOTE"}, LineChoice::Kind::kStdio, "", std::nullopt, "REMOTE"},
      {{"--line=STDIO", "--console=tty"}, LineChoice::Kind::kStdio, "", ConsoleBackend::kTty, ""},
      {{"--console=none", "--line=/dev/ttyUSB0", "C:\\HOME\\"},
       LineChoice::Kind::kDevice,
       "/dev/ttyUSB0",
       ConsoleBackend::kNone,
       "C:\\HOME\\"},
      {{"C:\\MY", "HOME\\"}, LineChoice::Kind::kComPort, "", std::nullopt, "C:\\MY HOME\\"},
      // Once the tail starts, everything belongs to it.
      {{"REMOTE", "--line=stdio"}, LineChoice::Kind::kComPort, "", std::nullopt, "REMOTE --line=stdio"},
      {{"--", "--odd-tail"}, LineChoice::Kind::kComPort, "", std::nullopt, "--odd-tail"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    DoorOptionsResult result = ParseDoorOptions(c.arguments);
    // A failed ASSERT leaves the whole test, so rows after a refused one are not tried.
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.line.kind, c.line);
    EXPECT_EQ(result.options.line.devicePath, c.device);
    EXPECT_EQ(result.options.console, c.console);
    EXPECT_EQ(result.options.commandTail, c.tail);
    EXPECT_FALSE(result.options.help);
  }
}

TEST(DoorOptions, HelpAndMistakes) {
  EXPECT_TRUE(ParseDoorOptions({"--help"}).options.help);
  // "-h" is help, not a tail that would start a remote visit.
  DoorOptionsResult shortHelp = ParseDoorOptions({"-h"});
  EXPECT_TRUE(shortHelp.options.help);
  EXPECT_EQ(shortHelp.options.commandTail, "");
  EXPECT_EQ(shortHelp.error, "");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A wrong value is quoted as typed, with "socket:" still in front of it, while an empty value
  // gets a message saying what is needed.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--console=vga", "LOCAL"}, "--console= takes none or tty, not \"vga\""},
      {{"--line="}, "--line= needs a value: stdio or a device path"},
      {{"--line=socket:three"}, "--line=socket: needs a descriptor number, not \"socket:three\""},
      {{"--charset=latin1"}, "--charset= takes auto, utf8 or cp437, not \"latin1\""},
      {{"--dropfile="}, "--dropfile= needs a path: DOOR.SYS, DOOR32.SYS or their directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ParseDoorOptions(c.arguments).error, c.message);
  }
}

TEST(DoorOptions, OtherHostsLinesCharsetAndDropFile) {
  DoorOptions options =
      ParseDoorOptions({"--charset=utf8", "--line=socket:5", "--dropfile=/bbs/node3/door32.sys"}).options;
  EXPECT_EQ(options.line.kind, LineChoice::Kind::kSocket);
  EXPECT_EQ(options.line.socketFd, 5);
  // Telnet is switched on by the socket form itself; no argument here asks for it.
  EXPECT_TRUE(options.line.telnet);
  EXPECT_EQ(options.line.charset, LineCharset::kUtf8) << "kept whatever the order of the options";
  EXPECT_EQ(options.dropFile, "/bbs/node3/door32.sys");
  EXPECT_EQ(options.commandTail, "");
  options = ParseDoorOptions({"--line=telnet", "--charset=CP437", "REMOTE"}).options;
  // Telnet is not a kind of its own: --line=telnet gives kStdio with the telnet flag set.
  EXPECT_EQ(options.line.kind, LineChoice::Kind::kStdio);
  EXPECT_TRUE(options.line.telnet);
  EXPECT_EQ(options.line.charset, LineCharset::kCp437);
  EXPECT_EQ(options.commandTail, "REMOTE");
}

TEST(DoorOptions, ConsoleFollowsTheTerminalUnlessTheCallerIsOnIt) {
  struct Case {
    std::vector<std::string> arguments;
    bool hasTerminal;
    ConsoleBackend chosen;
  };
  // Without --console=, a terminal gives kTty unless the caller occupies it through stdio or
  // telnet; a device or socket leaves it free. An explicit --console= wins both ways, even kTty
  // with no terminal.
  const Case cases[] = {
      {{}, true, ConsoleBackend::kTty},
      {{}, false, ConsoleBackend::kNone},
      {{"--line=/dev/ttyS0"}, true, ConsoleBackend::kTty},
      {{"--line=stdio"}, true, ConsoleBackend::kNone},
      {{"--line=telnet"}, true, ConsoleBackend::kNone},
      {{"--line=socket:3"}, true, ConsoleBackend::kTty},
      {{"--line=stdio", "--console=tty"}, true, ConsoleBackend::kTty},
      {{"--console=none"}, true, ConsoleBackend::kNone},
      {{"--console=tty"}, false, ConsoleBackend::kTty},
  };
  for (const Case& c : cases) {
    DoorOptions options = ParseDoorOptions(c.arguments).options;
    EXPECT_EQ(ChooseConsole(options, c.hasTerminal), c.chosen)
        << (c.arguments.empty() ? "(no options)" : c.arguments[0]) << ", terminal " << c.hasTerminal;
  }
}

}  // namespace
}  // namespace minutary
