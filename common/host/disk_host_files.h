#pragma once
// The host's files on disk: makewild.dat, confdesc.dat and seclevel.dat in the host home directory,
// ALLUSERS.DAT in the directory makewild.dat names, each found whatever its case.
#include <string>
#include <string_view>

#include "common/host/host_files.h"

namespace minutary {

// The host's file `name` in `homeDir` (configuration line 12, "\" or "/", as the node directory uses
// it).
std::string HostFilePath(std::string_view homeDir, std::string_view name);

// The host user file: `directory` (as makewild.dat names it) + "ALLUSERS.DAT". A directory with a
// drive letter or a leading "\" or "/" is used as the node directory uses configuration line 12;
// any other is taken inside `homeDir`, where the host keeps its files.
std::string HostUserFilePath(std::string_view homeDir, std::string_view directory);

class DiskHostFiles : public HostFiles {
 public:
  explicit DiskHostFiles(std::string homeDir) : homeDir_(std::move(homeDir)) {}

  HostValues LoadHostValues(const HostCaller& caller) override;
  HostWriteResult WriteHostCounters(const HostCaller& caller, const HostValues& held,
                                    HostCounters now) override;

 private:
  std::string homeDir_;
};

}  // namespace minutary
