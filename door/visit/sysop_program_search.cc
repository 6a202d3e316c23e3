/*
 * Looks for the sysop program one directory at a time and stops at the first hit, noting each
 * directory in places so that a failed search can be logged. The door directory is asked through
 * FindSysopProgram. The executable's directory and the PATH entries are queued in that order and
 * go through FindExecutable, which also wants execute permission.
 */
#include "door/visit/sysop_program_search.h"

#include <unistd.h>

#include <algorithm>

#include "common/files/dos_files.h"

namespace minutary {
namespace {

// The names the sysop program may have, in the order they are looked for.
constexpr const char* kSysopProgramNames[] = {"MUSYSOP", "MUSYSOP.EXE"};

// A file without execute permission does not end the loop: MUSYSOP.EXE is still tried after a
// MUSYSOP that cannot be run.
std::optional<std::string> FindExecutable(std::string_view directory) {
  for (const char* name : kSysopProgramNames) {
    std::optional<std::string> found = FindRegularDosFile(JoinPath(directory, name));
    if (found && access(found->c_str(), X_OK) == 0) return found;
  }
  return std::nullopt;
}

std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // "/opt/door/minutary" gives "/opt/door"; "/minutary" keeps its slash, since cutting there would
  // leave an empty directory.
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

}  // namespace

std::optional<std::string> FindSysopProgram(std::string_view directory) {
  for (const char* name : kSysopProgramNames)
    if (std::optional<std::string> found = FindDosName(JoinPath(directory, name))) return found;
  return std::nullopt;
}

SysopProgramSearch SearchSysopProgram(std::string_view doorDirectory, std::string_view ownExecutable,
                                      const std::optional<std::string>& pathVariable) {
  SysopProgramSearch search;
  search.places.emplace_back(doorDirectory);
  search.path = FindSysopProgram(doorDirectory);
  if (search.path) return search;

  std::vector<std::string> others;
  if (!ownExecutable.empty()) others.push_back(DirectoryOf(ownExecutable));
  if (pathVariable) {
    std::string_view rest = *pathVariable;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      // Without a colon the whole rest is the last entry: "/usr/bin::/bin" yields "/usr/bin" and
      // "/bin".
      const std::string_view entry = rest.substr(0, colon);
      if (!entry.empty()) others.emplace_back(entry);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const std::string& place : others) {
    if (std::find(search.places.begin(), search.places.end(), place) != search.places.end()) continue;
    search.places.push_back(place);
    search.path = FindExecutable(place);
    if (search.path) return search;
  }
  return search;
}

std::string OwnExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  // readlink writes no terminating zero, so its count sets the length.
  path.resize(static_cast<size_t>(length));
  return path;
}

}  // namespace minutary
