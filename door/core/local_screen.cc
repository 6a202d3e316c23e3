#include "door/core/local_screen.h"

#include <exception>
#include <optional>

#include "common/console/console.h"
#include "door/core/drop_to_dos.h"
#include "door/core/force_off_menu.h"
#include "door/core/status_rows.h"
#include "door/core/sysop_chat.h"
#include "door/core/visit.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"

namespace minutary {
namespace {

constexpr int16_t kArrowMinutes = 5;

std::optional<SysopKey> SysopKeyFor(const ConsoleKey& key) {
  if (!key.IsExtended()) return std::nullopt;
  switch (key.extended) {
    case ExtendedKey::kF2: return SysopKey::kF2;
    case ExtendedKey::kF6: return SysopKey::kF6;
    case ExtendedKey::kF7: return SysopKey::kF7;
    case ExtendedKey::kF10: return SysopKey::kF10;
    case ExtendedKey::kCursorUp: return SysopKey::kCursorUp;
    case ExtendedKey::kCursorDown: return SysopKey::kCursorDown;
    case ExtendedKey::kAltD: return SysopKey::kAltD;
    default: return std::nullopt;
  }
}

// F2: the caller's statistics instead of the status rows, or the status rows again (without
// clearing anything). A local visit has no statistics to show.
void ToggleUserStats(Visit& visit) {
  if (visit.IsLocalVisit()) return;
  if (visit.statusMode == StatusMode::kStart || visit.statusMode == StatusMode::kRows) {
    visit.statusMode = StatusMode::kUserStats;
    ShowUserStats(visit);
  } else {
    visit.statusMode = StatusMode::kRedrawOnly;
    NewScreen(visit);
  }
}

// F6: the local display off (the screen blank, nothing more written to it) or on again (rebuilt by
// the next new screen).
void ToggleLocalDisplay(Visit& visit) {
  LocalConsole& console = visit.console;
  if (visit.localDisplayFlag) {
    console.ClearWindow();
    visit.localDisplayFlag = false;
    console.ClearRow(kStatusRow);
    console.ShowCursor(false);
  } else {
    visit.localDisplayFlag = true;
    console.ShowCursor(true);
  }
}

void GiveMinutes(Visit& visit, int16_t minutes) {
  AdjustTimeLeft(visit, minutes);
  RefreshTimeLeft(visit);
}

}  // namespace

void LocalScreen::ArmKeys() {
  states_.fill(SysopKeyState::kOn);
  remembered_.fill(false);
  // The chat ends at the main menu, so it waits for the first one: a chat asked for during
  // admission would otherwise cut admission short.
  states_[Index(SysopKey::kF7)] = SysopKeyState::kHeld;
}

void LocalScreen::SetKey(SysopKey key, SysopKeyState state) {
  states_[Index(key)] = state;
  if (state != SysopKeyState::kOn || !remembered_[Index(key)]) return;
  remembered_[Index(key)] = false;
  Act(key);
}

void LocalScreen::SetKeyQuietly(SysopKey key, SysopKeyState state) {
  states_[Index(key)] = state;
  remembered_[Index(key)] = false;
}

void LocalScreen::StopKeys() {
  states_.fill(SysopKeyState::kOff);
  remembered_.fill(false);
}

void LocalScreen::RedrawStatusRows() {
  DrawStatusRows(visit_);
}

bool LocalScreen::TakeSysopKey(ConsoleKey pressed) {
  const std::optional<SysopKey> key = SysopKeyFor(pressed);
  if (!key) return false;
  switch (states_[Index(*key)]) {
    case SysopKeyState::kOff: break;
    case SysopKeyState::kHeld: remembered_[Index(*key)] = true; break;
    case SysopKeyState::kOn: Act(*key); break;
  }
  return true;
}

// Runs the key's handler with the key held meanwhile. The chat and the force-off menu never come
// back, so their keys stay held (the main menu switches F7 on again).
void LocalScreen::Act(SysopKey key) {
  states_[Index(key)] = SysopKeyState::kHeld;
  switch (key) {
    case SysopKey::kF2: ToggleUserStats(visit_); break;
    case SysopKey::kF6: ToggleLocalDisplay(visit_); break;
    case SysopKey::kF7: SysopChat(visit_);
    case SysopKey::kF10: ForceOffMenu(visit_);
    case SysopKey::kCursorUp: GiveMinutes(visit_, kArrowMinutes); break;
    case SysopKey::kCursorDown: GiveMinutes(visit_, -kArrowMinutes); break;
    case SysopKey::kAltD: DropToDos(visit_); break;
  }
  if (states_[Index(key)] == SysopKeyState::kHeld) SetKey(key, SysopKeyState::kOn);
}

SysopKeyHold::SysopKeyHold(LocalScreen& screen, SysopKey key)
    : screen_(screen), key_(key), exceptions_(std::uncaught_exceptions()) {
  screen_.SetKey(key_, SysopKeyState::kHeld);
}

SysopKeyHold::~SysopKeyHold() noexcept(false) {
  if (std::uncaught_exceptions() > exceptions_) {
    screen_.SetKeyQuietly(key_, SysopKeyState::kOn);
  } else {
    screen_.SetKey(key_, SysopKeyState::kOn);
  }
}

}  // namespace minutary
