#pragma once
// What the whole-visit tests share: the bytes an ANSI caller receives for the door's fixed screens,
// built from their texts and colours, and the door's data files prepared or read from the test.
//
//   DoorFixture door;
//   AddCaller(door, [](UserRecord& r) { r.bankBalance = 10; });   // a returning MARY PORTER
//   ScriptedCaller caller(door, FrozenRun("2026-12-20 14:03:22"));
//   ...
//   EXPECT_TRUE(caller.Received().ends_with(FarewellBytes({.minutesLeft = "73"})));
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/data/user_record.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/door_fixture.h"
#include "tests/support/fake_time.h"
#include "tests/support/scripted_caller.h"

namespace minutary {

// The day every whole-visit test runs on, as the door writes it.
inline constexpr std::string_view kVisitDay = "12-20-2026";

// The door's wall clock at `timeOfDay` ("HH:MM:SS", seconds may have a fraction) on the test day,
// frozen unless told.
std::vector<std::pair<std::string, std::string>> ClockAt(std::string_view timeOfDay,
                                                         FakeTimeMode mode = FakeTimeMode::kFrozen);

// A remote run (or one with `tail`) at `timeOfDay`. Inline, so that the door binary is the one of
// the test program's build (DoorBinary reads the test program's compile definitions).
inline DoorRun RunAt(std::string_view timeOfDay, FakeTimeMode mode = FakeTimeMode::kFrozen,
                     std::string tail = "REMOTE") {
  DoorRun run;
  run.tail = std::move(tail);
  run.environment = ClockAt(timeOfDay, mode);
  return run;
}

// The sysop program run by hand at the local keyboard (no command tail) at `timeOfDay`.
inline DoorRun SysopRunByHand(std::string_view timeOfDay = "14:03:22") {
  DoorRun run = RunAt(timeOfDay, FakeTimeMode::kFrozen, "");
  run.binary = SysopBinary();
  return run;
}

// "Press [Any Key] to continue..." as an ANSI caller receives it (the line is not ended).
std::string PressAnyKeyBytes();

// The screens of the door's exit for an ANSI caller, from the new screen that starts them to the
// last byte the door sends.
struct FarewellScreen {
  bool graphic = true;               // the caller's graphic menus setting
  std::string visitNumber = " 1st";  // master item 10 with its suffix
  std::string bbsName = "The Minute Mill BBS";
  bool bulletin = false;               // configuration line 13 names a bulletin
  std::string timeOfDay = " 2:03 PM";  // as the returning screen shows it
  std::string minutesLeft;             // without blanks
};
std::string FarewellBytes(const FarewellScreen& screen);

// Writes a record for the fixture's caller (USERINFO.DAT line 1 and 12) into TIME.DAT as a caller
// who was last on `kVisitDay`, after `change`; returns its number.
int64_t AddCaller(const DoorFixture& door, const std::function<void(UserRecord&)>& change = {});
// Gives nodes 1 to `nodes` a caller each, "CALLER NUMBER " + the node, with a record as AddCaller
// writes it: a board with a returning caller on every node at once. The fixture is left on the last.
void AddCallerOnEveryNode(DoorFixture& door, int nodes);
UserRecord ReadCaller(const DoorFixture& door, int64_t number = 1);
int64_t UserCount(const DoorFixture& door);
std::string MasterItem(const DoorFixture& door, int number);

// Answers every "Press [Any Key]" prompt with a blank, once the door waits for it, until the main
// menu's command prompt has arrived; false (with the caller's bytes in `why`) when it does not come.
bool ReachMainMenu(ScriptedCaller& caller, std::string* why = nullptr);
// The same for any door on a pty (one started without a DoorFixture).
bool ReachMainMenu(PtyProcess& door, std::string* why = nullptr);
// The same on a caller's `line` that is not the program's own terminal (a COM port's pty);
// `meanwhile`, when given, runs between short waits (to read the program's other terminal).
bool ReachMainMenuOn(PtyChannel& line, PtyProcess& program, std::string* why = nullptr,
                     const std::function<void()>& meanwhile = {});

}  // namespace minutary
