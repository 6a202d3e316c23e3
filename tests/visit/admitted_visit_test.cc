// The admitted-visit fixture that feature tests start from: its visit leaves the door as a real one
// does, saving the caller's record and handing the minutes back.
#include "tests/support/admitted_visit.h"

#include <gtest/gtest.h>

#include "door/core/return_to_bbs.h"

namespace minutary {
namespace {

TEST(AdmittedVisit, LeavesThroughTheDoorsWholeLeaving) {
  AdmittedVisit a({.graphicMenus = true, .record = [](UserRecord& r) { r.bankBalance = 17; }});
  EXPECT_EQ(a.visit.userRecord.bankBalance, 17);
  EXPECT_EQ(a.Run([](Visit& v) { ReturnToBbs(v); }), 0);
  EXPECT_EQ(a.CallerRecord().bankBalance, 17);
  EXPECT_EQ(a.CallerRecord().lastOnDate, "12-20-1991");
  EXPECT_EQ(a.door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7), "60");
  EXPECT_NE(a.line.output().find("Thanks for Using MINUTARY!"), std::string::npos) << a.line.output();
}

}  // namespace
}  // namespace minutary
