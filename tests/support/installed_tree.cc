/*
 * Runs cmake's install step as a child process from the constructor, with its printed text
 * gathered in a log file that becomes output().
 */
#include "tests/support/installed_tree.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

extern char** environ;

namespace minutary {

InstalledTree::InstalledTree(const std::string& buildDir, const std::string& cmake)
    : prefix_(scratch_.File("prefix")) {
  const std::string log = scratch_.File("install.log");
  std::vector<std::string> args{cmake, "--install", buildDir, "--prefix", prefix_};
  // These point into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Comes after the open, so that stderr follows stdout into the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, cmake.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly; there is no child to wait for, and ok_ stays
  // false.
  if (spawned != 0) {
    output_ = "cannot start " + cmake;
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  output_ = ScratchDirectory::ReadFile(log);
}

std::string InstalledTree::CopySampleDoor() const {
  const std::string door = scratch_.File("door");
  // A failed copy throws std::filesystem::filesystem_error.
  std::filesystem::copy(Path("share/minutary/sample-door"), door, std::filesystem::copy_options::recursive);
  return door;
}

}  // namespace minutary
