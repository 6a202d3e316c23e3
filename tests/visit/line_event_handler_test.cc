/*
 * Raises line events on a visit with an open line and checks how the handler ends it: what the
 * caller is sent, what the local screen shows, whether the line is given up and what reaches the
 * log. HandlerExit turns the VisitEnded exception into an exit status, so a test prepares an
 * OpenVisit, calls it once and then looks at what is left.
 */
#include "door/visit/line_event_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "common/serial/line.h"
#include "door/core/program_end.h"
#include "door/core/visit_log.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

int HandlerExit(Visit& visit, LineEventReason reason) {
  try {
    LineEventHandler(visit, LineEvent(reason));
  } catch (const VisitEnded& ended) {
    return ended.exitStatus;
  }
  // A plain return is the error here. ADD_FAILURE does not stop the test, so -1 only supplies a
  // value.
  ADD_FAILURE() << "the handler returned";
  return -1;
}

// A visit on an open line, as after a remote start-up.
struct OpenVisit : VisitHarness {
  OpenVisit() {
    visit.callerName = "MARY PORTER   ";
    // Port 2, so that a last open call with port 0 must come from the handler.
    line.OpenPort(2, 0, 0, 0, 0, 0);
  }
};

TEST(LineEventHandler, LostCarrierOrLogOffGivesUpTheLineSilently) {
  struct Case {
    const char* what;
    LineEventReason reason;
    bool carrier;
    int logOffFlag;
  };
  // The reason alone does not decide: an inactivity event ends silently too once the carrier is
  // gone or the log-off flag is set.
  const Case cases[] = {
      {"carrier lost", LineEventReason::kCarrierLost, false, 0},
      {"carrier lost while an inactivity event was raised", LineEventReason::kInactivity, false, 0},
      {"log-off", LineEventReason::kLogOff, true, 1},
      {"log-off flag with an inactivity event", LineEventReason::kInactivity, true, 1},
      {"carrier event the line no longer reports", LineEventReason::kCarrierLost, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenVisit h;
    h.line.SetCarrier(c.carrier);
    h.visit.logOffFlag = c.logOffFlag;
    EXPECT_EQ(HandlerExit(h.visit, c.reason), kExitVisitDone);
    EXPECT_EQ(h.line.output(), "");
    EXPECT_EQ(h.console.ScreenText().find("No Activity"), std::string::npos);
    EXPECT_EQ(h.visit.localModeFlag, 1);
    EXPECT_FALSE(h.line.inUse());
    EXPECT_EQ(h.line.carrierMode(), kCarrierModeIgnore);
    EXPECT_EQ(h.line.openCalls().back().port, 0);
  }
}

TEST(LineEventHandler, InactivityThrowsTheCallerOut) {
  OpenVisit h;
  EXPECT_EQ(HandlerExit(h.visit, LineEventReason::kInactivity), kExitVisitDone);
  EXPECT_EQ(h.line.output(), "No Activity for 5 minutes!!\r\n");
  EXPECT_EQ(h.console.RowText(1), "No Activity for 5 minutes!!");
  EXPECT_FALSE(h.line.inUse());
  EXPECT_FALSE(h.door.FileExists("MINUTARY.LOG")) << "nothing is logged while the log is not open";
}

TEST(LineEventHandler, InactivityIsLoggedWhileTheLogIsOpen) {
  OpenVisit h;
  // The entry line is there beforehand to show that the handler appends; the caller's name loses
  // its trailing blanks.
  h.door.WriteFile("MINUTARY.LOG", "      * MARY PORTER entered Minutary at 10:00:00 on 12-20-1991\r\n");
  StartVisitLog(h.visit, {"MINUTARY.LOG", h.door.PathOf("MINUTARY.LOG")});
  EXPECT_EQ(HandlerExit(h.visit, LineEventReason::kInactivity), kExitVisitDone);
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"),
            "      * MARY PORTER entered Minutary at 10:00:00 on 12-20-1991\r\n"
            "      * MARY PORTER kicked out of door due to non-activity.\r\n");
  EXPECT_EQ(h.line.output(), "No Activity for 5 minutes!!\r\n");
}

}  // namespace
}  // namespace minutary
