// The sample door directory as `cmake --install` leaves it, copied where a sysop would put it and
// run by the installed door through each way the README starts it: the caller gets the games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/installed_tree.h"
#include "tests/support/pty_process.h"
#include "tests/support/scripted_caller.h"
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
    PtyChannel& caller = visit.line();

    std::string why;
    ASSERT_TRUE(ReachMainMenu(visit, &why)) << why;
    EXPECT_NE(caller.Received().find("2)  Gamble Time"), std::string::npos) << caller.Received();
    caller.Send("2");
    ASSERT_TRUE(caller.WaitFor("(1) Scratch and Win", kDoorPatienceMs)) << caller.SinceCursor();
    ASSERT_TRUE(caller.WaitFor("(2) Trivia Challenge", kDoorPatienceMs)) << caller.SinceCursor();
    caller.Send("Q");
    ExitStatus status = visit.WaitForExit(kDoorPatienceMs);
    EXPECT_TRUE(status.exited && status.code == 0) << status.Describe();
    EXPECT_FALSE(std::filesystem::exists(door + "/MINUTARY.ERR"))
        << ScratchDirectory::ReadFile(door + "/MINUTARY.ERR");
    std::filesystem::remove_all(door);
  }
}

}  // namespace
}  // namespace minutary
