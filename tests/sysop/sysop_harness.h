#pragma once
// A sysop program run inside the test process: a SysopSession over a ScriptedLine, a VirtualConsole
// and a FakeClock, in a DoorFixture's door directory, with the sysop keys armed. Nothing sleeps.
//
//   SysopHarness h("NODEDIR%1~3");          // a caller's run; "" for a run by hand
//   h.AddCallerRecord(/*handOverEndMoment=*/kNoon + 3600);
//   h.line.FeedLater("R");
//   EXPECT_EQ(h.Run(), kSysopExitDone);      // start-up, the menu, the end
#include <string>

#include "common/console/virtual_console.h"
#include "common/data/user_database.h"
#include "common/dates/clock.h"
#include "common/serial/scripted_line.h"
#include "sysop/sysop_menu.h"
#include "sysop/sysop_runner.h"
#include "sysop/sysop_session.h"
#include "sysop/sysop_startup.h"
#include "sysop/terminal/sysop_keys.h"
#include "sysop/terminal/sysop_output.h"
#include "tests/support/door_fixture.h"

namespace minutary {

inline constexpr double kNoon = 43200;
inline constexpr const char* kSysopTestDay = "12-20-2026";

struct SysopHarness {
  // `tail`: the door's argument; "NODE" in it stands for the fixture's node directory.
  explicit SysopHarness(std::string tail = "")
      : session(line, console, clock, door.doorDir(), Expand(std::move(tail))), keys(session) {
    session.sysopSide = &keys;
  }

  std::string Expand(std::string tail) const {
    const size_t at = tail.find("NODE");
    if (at != std::string::npos) tail.replace(at, 4, door.nodeDir());
    return tail;
  }

  // Appends a user record for the fixture's caller holding `handOverEndMoment`; returns its number.
  int64_t AddCallerRecord(int32_t handOverEndMoment) {
    UserDatabase users = UserDatabase::Open(door.doorDir());
    const int64_t number = users.CreateUserRecord("MARY PORTER", "NORMAL");
    users.UpdateUserRecord(number, [&](UserRecord& r) { r.handOverEndMoment = handOverEndMoment; });
    return number;
  }

  // What the caller has been sent since the last look, with the bytes still gathered for the next
  // large write sent first.
  std::string TakeSent() {
    SysopFlush(session);
    return line.TakeOutput();
  }
  const std::string& Sent() {
    SysopFlush(session);
    return line.output();
  }

  UserRecord Record(int64_t number = 1) const {
    return UserDatabase::Open(door.doorDir()).ReadUserRecord(number);
  }

  // Start-up, the menu and whichever end; the exit status.
  int Run() {
    return RunSysopSession(session, [](SysopSession& s) {
      SysopStartUp(s);
      RunSysopMenu(s);
    });
  }

  DoorFixture door;
  ScriptedLine line;
  VirtualConsole console;
  FakeClock clock{kSysopTestDay, kNoon};
  SysopSession session;
  SysopKeys keys;
};

}  // namespace minutary
