#pragma once
// What a start-up failure adds for the sysop who has to fix it: where the door looked. The trap
// names only the DOS file ("MINUTARY.CFG", "USERINFO,DOOR.SYS", "COM2"); these say which directory
// or device that was on this machine and how the door came to it.
#include <string>
#include <string_view>

namespace minutary {

// Where MINUTARY.CFG was looked for: the door directory, the working directory the host gave.
std::string ConfigFileHint(std::string_view doorDirectory);

// Where the drop files were looked for: the node directory (from the door directory when relative),
// made of the node home directory (the command line's, or else MINUTARY.CFG line 12 `homeLine`) and
// WCWORK/NODE<n>.
std::string DropFilesHint(std::string_view doorDirectory, std::string_view nodeDirectory,
                          std::string_view commandTail, std::string_view homeLine, double nodeNumber);

// The device tried for COM `port` (or the one named with --line=), and the option for a caller on
// standard input and output.
std::string ComPortHint(int port, std::string_view device, bool namedOnCommandLine);

}  // namespace minutary
