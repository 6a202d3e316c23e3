#pragma once
// What the Time Bank's and the transfer's whole-program tests share: the bank total set up before
// the visit, a run on a chosen node, and a caller's gift of minutes to another caller.
#include <string>
#include <string_view>

#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "tests/support/door_fixture.h"
#include "tests/support/visit_script.h"
#include "tests/support/whole_visit.h"

namespace minutary {

inline void SetBankTotal(const DoorFixture& door, const char* total) {
  MasterFile master = MasterFile::Open(door.doorDir());
  master.SetUpMasterFile("50");
  master.LockMasterItems(kMasterBankTotal).WriteMasterItem(kMasterBankTotal, total);
}

// A remote run on node `node`.
inline DoorRun OnNode(int node) {
  DoorRun run = RunAt("14:03:22");
  run.environment.emplace_back("WCNODEID", std::to_string(node));
  return run;
}

// From the main menu: the caller picks the first user whose name holds `name`, gives `minutes`,
// and is back at the transfer menu.
inline VisitScript& GiveTime(VisitScript& visit, std::string_view name, std::string_view minutes) {
  return visit.Press("3")
      .Expect("<COMMANDS:")
      .Press("1")
      .Expect("Users Name: ")
      .TypeLine(name)
      .Expect("[Y/N]")
      .Press("Y")
      .Expect("<COMMANDS: 1 2 3")
      .Press("3")
      .Expect("Enter Time> ")
      .TypeLine(minutes)
      .Expect("Time transfered!")
      .Press(" ")
      .Expect("<COMMANDS:");
}

}  // namespace minutary
