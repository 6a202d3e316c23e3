#include "door/visit/admission_hand_over.h"

#include "door/visit/program_end.h"

namespace minutary {

void HandOverToAdmission(Visit& visit) { ProgramEnd(visit, kExitVisitDone); }

}  // namespace minutary
