/*
 * Checks the hint texts for start-up failures by searching for pieces that must or must not occur,
 * so the wording between those pieces can change without breaking a test.
 */
#include "door/visit/startup_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace minutary {
namespace {

// The two loops test opposite results of find, and each failure prints the whole text. Leaving out
// the last argument makes the second loop do nothing.
void ExpectPieces(const std::string& text, const std::vector<std::string>& pieces,
                  const std::vector<std::string>& absent = {}) {
  for (const std::string& piece : pieces)
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  for (const std::string& piece : absent)
    EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
}

TEST(StartupHints, DropFilesNameTheNodeDirectoryAndWhereItCameFrom) {
  struct Case {
    const char* what;
    std::string nodeDirectory;
    std::string tail;
    std::vector<std::string> pieces;
    std::vector<std::string> absent;
  };
  // The relative "./WCWORK/NODE2" has to be shown in full under the door directory, as
  // /bbs/door/WCWORK/NODE2/. With REMOTE the slash rule is told, but "does not" must be absent,
  // since no path was mistyped.
  const Case cases[] = {
      {"REMOTE with a relative home",
       "./WCWORK/NODE2",
       "REMOTE",
       {"node directory /bbs/door/WCWORK/NODE2/:", "\".\\\" of MINUTARY.CFG line 12", "WCWORK/NODE2",
        "a node home directory on the command line must end in /"},
       {"does not"}},
      // The sysop forgot the slash: the tail was taken as REMOTE, and is told so.
      {"a home without its slash",
       "/wc/home/WCWORK/NODE2",
       "/home/node2",
       {"node directory /wc/home/WCWORK/NODE2/:", "must end in / (\"/home/node2\" does not)"},
       {}},
      {"a home of the command line",
       "/home/node2/WCWORK/NODE2",
       "/home/node2/",
       {"node directory /home/node2/WCWORK/NODE2/:", "\"/home/node2/\" of the command line"},
       {"MINUTARY.CFG line 12", "must end in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The third row also gets "/wc/home/" here, yet its hint must name the tail "/home/node2/": a
    // tail ending in a slash takes precedence over the configured home.
    const std::string home = c.nodeDirectory.starts_with("./") ? ".\\" : "/wc/home/";
    ExpectPieces(DropFilesHint("/bbs/door", c.nodeDirectory, c.tail, home, 2), c.pieces, c.absent);
  }
}

TEST(StartupHints, ComPortAndConfigurationNameWhatWasTried) {
  ExpectPieces(ComPortHint(2, "/dev/ttyS1", false),
               {"COM2 of DOOR.SYS line 1 is the device /dev/ttyS1", "MINUTARY_COM2", "--line=stdio"});
  // With true as the last argument the device came from --line=, so naming a COM port would
  // mislead.
  ExpectPieces(ComPortHint(1, "/dev/ttyUSB0", true),
               {"the device /dev/ttyUSB0 named with --line=", "--line=stdio"}, {"COM1"});
  ExpectPieces(ConfigFileHint("/bbs/door"),
               {"MINUTARY.CFG", "door directory /bbs/door", "working directory"});
}

}  // namespace
}  // namespace minutary
