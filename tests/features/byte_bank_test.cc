// The byte bank's screens on a scripted line: the menu in both looks, the local-mode refusal, the
// help, and the host values loaded again while the caller's level has no limits at the host.
#include "door/features/byte_bank/byte_bank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/dates/julian.h"
#include "common/dates/visit_end.h"
#include "common/host/memory_host_files.h"
#include "common/serial/scripted_line.h"
#include "door/features/byte_bank/byte_bank_menu.h"
#include "tests/support/ansi_colours.h"
#include "tests/support/visit_harness.h"

namespace minutary {
namespace {

// ANSI codes for bold yellow and bold white on black. The expected screens repeat them in front of
// each coloured piece, because the comparison is byte for byte.
const std::string Y = "\x1b[1;33;40m";
const std::string W = "\x1b[1;37;40m";
const std::string kCrLf = "\r\n";

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}
std::string Times(const char* glyph, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += glyph;
  return text;
}

// In code page 437 this is the full block; DF and DC, used for the banner edges, are the upper and
// lower half blocks.
const std::string kBlock = "\xDB";
const std::string kPillar = "\xDB\xDB\xDB";

// Puts a visit straight into the state the byte bank needs, without running the door's start-up: a
// remote ANSI caller with graphic menus, banked amounts, an hour left and a host held in memory.
// The callback captures this and the line member is a reference into h, so a harness must stay
// where it was built.
struct BankHarness {
  BankHarness() {
    // A wait moves the test clock by its timeout instead of sleeping: 500 ms adds 0.5 seconds. A
    // timeout of 0 or less leaves the time alone.
    line.onWait = [this](int timeoutMs) {
      if (timeoutMs > 0) h.clock.Advance(timeoutMs / 1000.0);
    };
    Visit& v = h.visit;
    v.visitMode = "REMOTE";
    v.config.SetLine(1, "The Minute Mill BBS");
    v.config.SetLine(21, "YES");
    v.callerName = "MARY PORTER";
    v.drop.SetLine(1, "MARY PORTER");
    // This level equals the one given to the host below, which is how the caller gets its limits.
    // A test that changes it to another level gets none.
    v.drop.SetLine(12, "NORMAL");
    v.ansiFlag = true;
    v.graphicMenus = true;
    // Sixty minutes from the clock's present time, which the plain menu shows as "Time Left:60".
    v.visitEnd = VisitEndAfter(Date2Julian(h.clock.DateText()), h.clock.SecondsSinceMidnight(), 60);
    v.userRecord.bankedDownloads = 3;
    v.userRecord.bankedKilobytes = -12;
    v.userRecord.bankBalance = 7;
    auto memory = std::make_unique<MemoryHostFiles>();
    memory->recordName = "MARY PORTER";
    memory->level = "NORMAL";
    memory->filesPerDay = 10;
    memory->kilobytesPerDay = 2048;
    // The plain pointer is taken before ownership moves to the visit, so that tests can still read
    // the load counter. It is valid as long as the visit keeps this object.
    host = memory.get();
    v.byteBank.hostFiles = std::move(memory);
    line.OpenPort(1, 0, 0, 0, 0, 0);
  }

  // Runs the bank with `keys` typed one after another, each when the door waits.
  Screen Run(std::initializer_list<const char*> keys) {
    for (const char* key : keys) line.FeedLater(key);
    return RunByteBank(h.visit);
  }

  VisitHarness h;
  // Bound to h.line, so it has to be declared after h.
  ScriptedLine& line = h.line;
  MemoryHostFiles* host = nullptr;
};

// Colours alternate by position, starting with yellow: pieces a, b, c give yellow a, white b,
// yellow c and a line end. Adding or dropping a piece swaps the colours of those after it.
std::string Framed(std::initializer_list<std::string> pieces) {
  std::string row;
  bool frame = true;
  for (const std::string& piece : pieces) {
    row += (frame ? Y : W) + piece;
    frame = !frame;
  }
  return row + kCrLf;
}

// The log-off permission changes one cell. " [G] Log off BBS" is 16 characters long and is
// replaced by 16 blanks, so the pillars to its right stay in their columns.
std::string GraphicMenu(bool logOff) {
  const std::string top = Y + "   " + kBlock + Times("\xDF", 72) + kBlock + kCrLf;
  const std::string bottom = Y + "   " + kBlock + Times("\xDC", 72) + kBlock + kCrLf;
  const std::string pillar =
      Y + Blanks(6) + kPillar + Blanks(18) + kPillar + Blanks(19) + kPillar + Blanks(19) + kPillar + kCrLf;
  const std::string title = "The Minute Mill BBS Byte/Download Bank";  // 38: 17 before, 17 after
  // A positive number keeps a blank where the minus sign would stand, hence ": 3" beside ":-12".
  const std::string balances = "Your Banked Downloads: 3   Your Banked Kilobytes:-12";  // 52: 10, 10
  return top + Framed({"   " + kBlock, Times("\xFF", 17) + title + Times("\xFF", 17), kBlock}) + bottom +
         pillar + pillar +
         Framed({Blanks(6) + kPillar, "[D] Deposit Bytes", " " + kPillar, " [H] <<< HELP >>> ", " " + kPillar,
                 "[W] Withdraw Bytes", " " + kPillar}) +
         Framed({Blanks(6) + kPillar + Blanks(5), " or Downloads", kPillar + Blanks(19) + kPillar + Blanks(6),
                 " or downloads", kPillar}) +
         pillar + pillar +
         Framed({Blanks(6) + kPillar, "[R]eturn to Main", Blanks(2) + kPillar,
                 logOff ? " [G] Log off BBS" : Blanks(16), Blanks(3) + kPillar, "  [Q]uit to BBS",
                 Blanks(4) + kPillar}) +
         Framed({Blanks(6) + kPillar + Blanks(13), " Menu",
                 kPillar + Blanks(19) + kPillar + Blanks(19) + kPillar}) +
         pillar + pillar + pillar + pillar + top +
         Framed({"   " + kBlock, Times("\xFF", 10) + balances + Times("\xFF", 10), kBlock}) + bottom;
}

TEST(ByteBankMenu, GraphicMenuWithAndWithoutTheLogOff) {
  for (bool logOff : {true, false}) {
    SCOPED_TRACE(logOff ? "log-off allowed" : "no log-off");
    BankHarness b;
    if (!logOff) b.h.visit.config.SetLine(21, "NO");
    // Limits that are already held; with both at 0 the menu would first load them from the host.
    b.h.visit.byteBank.host = {10, 2048, {}, "", 0};
    b.line.FeedLater("G");  // ignored without the log-off permission; with it, declined below
    if (logOff) b.line.FeedLater("N");
    // Run queues R behind the keys fed above, so the door reads G, N, R with the log-off and G, R
    // without it.
    EXPECT_EQ(b.Run({"R"}), Screen::kMainMenu);
    const std::string out = b.line.output();
    const std::string menu = std::string(kAnsiClear) + "\r\n" + GraphicMenu(logOff) + "\r\n";
    // The last check searches from one past this position, so the menu must have been found: npos
    // plus 1 wraps round to 0.
    ASSERT_NE(out.find(menu), std::string::npos) << out;
    const std::string prompt = logOff ? "<COMMANDS: D W H R Q G>" : "<COMMANDS: D W H R Q>";
    EXPECT_NE(out.find(prompt), std::string::npos) << out;
    // Declining the goodbye draws the menu again; without G the key did nothing at all.
    EXPECT_EQ(out.find(menu, out.find(menu) + 1) != std::string::npos, logOff) << out;
  }
}

TEST(ByteBankMenu, PlainMenuCarriesTheTimeBankHeadingAndBalance) {
  for (bool logOff : {true, false}) {
    BankHarness b;
    b.h.visit.graphicMenus = false;
    if (!logOff) b.h.visit.config.SetLine(21, "NO");
    b.h.visit.byteBank.host = {10, 2048, {}, "", 0};
    EXPECT_EQ(b.Run({"R"}), Screen::kMainMenu);
    // The balance of 7 is the time bank's bankBalance, not one of the two byte bank amounts. In
    // this look each text line starts with the white code again.
    std::string expected = W + kCrLf + W + "================================" + kCrLf + W +
                           "         Time Banking" + kCrLf + W + "================================" + kCrLf +
                           W + "(D)eposit downloads/bytes in Bank" + kCrLf + W +
                           "(W)ithdraw downloads/bytes from Bank" + kCrLf + W + "           (H)elp" + kCrLf +
                           W + "     (R)eturn to Main Menu" + kCrLf;
    if (logOff) expected += W + "      (G) Goodbye (Log Off)" + kCrLf;
    expected += W + "       (Q}uit Back to BBS" + kCrLf + W + "==============================" + kCrLf + W +
                "Balance: 7    Time Left:60" + kCrLf + kCrLf;
    EXPECT_NE(b.line.output().find("\r\n" + expected), std::string::npos) << b.line.output();
  }
}

TEST(ByteBankMenu, TitleIsCentredWithCharacter255) {
  // The spare 3 places split into 1 on the left and 2 on the right. The literal is broken after FF
  // because a and b are hexadecimal digits and would otherwise be read as part of the escape.
  EXPECT_EQ(CentredIn("ab", 5),
            "\xFF"
            "ab\xFF\xFF");
  EXPECT_EQ(CentredIn(std::string(80, 'x'), 72), std::string(80, 'x')) << "a title too long for the banner";
}

TEST(ByteBank, LocalVisitIsRefused) {
  BankHarness b;
  b.h.visit.visitMode = "LOCAL";
  // The blank answers a wait for a key, and the caller then goes back to the main menu.
  EXPECT_EQ(b.Run({" "}), Screen::kMainMenu);
  EXPECT_NE(b.line.output().find(W + "ByteBank not available in Local Mode.\r\n"), std::string::npos)
      << b.line.output();
  EXPECT_EQ(b.host->loads, 0) << "the host's files are not read";
}

// A level without limits at the host leaves both at 0: the values are loaded again each time the
// menu is shown. The help lists the byte bank's section of TIME.HLP.
TEST(ByteBank, HostValuesAreLoadedAgainWhileTheLevelHasNoLimits) {
  BankHarness b;
  // The host in memory knows the level NORMAL, so GUEST finds no limits.
  b.h.visit.drop.SetLine(12, "GUEST");
  EXPECT_EQ(b.Run({"H", " ", "R"}), Screen::kMainMenu);
  // The menu is shown twice, on entry and after the help, and loads the values both times.
  EXPECT_EQ(b.host->loads, 2);
  const std::string out = b.line.output();
  EXPECT_NE(out.find(W + "One Moment Please....\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Byte bank help.\r\n"), std::string::npos) << out;
  // The marker that closes the help section must not reach the caller.
  EXPECT_EQ(out.find("*BYTEEND*"), std::string::npos) << out;

  // The same keys with a level the host knows: again two menus, but one load.
  BankHarness known;
  EXPECT_EQ(known.Run({"H", " ", "R"}), Screen::kMainMenu);
  EXPECT_EQ(known.host->loads, 1) << "loaded once, then held for the visit";
}

}  // namespace
}  // namespace minutary
