// The sysop's status rows and keys on a virtual local screen: key states, the local display switch,
// the arrows and the chat's lines, with a scripted caller and a fake clock.
#include "door/core/local_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "door/core/force_off_menu.h"
#include "door/core/status_rows.h"
#include "door/core/sysop_chat.h"
#include "door/terminal/output.h"
#include "door/visit/startup.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

struct RemoteVisit : ::testing::Test {
  // The start-up's own output is taken away, so a test sees only what it causes. The visit end is
  // then at 36000 + 73 * 60, the figure from which the arrow tests count in steps of five minutes.
  RemoteVisit() {
    h.environment["WCNODEID"] = "1";
    StartUp(h.visit);
    h.line.TakeOutput();
  }
  VisitHarness h;
};

TEST_F(RemoteVisit, HeldKeyActsWhenSwitchedOnAndOffKeyNever) {
  LocalScreen& screen = h.visit.localScreen;
  screen.SetKey(SysopKey::kCursorUp, SysopKeyState::kHeld);
  EXPECT_TRUE(screen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorUp)));
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 73 * 60) << "held: remembered only";
  // Switching a held key on carries out the press it remembered: 73 + 5 = 78 minutes.
  screen.SetKey(SysopKey::kCursorUp, SysopKeyState::kOn);
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 78 * 60);

  screen.SetKey(SysopKey::kCursorDown, SysopKeyState::kOff);
  EXPECT_TRUE(screen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorDown))) << "taken, not passed on";
  screen.SetKey(SysopKey::kCursorDown, SysopKeyState::kOn);
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 78 * 60) << "a press while off is forgotten";

  EXPECT_FALSE(screen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kF3)));
  EXPECT_EQ(screen.KeyState(SysopKey::kF7), SysopKeyState::kHeld) << "the chat waits for the main menu";
}

TEST_F(RemoteVisit, AHoldLeftByAnExceptionSwitchesTheKeyOnWithoutActing) {
  LocalScreen& screen = h.visit.localScreen;
  try {
    // Leaving this block by the exception drops the remembered press, so the end stays at 73
    // minutes. The second hold below ends normally, carries its press out and gives 78.
    SysopKeyHold hold(screen, SysopKey::kCursorUp);
    screen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorUp));
    throw BackToMainMenu{};
  } catch (const BackToMainMenu&) {
  }
  EXPECT_EQ(screen.KeyState(SysopKey::kCursorUp), SysopKeyState::kOn);
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 73 * 60);
  {
    SysopKeyHold hold(screen, SysopKey::kCursorUp);
    screen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorUp));
  }
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 78 * 60);
}

TEST_F(RemoteVisit, WithTheLocalDisplayOffNothingIsDrawnAndTheArrowsStillCount) {
  NewScreen(h.visit);
  EXPECT_NE(h.console.RowText(24), "");
  h.visit.localScreen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kF6));
  EXPECT_FALSE(h.visit.localDisplayFlag);
  EXPECT_EQ(h.console.RowText(24), "");
  // The press takes five minutes off, 73 to 68, though row 24 stays empty until the display is on
  // again.
  h.visit.localScreen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorDown));
  NewScreen(h.visit);
  EXPECT_EQ(h.console.RowText(24), "");
  EXPECT_EQ(h.visit.visitEnd.second, 36000 + 68 * 60);
  h.visit.localScreen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kF6));
  NewScreen(h.visit);
  EXPECT_TRUE(h.console.RowText(24).ends_with(" 68")) << h.console.ScreenText();
}

TEST_F(RemoteVisit, ArrowAtTheLastSecondOfTheDayMovesTheEndIntoTomorrow) {
  h.clock.Set("12-20-1991", 86370);
  h.visit.visitEnd = VisitEnd{static_cast<float>(h.visit.visitEnd.day), 86370};
  const float today = h.visit.visitEnd.day;
  NewScreen(h.visit);
  h.visit.localScreen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kCursorUp));
  EXPECT_EQ(h.visit.visitEnd.day, today + 1);
  // 86370 + 300 = 86670, which is 270 seconds past the 86400 of a full day, so the day has to go
  // up by one with it.
  EXPECT_EQ(h.visit.visitEnd.second, 270);
  EXPECT_EQ(h.console.RowText(24).substr(75), "5");
}

TEST_F(RemoteVisit, ChatLineOf78CharactersWithoutABlankIsNotWrapped) {
  h.visit.localScreen.SetKey(SysopKey::kF7, SysopKeyState::kOn);
  // The caller's line arrives while the chat waits; then the sysop's Escape, then a key to go on.
  h.line.FeedLater(std::string(78, 'x') + "y");
  int step = 0;
  // Each wait costs 30 seconds of the fake clock. Nothing is typed until the caller's line has
  // been fully read; then the first free wait brings the sysop's Escape and the next one the
  // caller's key.
  h.line.onWait = [&](int) {
    h.clock.Advance(30);
    if (h.line.chunksToCome() != 0 || !h.line.waiting().empty()) return;
    if (step == 0) h.console.PushKeys("\x1b");
    if (step == 1) h.line.Feed(" ");
    ++step;
  };
  const VisitEnd before = h.visit.visitEnd;
  EXPECT_THROW(h.visit.localScreen.TakeSysopKey(ConsoleKey::Extended(ExtendedKey::kF7)), BackToMainMenu);
  const std::string sent = h.line.output();
  EXPECT_NE(sent.find(std::string(78, 'x') + "y"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\b \b"), std::string::npos) << "no wrap without a blank";
  // The key is back to held after the chat, so the next press is remembered again instead of
  // acting at once.
  EXPECT_EQ(h.visit.localScreen.KeyState(SysopKey::kF7), SysopKeyState::kHeld);
  EXPECT_EQ(h.visit.visitEnd.second, before.second + 30) << "the chat's time is given back";
}

TEST(ForceOffChoice, ReadsWholeNumbersOnly) {
  const struct {
    const char* typed;
    std::optional<long> choice;
  } cases[] = {{"1", 1},
               {" 2 ", 2},
               {"0", 0},
               {"17", 17},
               {"", std::nullopt},
               {"x", std::nullopt},
               {"1x", std::nullopt},
               {"-1", std::nullopt},
               {"   ", std::nullopt},
               {"99999999999", std::nullopt}};
  // Blanks around a number are accepted, a sign or a trailing letter is not. The long row of nines
  // would fit a 64-bit long and is still refused, so the limit does not depend on the width of
  // that type. Zero and 17 come back as numbers: the function reads, it does not check them
  // against a menu.
  for (const auto& c : cases) EXPECT_EQ(ForceOffChoice(c.typed), c.choice) << "'" << c.typed << "'";
}

}  // namespace
}  // namespace minutary
