/*
 * Follows a failure from the thrown exception to the end of the visit. An exception becomes a
 * TrapReport, the report becomes text for the error log and for standard error, and ErrorTrap
 * shows it on the caller's line and the local console, appends it to MINUTARY.ERR and leaves by
 * throwing VisitEnded. The first tests call the conversion and text functions directly; the later
 * ones run the whole trap over a VisitHarness and then inspect its line, console and door
 * directory. The harness's fake clock supplies the date and time in the expected log text, so the
 * two have to change together.
 */
#include "door/visit/error_trap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <new>
#include <stdexcept>
#include <string>

#include "common/errors/failure.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "door/core/program_end.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

// The bytes 0xAE and 0xAF are the double angle quotes of the DOS character set, as they go out on
// the line; the console check below spells the same quotes in UTF-8. The blank after \xAE also
// ends the escape, which would otherwise take the C of "Closing" as another hex digit.
const std::string kClosing = "\xAE Closing the WILDCAT! Door and Returning to BBS -- Please Wait \xAF";

// Runs the trap and returns the exit status its program end carried.
int TrapExit(Visit& visit, const TrapReport& report) {
  try {
    // VisitEnded is the one exception turned into a status; anything else that escapes the trap
    // passes through and fails the test.
    ErrorTrap(visit, report);
  } catch (const VisitEnded& ended) {
    return ended.exitStatus;
  }
  // ADD_FAILURE rather than FAIL, because FAIL returns without a value and would not compile in a
  // function that returns an int.
  ADD_FAILURE() << "the error trap returned";
  return -1;
}

TrapReport ReportFor(const std::function<void()>& fail) {
  try {
    fail();
  } catch (...) {
    // Has to be called inside the handler: the exception is current only until the handler is
    // left.
    return ReportForCurrentException();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

TEST(ErrorLogEntry, ThreeLinesWithBlanksAroundTheNumbers) {
  struct Case {
    int number;
    int location;
    const char* fileName;
    std::string expected;
  };
  const Case cases[] = {
      {53, 0, "MINUTARY.CFG",
       "Minutary ERROR 53 at line 0 on 12-20-1991 at 10:00:00\r\n"
       "Error Name: File not found\r\n"
       "Last Disk File Used Before Error: MINUTARY.CFG\r\n"},
      {70, -12, "LOG:MINUTARY.LOG",
       "Minutary ERROR 70 at line-12 on 12-20-1991 at 10:00:00\r\n"
       "Error Name: Permission denied (SHARE MUST BE LOADED)\r\n"
       "Last Disk File Used Before Error: LOG:MINUTARY.LOG\r\n"},
      {62, 0, "",
       "Minutary ERROR 62 at line 0 on 12-20-1991 at 10:00:00\r\nError Name: \r\n"
       "Last Disk File Used Before Error: \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ErrorLogEntry("Minutary", c.number, c.location, "12-20-1991", "10:00:00", c.fileName),
              c.expected);
  }
}

TEST(ErrorTrapReport, EveryKindOfFailureGetsANumber) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    int number;
    std::string fileName;
  };
  // std::out_of_range derives from std::logic_error, so the conversion has to recognise it before
  // the general case or it would get the wrong number. 40000 lies above 32767, the largest 16-bit
  // value. The thrown int can be caught only by a catch-all handler.
  const Case cases[] = {
      {"a file failure", [] { throw Failure(kErrorFileNotFound, "TIME.DAT"); }, 53, "TIME.DAT"},
      {"an overflow", [] { ToInt16(40000); }, kErrorOverflow, ""},
      {"out of memory", [] { throw std::bad_alloc(); }, kErrorOutOfMemory, ""},
      {"an index out of range", [] { throw std::out_of_range("index"); }, kErrorSubscriptOutOfRange, ""},
      {"a fault of the program", [] { throw std::logic_error("fault"); }, kErrorIllegalFunctionCall, ""},
      {"something that is no exception", [] { throw 42; }, kErrorIllegalFunctionCall, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrapReport report = ReportFor(c.fail);
    EXPECT_EQ(report.number, c.number);
    EXPECT_EQ(report.fileName, c.fileName);
    EXPECT_EQ(report.location, 0);
  }
}

TEST(ErrorTrapReport, StandardErrorGetsTheFailuresDetailUnderTheReport) {
  // The failure brings its own detail, and WithDetail adds to it after "; " while number and file
  // name stay as they were.
  TrapReport report = ReportFor([] {
    throw WithDetail(Failure(kErrorFileNotFound, "/door/MINUTARY.CFG", "/door/MINUTARY.CFG: gone"),
                     "looked for in /door");
  });
  EXPECT_EQ(report.number, kErrorFileNotFound);
  EXPECT_EQ(report.fileName, "/door/MINUTARY.CFG");
  EXPECT_EQ(report.detail, "/door/MINUTARY.CFG: gone; looked for in /door");
  // The file name is passed separately from the report, so the first line shows MINUTARY.CFG
  // although the report holds the full path.
  EXPECT_EQ(StandardErrorReport("Minutary", report, "MINUTARY.CFG"),
            "Minutary: error 53 (File not found) on MINUTARY.CFG\n"
            "Minutary: /door/MINUTARY.CFG: gone; looked for in /door");
  // Without detail there is no second line and no trailing line end.
  EXPECT_EQ(StandardErrorReport("Minutary", TrapReport{kErrorDiskFull, "", 0}, "TIME.DAT"),
            "Minutary: error 61 (Disk is Full) on TIME.DAT");
}

TEST(ErrorTrapReport, NamesTheVisitsCurrentFileBeforeTheFailuresOwn) {
  VisitHarness h;
  TrapReport report{kErrorDiskFull, "/door/TIME.DAT", 0};
  // The visit has no current file yet, so the failure's own name is used.
  EXPECT_EQ(ReportedFileName(h.visit, report), "/door/TIME.DAT");
  h.visit.currentFileName = "TIME.DAT";
  EXPECT_EQ(ReportedFileName(h.visit, report), "TIME.DAT");
}

TEST(ErrorTrap, ReportsOnBothSidesAndAppendsToTheErrorLog) {
  struct Case {
    const char* what;
    int ansi;
    OutputState outputState;
    std::string whiteCode;
  };
  const Case cases[] = {
      {"caller without ANSI", 0, OutputState::kNormal, ""},
      // The report reaches the caller even after the caller stopped a listing.
      {"ANSI caller who stopped the output", 1, OutputState::kStopped, std::string(kAnsiWhite)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisitHarness h("REMOTE", "12-20-1991", 36000);
    // The port is opened so that the check that it is closed at the end means something.
    h.line.OpenPort(2, 0, 0, 0, 0, 0);
    h.visit.ansiFlag = c.ansi;
    h.visit.outputState = c.outputState;
    h.visit.currentFileName = "MINUTARY.CFG";
    h.visit.recordLoadedFlag = true;

    // The report names the file in lower case; the upper-case name expected below shows that the
    // visit's current file name wins.
    EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorFileNotFound, "minutary.cfg", 0}), kExitFailedRun);

    // Two blanks stand before the 0, one from the label and one from the number itself. The white
    // code comes just before the closing line, and only for an ANSI caller.
    EXPECT_EQ(h.line.output(),
              "Please notify SYSOP: Pgm failure in Minutary\r\n"
              "Error Name:File not found\r\n"
              "Error # 53 in line  0\r\n"
              "Last Disk File Used Before Error: MINUTARY.CFG\r\n" +
                  c.whiteCode + kClosing + "\r\n");
    EXPECT_EQ(h.console.RowText(1), "Please notify SYSOP: Pgm failure in Minutary");
    EXPECT_EQ(h.console.RowText(2), "Error Name:File not found");
    EXPECT_EQ(h.console.RowText(3), "Error # 53 in line  0");
    EXPECT_EQ(h.console.RowText(4), "Last Disk File Used Before Error: MINUTARY.CFG");
    EXPECT_EQ(h.console.RowText(5), "« Closing the WILDCAT! Door and Returning to BBS -- Please Wait »");
    // Column 3 is the C of "Closing", after the quote and a blank. The local screen shows it
    // bright white even when the caller has no ANSI.
    EXPECT_EQ(h.console.CellAt(5, 3).foreground, kBrightWhite);
    EXPECT_EQ(h.door.ReadFile("MINUTARY.ERR"),
              "Please give ALL information below when reporting bugs.\r\n"
              "Minutary ERROR 53 at line 0 on 12-20-1991 at 10:00:00\r\n"
              "Error Name: File not found\r\n"
              "Last Disk File Used Before Error: MINUTARY.CFG\r\n");
    EXPECT_EQ(h.visit.recordLoadedFlag, 0);
    EXPECT_FALSE(h.line.inUse()) << "the program end closes the port";
    EXPECT_GE(h.line.closeCount(), 1);
  }
}

TEST(ErrorTrap, LaterFailuresAppendWithoutASecondHeader) {
  VisitHarness h("REMOTE", "12-20-1991", 36000);
  h.visit.currentFileName = "MINUTARY.CFG";
  EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorFileNotFound, "", 0}), kExitFailedRun);
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds, hence 01:02:03 in the second entry.
  h.clock.Set("12-21-1991", 3723);
  h.visit.currentFileName = "TIME.DAT";
  EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorDiskFull, "", 0}), kExitFailedRun);
  // One header and two entries of three lines make seven lines.
  EXPECT_EQ(h.door.ReadLines("MINUTARY.ERR"), (std::vector<std::string>{
                                                  "Please give ALL information below when reporting bugs.",
                                                  "Minutary ERROR 53 at line 0 on 12-20-1991 at 10:00:00",
                                                  "Error Name: File not found",
                                                  "Last Disk File Used Before Error: MINUTARY.CFG",
                                                  "Minutary ERROR 61 at line 0 on 12-21-1991 at 01:02:03",
                                                  "Error Name: Disk is Full",
                                                  "Last Disk File Used Before Error: TIME.DAT",
                                              }));
}

TEST(ErrorTrap, ExistingLogWithoutHeaderGetsNone) {
  VisitHarness h;
  // The header depends on whether the log exists, not on what it holds, so one foreign line is
  // enough to suppress it.
  h.door.WriteFile("minutary.err", "an old report\r\n");
  h.visit.currentFileName = "TIME.HLP";
  EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorFileNotFound, "", 0}), kExitFailedRun);
  EXPECT_FALSE(h.door.FileExists("MINUTARY.ERR")) << "the log is found whatever its case";
  std::vector<std::string> lines = h.door.ReadLines("minutary.err");
  // The old line plus one entry of three; asserted because the checks below index into the vector.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "an old report");
  EXPECT_EQ(lines[3], "Last Disk File Used Before Error: TIME.HLP");
}

TEST(ErrorTrap, CallerWhoHungUpStillLeavesAReportForTheSysop) {
  VisitHarness h;
  h.line.OpenPort(1, 0, 0, 0, 0, 0);
  // The carrier goes in the middle of the first line, after 30 bytes. The line gets no more, but
  // the console and the log must still receive the complete report.
  h.line.DropCarrierAfter(30);
  h.visit.currentFileName = "TIME.DAT";
  EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorPermissionDenied, "", 0}), kExitFailedRun);
  EXPECT_EQ(h.line.output(), std::string("Please notify SYSOP: Pgm failure in Minutary\r\n").substr(0, 30));
  EXPECT_EQ(h.console.RowText(1), "Please notify SYSOP: Pgm failure in Minutary");
  EXPECT_EQ(h.console.RowText(4), "Last Disk File Used Before Error: TIME.DAT");
  EXPECT_EQ(h.door.ReadLines("MINUTARY.ERR").size(), 4u);
}

TEST(ErrorTrap, FailureInsideTheTrapEndsWithAPlainMessage) {
  VisitHarness h;
  // A directory under the log's name makes the append fail, even for a user whom file permissions
  // would not stop.
  ASSERT_EQ(mkdir(h.door.PathOf("MINUTARY.ERR").c_str(), 0755), 0);
  h.visit.currentFileName = "TIME.DAT";
  h.visit.recordLoadedFlag = true;
  // A failure in the trap itself has its own exit status, and the record flag is cleared on this
  // path too.
  EXPECT_EQ(TrapExit(h.visit, TrapReport{kErrorDiskFull, "", 0}), kExitTrapFailed);
  EXPECT_NE(h.console.ScreenText().find("Minutary: the error trap failed"), std::string::npos)
      << h.console.ScreenText();
  EXPECT_EQ(h.console.ScreenText().find("Closing the WILDCAT!"), std::string::npos);
  EXPECT_EQ(h.visit.recordLoadedFlag, 0);
}

}  // namespace
}  // namespace minutary
