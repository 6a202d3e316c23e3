/*
 * Builds the explanations that start-up attaches to a failure to open the configuration, the drop
 * files or the caller's port. Each function only puts text together from the values it is given,
 * naming the place that was tried and the setting it came from, so that the reader knows what to
 * change.
 */
#include "door/visit/startup_hints.h"

#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "door/config/door_config.h"

namespace minutary {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string ConfigFileHint(std::string_view doorDirectory) {
  return "MINUTARY.CFG is looked for in the door directory " + std::string(doorDirectory) +
         " (the working directory the door was started in)";
}

std::string DropFilesHint(std::string_view doorDirectory, std::string_view nodeDirectory,
                          std::string_view commandTail, std::string_view homeLine, double nodeNumber) {
  // A leading space in the number's text is dropped, so that the path reads NODE1 and not NODE 1.
  std::string number = RealText(static_cast<float>(nodeNumber));
  if (!number.empty() && number.front() == ' ') number.erase(0, 1);
  // A node directory from a relative home directory is found from the door directory.
  std::string node(nodeDirectory);
  // The "./" goes before the join, or it would end up in the middle of the path. With the door in
  // /door, "./HOME/WCWORK/NODE1" is shown as "/door/HOME/WCWORK/NODE1/".
  if (node.starts_with("./")) node.erase(0, 2);
  if (!node.starts_with('/')) node = JoinPath(doorDirectory, node);
  if (!node.ends_with('/')) node += '/';
  std::string hint =
      "USERINFO.DAT and DOOR.SYS are looked for in the node directory " + node + ": the node home directory ";
  if (IsHomeDirectoryTail(commandTail)) {
    hint += Quoted(commandTail) + " of the command line";
  } else {
    hint += Quoted(homeLine) + " of MINUTARY.CFG line 12";
  }
  hint += " + WCWORK/NODE" + number + " (WCNODEID)";
  // Added only when the home directory came from the configuration, as the tail may have been
  // meant as a path. REMOTE is a proper tail of its own and is not quoted as a mistake.
  if (!IsHomeDirectoryTail(commandTail)) {
    hint += "; a node home directory on the command line must end in /";
    if (commandTail != "REMOTE") hint += " (" + Quoted(commandTail) + " does not)";
  }
  return hint;
}

// COM ports count from 1 and ttyS devices from 0, so COM2 is shown with /dev/ttyS1. For a device
// named on the command line the port number is left out, since start-up may have set it to 1 just
// to have a port to open.
std::string ComPortHint(int port, std::string_view device, bool namedOnCommandLine) {
  std::string hint = namedOnCommandLine
                         ? "the caller's line is the device " + std::string(device) + " named with --line="
                         : "COM" + std::to_string(port) + " of DOOR.SYS line 1 is the device " +
                               std::string(device) + " (/dev/ttyS" + std::to_string(port - 1) +
                               ", or the device MINUTARY_COM" + std::to_string(port) + " names)";
  return hint + "; for a caller on standard input and output, start the door with --line=stdio";
}

}  // namespace minutary
