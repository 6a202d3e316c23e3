/*
 * Drives visits to each kind of ending and checks the exit status together with the traces left
 * behind: bytes on the caller's line, rows on the local screen and the MINUTARY.ERR file. Most
 * tests pass a step through OnOpenLine, so the port is already open when the step throws and a
 * message has a way to reach the caller. Each visit gets a fresh VisitHarness, whose line, console
 * and door directory are inspected after the run returns.
 */
#include "door/visit/visit_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/errors/failure.h"
#include "common/serial/carrier_lost_event.h"
#include "door/core/program_end.h"
#include "door/terminal/line_event.h"
#include "door/terminal/output.h"
#include "door/visit/startup.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

// Steps that open the caller's line as start-up does and then run `then`.
std::function<void(Visit&)> OnOpenLine(std::function<void(Visit&)> then) {
  return [then](Visit& visit) {
    // The port must be opened before the step runs, or the later check that the line is no longer
    // in use would show nothing about closing it.
    visit.line.OpenPort(1, 0, 0, 0, 0, 0);
    then(visit);
  };
}

TEST(RunVisit, EveryWayOutEndsWithItsExitStatus) {
  struct Case {
    const char* what;
    std::function<void(Visit&)> step;
    int status;
    std::string toCaller;
  };
  // Lost carrier and inactivity share the status of steps that return, ProgramEnd passes its own
  // number through (7 here), and the last three rows give kExitFailedRun.
  const Case cases[] = {
      {"steps that return", [](Visit&) {}, kExitVisitDone, ""},
      {"the program end", [](Visit& v) { ProgramEnd(v, 7); }, 7, ""},
      {"a lost carrier from the line", [](Visit&) { throw CarrierLostEvent(); }, kExitVisitDone, ""},
      {"a lost carrier from the terminal", [](Visit&) { throw LineEvent(LineEventReason::kCarrierLost); },
       kExitVisitDone, ""},
      {"inactivity", [](Visit&) { throw LineEvent(LineEventReason::kInactivity); }, kExitVisitDone,
       "No Activity for 5 minutes!!\r\n"},
      {"a program stop", [](Visit&) { throw ProgramStop("Date2Julian: Year is less than 1583"); },
       kExitFailedRun, ""},
      {"a failure", [](Visit&) { throw Failure(kErrorDiskFull, "TIME.DAT"); }, kExitFailedRun,
       "Please notify SYSOP: Pgm failure in Minutary\r\n"},
      {"a fault of the program", [](Visit&) { throw std::logic_error("broken"); }, kExitFailedRun,
       "Please notify SYSOP: Pgm failure in Minutary\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisitHarness h;
    EXPECT_EQ(h.Run(OnOpenLine(c.step)), c.status);
    // An empty expectation is a real check: the caller must have received no byte at all.
    if (c.toCaller.empty()) {
      EXPECT_EQ(h.line.output(), "");
    } else {
      // Only the beginning is compared, so text may follow the message. Output shorter than the
      // expected text still fails.
      EXPECT_EQ(h.line.output().substr(0, c.toCaller.size()), c.toCaller);
    }
    EXPECT_FALSE(h.line.inUse());
  }
}

TEST(RunVisit, ProgramStopIsShownOnTheLocalScreenOnly) {
  VisitHarness h;
  EXPECT_EQ(h.Run(OnOpenLine([](Visit&) { throw ProgramStop("Date2Julian: Year is less than 1583"); })),
            kExitFailedRun);
  EXPECT_EQ(h.console.RowText(1), "Date2Julian: Year is less than 1583");
  EXPECT_EQ(h.line.output(), "");
  EXPECT_FALSE(h.door.FileExists("MINUTARY.ERR"));
}

TEST(RunVisit, FailureWhileHandlingALineEventReachesTheErrorTrap) {
  VisitHarness h;
  // A log that takes no writes: the kick-out's line cannot be appended.
  h.door.WriteFile("MINUTARY.LOG", "");
  // Writing to a descriptor opened read-only fails, which makes the append fail while the
  // inactivity event is being handled.
  const int readOnly = open(h.door.PathOf("MINUTARY.LOG").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  h.visit.visitLog = AppendLog(readOnly, "LOG:MINUTARY.LOG");
  h.visit.loggingFlag = true;
  EXPECT_EQ(h.Run(OnOpenLine([](Visit&) { throw LineEvent(LineEventReason::kInactivity); })), kExitFailedRun);
  std::vector<std::string> log = h.door.ReadLines("MINUTARY.ERR");
  // Asserted rather than expected because the indexing below needs four lines.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "Error Name: Illegal Function Call");
  EXPECT_EQ(log[3], "Last Disk File Used Before Error: LOG:MINUTARY.LOG");
}

TEST(RunVisit, CarrierLostWhileTheKickOutMessageGoesOutLeavesByTheExitPath) {
  VisitHarness h;
  EXPECT_EQ(h.Run(OnOpenLine([&](Visit&) {
    // The carrier goes after five bytes, so "No Activity" is cut to "No Ac". The second loss must
    // still end as a finished visit, with no error file.
    h.line.DropCarrierAfter(5);
    throw LineEvent(LineEventReason::kInactivity);
  })),
            kExitVisitDone);
  EXPECT_EQ(h.line.output(), "No Ac");
  EXPECT_EQ(h.visit.localModeFlag, 1);
  EXPECT_FALSE(h.door.FileExists("MINUTARY.ERR"));
}

TEST(RunVisit, SeveralVisitsRunInOneProcess) {
  for (int visitNumber = 1; visitNumber <= 3; ++visitNumber) {
    SCOPED_TRACE(visitNumber);
    // The harness is new on each pass but the process is not, so a caller name or open line kept
    // in global state by one visit would show in the next.
    VisitHarness h;
    h.door.SetCallerName("CALLER " + std::to_string(visitNumber));
    EXPECT_EQ(h.Run([](Visit& v) { StartUp(v); }), kExitVisitDone);
    EXPECT_EQ(h.visit.callerName, "CALLER " + std::to_string(visitNumber));
    EXPECT_FALSE(h.line.inUse());
  }
}

TEST(RunVisit, StartUpWithoutConfigurationEndsInTheErrorTrap) {
  VisitHarness h;
  h.door.RemoveConfig();
  EXPECT_EQ(RunVisit(h.visit), kExitFailedRun);
  EXPECT_EQ(h.console.RowText(2), "Error Name:File not found");
  EXPECT_EQ(h.console.RowText(4), "Last Disk File Used Before Error: MINUTARY.CFG");
  EXPECT_EQ(h.line.output(), "") << "no port is open yet";
  EXPECT_EQ(h.door.ReadLines("MINUTARY.ERR").size(), 4u);
}

}  // namespace
}  // namespace minutary
