// The sample door directory as `cmake --install` leaves it, copied where a sysop would put it and
// run by the installed door through each way the README starts it: the caller gets the games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/installed_tree.h"
#include "tests/support/pty_process.h"
#include "tests/support/scripted_caller.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

struct Recipe {
  const char* name;
  std::vector<std::string> arguments;  // after --line=stdio --console=none
};

TEST(InstalledSample, EveryRecipeOffersTheCallerTheGames) {
  InstalledTree tree;
  ASSERT_TRUE(tree.ok()) << tree.output();
  const Recipe recipes[] = {
      {"its DOOR.SYS alone", {"--dropfile=WCWORK/NODE1/DOOR.SYS"}},
      {"its node directory", {"--dropfile=WCWORK/NODE1"}},
      {"the Wildcat pair", {"REMOTE"}},
  };
  for (const Recipe& recipe : recipes) {
    SCOPED_TRACE(recipe.name);
    const std::string door = tree.CopySampleDoor();
    PtyProcessOptions options;
    options.argv = {tree.Path("bin/minutary"), "--line=stdio", "--console=none"};
    options.argv.insert(options.argv.end(), recipe.arguments.begin(), recipe.arguments.end());
    options.workingDirectory = door;
    options.environment = {{"WCNODEID", "1"}, {"TERM", "xterm"}};
    options.stderrTo = PtyProcessOptions::Stderr::kFile;
    options.stderrPath = tree.scratch().File("door-stderr.txt");
    PtyProcess visit(options);
    LineScript caller(visit, door, options.stderrPath);

    ASSERT_TRUE(caller.ReachMainMenu());
    EXPECT_NE(visit.line().Received().find("2)  Gamble Time"), std::string::npos) << visit.line().Received();
    EXPECT_TRUE(caller.Press("2")
                    .Expect("(1) Scratch and Win")
                    .Expect("(2) Trivia Challenge")
                    .Press("Q")
                    .EndsCleanly());
    std::filesystem::remove_all(door);
  }
}

}  // namespace
}  // namespace minutary
