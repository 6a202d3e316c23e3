// Where the door looks for the sysop program: its own directory, beside its executable, then PATH.
#include "door/visit/sysop_program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace minutary {
namespace {

TEST(SysopProgramSearch, DoorDirectoryThenBesideTheDoorThenPath) {
  struct Case {
    const char* what;
    std::vector<const char*> executables;  // files made executable under the scratch directory
    std::vector<const char*> others;       // files that may not be run
    // The path is relative so that each row can be joined to its own scratch directory. An empty
    // string means the search must fail, and the row then checks the places looked in instead.
    const char* found;                     // relative to the scratch directory; empty: none
  };
  const Case cases[] = {
      {"the door directory's copy first", {"door/MUSYSOP", "bin/musysop", "p1/musysop"}, {}, "door/MUSYSOP"},
      {"then beside the door", {"bin/musysop", "p1/musysop"}, {}, "bin/musysop"},
      {"then PATH in its order", {"p2/musysop", "p1/MuSysop.exe"}, {}, "p1/MuSysop.exe"},
      {"a file that may not be run is passed over outside the door directory",
       {"p2/musysop"},
       {"bin/musysop", "p1/musysop"},
       "p2/musysop"},
      {"the door directory's copy is taken even when it cannot run",
       {"bin/musysop"},
       {"door/musysop.exe"},
       "door/musysop.exe"},
      {"a directory of that name is no program", {}, {"p1/musysop/x"}, ""},
      {"nowhere", {}, {"p1/minutary"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    dir.Write("door/MINUTARY.CFG", "");
    dir.Write("bin/minutary", "");
    for (const char* file : c.executables) {
      dir.Write(file, "#!/bin/sh\n");
      chmod(dir.File(file).c_str(), 0755);
    }
    // These files get no chmod, unlike the ones above. The entry p1/musysop/x serves only to make
    // p1/musysop a directory.
    for (const char* file : c.others) dir.Write(file, "#!/bin/sh\n");
    // The double colon leaves an empty element between p1 and p2. The expected places go straight
    // from p1 to p2, so that element must add no place of its own.
    const std::string path = dir / "p1" + "::" + dir / "p2";
    const SysopProgramSearch search = SearchSysopProgram(dir / "door", dir / "bin/minutary", path);
    if (*c.found == '\0') {
      // The streamed dereference is evaluated only when the expectation fails, which is when a
      // path is present.
      EXPECT_FALSE(search.path) << *search.path;
      EXPECT_EQ(search.places, (std::vector<std::string>{dir / "door", dir / "bin", dir / "p1", dir / "p2"}));
    } else {
      ASSERT_TRUE(search.path);
      EXPECT_EQ(*search.path, dir / c.found);
    }
  }
}

// An empty executable path and an absent PATH must each add no place, not an empty entry in the
// list.
TEST(SysopProgramSearch, NoExecutableAndNoPathLookOnlyInTheDoorDirectory) {
  ScratchDirectory dir;
  dir.Write("door/MINUTARY.CFG", "");
  const SysopProgramSearch search = SearchSysopProgram(dir / "door", "", std::nullopt);
  EXPECT_FALSE(search.path);
  EXPECT_EQ(search.places, std::vector<std::string>{dir / "door"});
}

TEST(SysopProgramSearch, OwnExecutableIsTheTestProgram) {
  const std::string own = OwnExecutablePath();
  // This ties the test to the name of its binary: renaming that program means changing the suffix
  // here.
  EXPECT_TRUE(own.ends_with("/visit_tests")) << own;
}

}  // namespace
}  // namespace minutary
