#pragma once
// What the Byte/Download bank keeps for the rest of a visit: the host's values once loaded, and the
// host's files they come from.
#include <memory>

#include "common/host/host_files.h"

namespace minutary {

struct ByteBankState {
  // The host's files: the disk's, in the host home directory, made when the bank first needs them;
  // a test puts its own double here before.
  std::unique_ptr<HostFiles> hostFiles;
  // Loaded again each time the menu is shown while files per day × kilobytes per day is 0.
  HostValues host;
};

}  // namespace minutary
