/*
 * The main menu runs only when Admission returns, with the caller admitted.
 */
#include "door/visit/admission_hand_over.h"

#include "door/visit/admission.h"
#include "door/visit/main_menu.h"

namespace minutary {

void HandOverToAdmission(Visit& visit) {
  Admission(visit);
  RunMainMenu(visit);
}

}  // namespace minutary
