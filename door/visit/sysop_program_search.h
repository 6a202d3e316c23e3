#pragma once
// Where the door finds the sysop program: in the door directory (a copy kept beside the data files,
// as the DOS installs had it), then beside the door's own executable (the pair as `cmake --install`
// puts it), then in the directories of PATH.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minutary {

struct SysopProgramSearch {
  std::optional<std::string> path;  // the program found
  std::vector<std::string> places;  // the directories looked in, in order, for the error log
};

// MUSYSOP or MUSYSOP.EXE in `directory`, whatever their case; nullopt when there is neither.
std::optional<std::string> FindSysopProgram(std::string_view directory);

// Looks in `doorDirectory`, then in the directory of `ownExecutable` (empty: not looked at), then in
// each directory of `pathVariable` (nullopt: none; empty entries are skipped). Outside the door
// directory only a file the door may execute counts, as a shell's search does; in the door directory
// the sysop's own copy is taken as it is, so that one that cannot run is reported, not passed over.
SysopProgramSearch SearchSysopProgram(std::string_view doorDirectory, std::string_view ownExecutable,
                                      const std::optional<std::string>& pathVariable);

// The door's own executable as the system names it (/proc/self/exe); empty when it does not say.
std::string OwnExecutablePath();

}  // namespace minutary
