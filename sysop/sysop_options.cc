/*
 * Gives the sysop program its command line by passing the shared program-option functions its own
 * option set, and supplies the help text. A run first asks SysopHasTerminal, then passes the
 * result with the parsed options to ChooseSysopConsole.
 */
#include "sysop/sysop_options.h"

namespace minutary {

SysopOptionsResult ParseSysopOptions(const std::vector<std::string>& arguments) {
  // What this program accepts is settled by kSysopOptionSet alone. The help text below is not
  // derived from it, so a change to one needs a matching change to the other.
  return ParseProgramOptions(arguments, kSysopOptionSet);
}

ConsoleBackend ChooseSysopConsole(const SysopOptions& options, bool hasTerminal) {
  // The terminal test comes in as an argument, so the choice can be made for either case without a
  // real terminal.
  return ChooseProgramConsole(options, hasTerminal);
}

bool SysopHasTerminal() {
  return ProgramHasTerminal();
}

std::string SysopHelpText() {
  // Adjacent literals join into one string, so each row carries its own "\n". The usage row holds
  // a bare "%": write the text as data, not as a printf format.
  return "usage: musysop [--line=stdio|--line=DEVICE] [--console=none|tty] [NODEDIR%RECORD~IRQ]\n"
         "\n"
         "The Minutary sysop program: lists and edits the door's users, overrides and prizes,\n"
         "shows its statistics and edits its master record, in the door directory (the working\n"
         "directory, which holds MINUTARY.CFG, TIME.DAT, MUMASTER.DAT and TIME.PRZ).\n"
         "\n"
         "Without an argument it runs at this keyboard alone, with two hours on its clock.\n"
         "The door starts it for a caller with one argument: the node directory holding the\n"
         "drop files (or LOCAL), \"%\", the caller's record number in TIME.DAT, \"~\" and the\n"
         "interrupt line; the caller's time is handed back to the door when it ends.\n"
         "\n"
         "Options (before the argument):\n"
         "  --line=stdio       the caller is on standard input and output\n"
         "  --line=DEVICE      the caller is on this serial device (/dev/ttyUSB0, ...)\n"
         "                     default: the COM port of DOOR.SYS line 1 (/dev/ttyS<n-1>, or the\n"
         "                     device named by MINUTARY_COM<n>)\n"
         "  --console=tty      show the local screen on this terminal and read its keyboard\n"
         "  --console=none     no local screen; default: tty when there is a terminal and the\n"
         "                     caller is not on standard input and output\n"
         "  --charset=utf8|cp437|auto\n"
         "                     the caller's character set, as the door chose it (default cp437)\n"
         "  --dropfile=PATH    the caller's DOOR.SYS or DOOR32.SYS (or their directory), as the\n"
         "                     door was given it, instead of the node directory's Wildcat! pair\n"
         "  --help             this text\n";
}

}  // namespace minutary
