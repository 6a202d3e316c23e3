// host-files: writes the host's files that the Byte/Download bank reads and updates (makewild.dat,
// confdesc.dat, seclevel.dat and ALLUSERS.DAT) from readable text, and shows them again as text,
// so that the bank can be tried and tested without a Wildcat! host. The text form is described in
// common/host/host_text.h and docs/configuration.md.
#include <cstdio>
#include <string>
#include <vector>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/host/host_home.h"
#include "common/host/host_text.h"
#include "tools/support/tool_main.h"

namespace minutary {
namespace {

constexpr const char* kUsage =
    "usage: host-files write HOST.TXT HOMEDIR    write the host files HOST.TXT describes into HOMEDIR\n"
    "       host-files dump HOMEDIR              show the host files of HOMEDIR as text\n";

int Write(const std::string& source, const std::string& homeDir) {
  HostHome home = ParseHostText(ReadTextLines(source, source));
  WriteHostHome(homeDir, home);
  std::fprintf(stderr, "host-files: %zu levels and %zu users written to %s\n", home.levels.size(),
               home.users.size(), homeDir.c_str());
  return 0;
}

int Dump(const std::string& homeDir) {
  WriteOut("# host files of " + homeDir + "\n" + FormatHostText(ReadHostHome(homeDir)));
  return 0;
}

}  // namespace
}  // namespace minutary

int main(int argc, char** argv) {
  using namespace minutary;
  return RunTool<HostTextError>("host-files", argc, argv, kUsage,
                                {
                                    {"write", 2, [](const ToolArguments& a) { return Write(a[2], a[3]); }},
                                    {"dump", 1, [](const ToolArguments& a) { return Dump(a[2]); }},
                                });
}
