/*
 * Runs argument lists through ParseProgramOptions and checks the error text, the command tail and
 * the chosen options. What a program accepts depends on the option set passed with the arguments,
 * so the same words can be options for one set and an error or plain tail for another. Parsing is
 * checked by its returned result alone.
 */
#include "common/program/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace minutary {
namespace {

constexpr ProgramOptionSet kPlain{};
constexpr ProgramOptionSet kEverything{.shortHelp = true, .hostOptions = true};

// The same words read by a program that takes only the common options and by one that takes them
// all: what one takes as an option, the other refuses or leaves to the tail.
TEST(ProgramOptions, EachProgramTakesOnlyItsOwnOptions) {
  struct Case {
    std::vector<std::string> arguments;
    ProgramOptionSet set;
    std::string error;
    std::string tail;
    bool help;
  };
  // With kPlain, "-h" is left to the tail, while an unknown word starting with two dashes is an
  // error. A lone "--" ends the options and is dropped, so the "--line=x" after it is tail.
  const Case cases[] = {
      {{"-h"}, kEverything, "", "", true},
      {{"-h"}, kPlain, "", "-h", false},
      {{"--console=none", "-h", "LOCAL"}, kEverything, "", "LOCAL", true},
      {{"--help", "X%3~1"}, kPlain, "", "X%3~1", true},
      {{"--charset=utf8", "REMOTE"}, kEverything, "", "REMOTE", false},
      {{"--charset=utf8", "REMOTE"}, kPlain, "unknown option --charset=utf8", "", false},
      {{"--dropfile=/bbs/door.sys"}, kPlain, "unknown option --dropfile=/bbs/door.sys", "", false},
      {{"--line=socket:x"}, kPlain, "--line=socket: needs a descriptor number, not \"socket:x\"", "", false},
      {{"--line=stdio", "--", "--line=x"}, kPlain, "", "--line=x", false},
  };
  for (const Case& c : cases) {
    std::string shown = c.set.hostOptions ? "all:" : "plain:";
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const ProgramOptionsResult result = ParseProgramOptions(c.arguments, c.set);
    EXPECT_EQ(result.error, c.error);
    // After an error the options are not compared, so tail and help in those rows have no effect.
    if (!c.error.empty()) continue;
    EXPECT_EQ(result.options.commandTail, c.tail);
    EXPECT_EQ(result.options.help, c.help);
  }
}

TEST(ProgramOptions, TheLineKeepsTheCharsetChosenBeforeIt) {
  // The charset is stored inside the line choice, so taking --line afterwards must set the kind
  // and path without resetting it.
  const ProgramOptions options =
      ParseProgramOptions({"--charset=utf8", "--line=/dev/ttyUSB1", "--dropfile=/bbs/n2"}, kEverything)
          .options;
  EXPECT_EQ(options.line.kind, LineChoice::Kind::kDevice);
  EXPECT_EQ(options.line.devicePath, "/dev/ttyUSB1");
  EXPECT_EQ(options.line.charset, LineCharset::kUtf8);
  EXPECT_EQ(options.dropFile, "/bbs/n2");
}

}  // namespace
}  // namespace minutary
