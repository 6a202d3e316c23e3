// musysop: the sysop program. The door starts it for a caller; the sysop may run it by hand.
#include "common/program/program_main.h"
#include "sysop/leave_sysop_program.h"
#include "sysop/sysop_options.h"
#include "sysop/sysop_runner.h"

int main(int argc, char** argv) {
  return minutary::ProgramMain(argc, argv, "musysop", minutary::kSysopOptionSet, minutary::kSysopExitUsage,
                               minutary::SysopHelpText(), minutary::RunSysopProgram);
}
