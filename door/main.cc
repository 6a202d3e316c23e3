// minutary: the door. One run is one caller's visit.
#include "common/program/program_main.h"
#include "door/core/program_end.h"
#include "door/visit/options.h"
#include "door/visit/visit_runner.h"

int main(int argc, char** argv) {
  return minutary::ProgramMain(argc, argv, "minutary", minutary::kDoorOptionSet, minutary::kExitUsage,
                               minutary::DoorHelpText(), minutary::RunDoor);
}
