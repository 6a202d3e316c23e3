#pragma once
// A visit past admission, for tests of the screens that follow it: a DoorFixture's door directory
// (its MINUTARY.CFG and drop files read into the visit), TIME.DAT holding JOHN SMITH and then the
// caller MARY PORTER (record 2), TIME.DAT and MUMASTER.DAT open, every permission with the profile's
// limits of the fixture's NORMAL level, an hour left at 10:00 on 12-20-1991, plain menus, no ANSI.
// The caller's line is a ScriptedLine behind a modem that hangs up when DTR drops; every wait that
// finds nothing moves the clock on by its whole time-out, so nothing sleeps.
//
//   AdmittedVisit a({.graphicMenus = true, .record = [](UserRecord& r) { r.bankBalance = 20; }});
//   a.line.FeedLater("D");
//   a.line.FeedLater("5\r");
//   EXPECT_EQ(a.Run([](Visit& v) { RunTimeBank(v, Screen::kTimeBank); }), 0);
//   EXPECT_EQ(a.CallerRecord().bankBalance, 25);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/console/virtual_console.h"
#include "common/data/user_record.h"
#include "common/dates/clock.h"
#include "common/serial/scripted_line.h"
#include "door/config/permissions.h"
#include "door/core/random.h"
#include "door/core/visit.h"
#include "tests/support/door_fixture.h"
#include "tests/support/modem_line.h"

namespace minutary {

struct AdmittedVisitOptions {
  bool graphicMenus = false;
  bool ansi = false;
  // Changes the caller's stored record before the visit reads it.
  std::function<void(UserRecord&)> record = nullptr;
  // Changes the visit's permissions and limits after every permission was switched on.
  std::function<void(Permissions&)> permissions = nullptr;
  double secondsLeft = 3600;
  std::string date = "12-20-1991";
  double secondsSinceMidnight = 36000;
  // Off: ReturnToBbs ends the visit at once at the program end, with nothing saved; on: the visit
  // leaves through the door's whole leaving, as a real admitted visit does.
  bool recordLoaded = true;
};

class AdmittedVisit {
 public:
  explicit AdmittedVisit(AdmittedVisitOptions options = {});
  AdmittedVisit(const AdmittedVisit&) = delete;
  AdmittedVisit& operator=(const AdmittedVisit&) = delete;

  // The visit end `seconds` from the clock's present moment.
  void SetSecondsLeft(double seconds);
  // The caller's record as TIME.DAT holds it now.
  UserRecord CallerRecord();
  // Runs `steps` as the door's top does (every way out of the visit ends there) and returns the exit
  // status; leaving the door runs whole.
  int Run(const std::function<void(Visit&)>& steps);
  // Runs `step` alone and tells whether it ended the visit (ReturnToBbs, the program end) rather
  // than returning.
  static bool EndsVisit(const std::function<void()>& step);

  DoorFixture door;
  ScriptedLine line;
  ModemLine modem{line};
  VirtualConsole console;
  FakeClock clock;
  FakeRandom random;
  Visit visit;
};

}  // namespace minutary
