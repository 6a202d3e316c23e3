/*
 * Gives the games a winner name of storable length and checked access to the open master file.
 */
#include "door/features/gamble_house/gamble_common.h"

#include <stdexcept>

#include "common/text/numbers.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {

std::string WinnerName(const Visit& visit) {
  // A shorter name comes back whole, an empty one empty.
  return visit.callerName.substr(0, kMasterTextLimit);
}

MasterFile& GambleMasterFile(Visit& visit) {
  if (!visit.masterFile) throw std::logic_error("a game is played but MUMASTER.DAT is not open");
  return *visit.masterFile;
}

}  // namespace minutary
