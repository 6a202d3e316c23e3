#pragma once
// This build installed with `cmake --install` into a scratch prefix, as a sysop installs it, for
// tests of what an installed tree holds and does. The prefix goes when the object does.
//
//   InstalledTree tree;                                   // bin/, share/minutary/, share/man/...
//   ASSERT_TRUE(tree.ok()) << tree.output();
//   PtyProcess door({.argv = {tree.Path("bin/minutary"), "--line=stdio"}, ...});
#include <string>

#include "tests/support/scratch_directory.h"

namespace minutary {

// The build directory and the cmake program of this test program's build (its compile definitions).
inline std::string ThisBuildDirectory() {
#ifdef MINUTARY_BUILD_DIR
  return MINUTARY_BUILD_DIR;
#else
  return ".";
#endif
}
inline std::string ThisCmakeCommand() {
#ifdef MINUTARY_CMAKE_COMMAND
  return MINUTARY_CMAKE_COMMAND;
#else
  return "cmake";
#endif
}

class InstalledTree {
 public:
  // Runs `cmake --install buildDir --prefix <scratch>/prefix` and waits for it.
  explicit InstalledTree(const std::string& buildDir = ThisBuildDirectory(),
                         const std::string& cmake = ThisCmakeCommand());

  // True when the install ended with status 0; output() says what it printed either way.
  bool ok() const { return ok_; }
  const std::string& output() const { return output_; }
  const std::string& prefix() const { return prefix_; }
  // A path inside the prefix: Path("bin/minutary").
  std::string Path(const std::string& relative) const { return prefix_ + "/" + relative; }
  // A copy of the installed sample door directory in a directory of its own (as a sysop copies it
  // to /bbs/doors/minutary); returns the copy's path.
  std::string CopySampleDoor() const;
  // A scratch directory beside the prefix, for the test's own files.
  const ScratchDirectory& scratch() const { return scratch_; }

 private:
  ScratchDirectory scratch_;
  std::string prefix_;
  std::string output_;
  bool ok_ = false;
};

}  // namespace minutary
