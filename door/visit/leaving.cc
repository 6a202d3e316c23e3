#include "door/visit/leaving.h"

#include "common/serial/line.h"
#include "door/visit/program_end.h"

namespace minutary {

void ReturnToBbs(Visit& visit) {
  // No record is loaded before admission exists: straight to the program end.
  ProgramEnd(visit, kExitVisitDone);
}

void LineEventExitPath(Visit& visit) {
  visit.line.SetCarrierMode(kCarrierModeIgnore);
  visit.line.ClosePort();
  visit.localModeFlag = 1;
  visit.line.OpenPort(0, 0, 0, 0, 0, 0);
  // With no record loaded there is nothing to save.
  ProgramEnd(visit, kExitVisitDone);
}

}  // namespace minutary
