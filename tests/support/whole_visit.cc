/*
 * Builds the byte strings a caller is expected to receive, writes and reads caller records in the
 * door directory, and steers a running door to its main menu. The screen builders are pure string
 * work, so a test compares their result with the received bytes. The data helpers open the file
 * anew for each call and keep no state here. Both ReachMainMenu forms end in ReachMainMenuOn,
 * which reads the line from its cursor and answers key prompts until the menu prompt comes.
 */
#include "tests/support/whole_visit.h"

#include <algorithm>
#include <chrono>

#include "common/data/master_file.h"
#include "common/data/user_database.h"

namespace minutary {
namespace {

// The door's test day as faketime takes it.
constexpr std::string_view kFakeTimeDay = "2026-12-20 ";

std::string Blanks(size_t count) {
  return std::string(count, ' ');
}

// A text centred on 72 columns the way the exit screens do it: only the blanks in front.
std::string Centred(const std::string& text) {
  // The size test comes first because 72 minus a longer size would wrap round to a huge unsigned
  // count. An odd remainder rounds down: 31 characters get 20 blanks.
  return Blanks(text.size() >= 72 ? 0 : (72 - text.size()) / 2) + text;
}

std::string Str(std::string_view text) {
  return std::string(text);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ClockAt(std::string_view timeOfDay, FakeTimeMode mode) {
  return FakeTimeEnvironment(Str(kFakeTimeDay) + Str(timeOfDay), mode);
}

std::string PressAnyKeyBytes() {
  return Str(kAnsiWhite) + "Press " + Str(kAnsiGreen) + "[Any Key]" + Str(kAnsiWhite) + " to continue...";
}

std::string FarewellBytes(const FarewellScreen& screen) {
  const std::string white(kAnsiWhite);
  const std::string red(kAnsiRed);
  std::string bytes;
  if (!screen.graphic) {
    // A new screen without graphic menus is a line end only; the plain farewell has no colours.
    bytes += "\r\n";
    bytes += "Thanks for Using Minutary!\r\n";
    bytes += "\r\n";
    bytes += "Returning you to " + screen.bbsName + "\r\n";
    bytes += "\r\n";
    return bytes;
  }
  bytes += Str(kAnsiClear) + "\r\n";
  bytes += red + Blanks(19) + "Thanks for Using MINUTARY!" + "\r\n";
  bytes += "\r\n";
  // The visit number brings its own leading blank, as in " 1st", so none stands before it here.
  bytes += white + Blanks(18) + "You were Minutary's" + red + screen.visitNumber + white + " user." + "\r\n";
  if (screen.bulletin) {
    bytes += "\r\n";
    bytes += red + Blanks(23) + "Writing Bulletins...." + "\r\n";
  }
  bytes += "\r\n";
  bytes += white + Blanks(14) + "Closing the " + red + "Wildcat!" + white + " Door . . " + white + ". . . " +
           "Click!!\r\n";
  bytes += white + Centred("Please Wait....Returning to " + screen.bbsName) + "\r\n";
  bytes += "\r\n";
  // The colour code stays outside Centred, as it takes no columns. With " 2:03 PM" and "73" the
  // text has 52 characters and gets 10 blanks.
  bytes += white +
           Centred("The Time is now " + screen.timeOfDay + ".  You have " + screen.minutesLeft +
                   " minutes left.") +
           "\r\n";
  return bytes;
}

int64_t AddCaller(const DoorFixture& door, const std::function<void(UserRecord&)>& change) {
  const std::string& name = door.UserInfoLine(1);
  const std::string& level = door.UserInfoLine(12);
  UserRecord record = NewUserRecord(name, level);
  record.lastOnDate = Str(kVisitDay);
  record.prizeFlag = false;
  // Runs after the defaults, so a test can override them; calling an empty std::function would
  // throw.
  if (change) change(record);
  UserDatabase users = UserDatabase::Open(door.doorDir());
  const int64_t number = users.CreateUserRecord(name, level);
  users.LockUserRecord(number).WriteUserRecord(record);
  return number;
}

void AddCallerOnEveryNode(DoorFixture& door, int nodes) {
  // AddCaller reads the name back from the fixture, so node and name must be set before it.
  for (int node = 1; node <= nodes; ++node) {
    door.UseNode(node);
    door.SetCallerName("CALLER NUMBER " + std::to_string(node));
    AddCaller(door);
  }
}

UserRecord ReadCaller(const DoorFixture& door, int64_t number) {
  return UserDatabase::Open(door.doorDir()).ReadUserRecord(number);
}

int64_t UserCount(const DoorFixture& door) {
  return UserDatabase::Open(door.doorDir()).UserRecordCount();
}

std::string MasterItem(const DoorFixture& door, int number) {
  return MasterFile::Open(door.doorDir()).ReadMasterItem(number);
}

bool ReachMainMenu(ScriptedCaller& caller, std::string* why) {
  return ReachMainMenu(caller.process(), why);
}

bool ReachMainMenu(PtyProcess& door, std::string* why) {
  return ReachMainMenuOn(door.line(), door, why);
}

bool ReachMainMenuOn(PtyChannel& line, PtyProcess& program, std::string* why,
                     const std::function<void()>& meanwhile) {
  constexpr std::string_view kMenuPrompt = "<COMMANDS:";
  // The end of "Press [Any Key] to continue...", with or without colours.
  constexpr std::string_view kKeyPrompt = " to continue...";
  // One deadline covers the whole walk, not each prompt.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDoorPatienceMs);
  for (;;) {
    const std::string waiting = line.SinceCursor();
    const size_t menu = waiting.find(kMenuPrompt);
    const size_t key = waiting.find(kKeyPrompt);
    // A key prompt that stands before the menu prompt must be answered first.
    if (menu != std::string::npos && (key == std::string::npos || menu < key)) {
      return line.WaitFor(kMenuPrompt, 0);
    }
    if (key != std::string::npos) {
      // The text is already here, so no time is needed; the call moves the cursor on, or the next
      // round would answer the same prompt again.
      line.WaitFor(kKeyPrompt, 0);
      // A blank that arrives while the door still prints would stop its output instead.
      if (!program.WaitUntilSleeping(kDoorPatienceMs)) {
        if (why) *why = line.Received();
        return false;
      }
      line.Send(" ");
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    // Tested only after the search, so a prompt that came just before the line ended still counts.
    if (line.atEnd() || left <= 0) {
      if (why) *why = line.Received();
      return false;
    }
    if (meanwhile) meanwhile();
    // The cap of 100 ms gives `meanwhile` its turn even when this line stays silent.
    line.Pump(meanwhile ? std::min<int>(static_cast<int>(left), 100) : static_cast<int>(left));
  }
}

}  // namespace minutary
