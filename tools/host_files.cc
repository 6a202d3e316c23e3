// host-files: writes the host's files that the Byte/Download bank reads and updates (makewild.dat,
// confdesc.dat, seclevel.dat and ALLUSERS.DAT) from readable text, and shows them again as text,
// so that the bank can be tried and tested without a Wildcat! host. The text form is described in
// common/host/host_text.h and docs/configuration.md.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/host/host_home.h"
#include "common/host/host_text.h"

namespace minutary {
namespace {

constexpr const char* kUsage =
    "usage: host-files write HOST.TXT HOMEDIR    write the host files HOST.TXT describes into HOMEDIR\n"
    "       host-files dump HOMEDIR              show the host files of HOMEDIR as text\n";

void WriteOut(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw Failure(ErrorNumberFromErrno(errno), "standard output");
}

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

int Run(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    WriteOut(kUsage);
    return 0;
  }
  if (args.size() == 4 && args[1] == "write") return Write(args[2], args[3]);
  if (args.size() == 3 && args[1] == "dump") return Dump(args[2]);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace
}  // namespace minutary

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  try {
    return minutary::Run(args);
  } catch (const minutary::HostTextError& error) {
    std::fprintf(stderr, "host-files: %s: %s\n", args[2].c_str(), error.what());
  } catch (const minutary::Failure& failure) {
    std::string name = minutary::ErrorName(failure.number());
    std::fprintf(stderr, "host-files: %s (%s)\n", failure.what(), name.empty() ? "error" : name.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "host-files: %s\n", error.what());
  }
  return 1;
}
