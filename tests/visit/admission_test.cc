/*
 * Runs admission from start-up to the point where a caller is let in, refused or stopped by a
 * failure, and checks the screens, files and visit fields it leaves. Each test prepares the door's
 * files through the harness first, because start-up and admission read them only once the visit
 * runs. AdmissionRun then drives the visit, with a hook at each wait that supplies the next key,
 * so no test depends on timing. Later tests call the rules for the ratio, the log's name and the
 * permissions directly, and the last one goes through the whole door to the main menu.
 */
#include "door/visit/admission.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/console/console.h"
#include "common/data/master_file.h"
#include "common/data/master_item.h"
#include "common/data/user_database.h"
#include "door/core/program_end.h"
#include "door/core/visit_log.h"
#include "door/terminal/minutes_left.h"
#include "door/visit/startup.h"
#include "door/visit/welcome_screen.h"
#include "tests/support/visit_harness.h"
#include "tests/support/visit_script.h"

namespace minutary {
namespace {

constexpr const char* kPressAnyKey = "Press [Any Key] to continue...";

// A visit started as the door starts it, for a caller whose keys are scripted: every wait for a key
// gets the next of `localKeys` on the local keyboard, and once they are used up a blank, typed on the
// caller's line in a remote visit and on the local keyboard otherwise. DOOR.SYS says "NG", so the
// caller's bytes carry no colour codes.
struct AdmissionRun {
  // The default is a remote visit at ten in the morning, 36000 seconds after midnight. Tests that
  // check a logged time pass their own seconds.
  explicit AdmissionRun(std::string tail = "REMOTE", double secondsSinceMidnight = 36000)
      : h(std::move(tail), "12-20-1991", secondsSinceMidnight) {
    h.door.SetGraphics("NG");
    // The hook keeps a pointer to this object, so an AdmissionRun must stay where it was built and
    // must not be copied or moved. The screen is saved before the key is supplied, which makes
    // each picture the one the question was asked on.
    h.line.onWait = [this](int) {
      screensAtWaits.push_back(h.console.ScreenText());
      // Scripted keys go to the local keyboard even in a remote visit. The endless blanks
      // afterwards answer the remaining key prompts, so a test lists only the keys that matter to
      // it.
      if (!localKeys.empty()) {
        h.console.PushKeys(std::string(1, localKeys.front()));
        localKeys.pop_front();
      } else if (h.visit.localModeFlag) {
        h.console.PushKeys(" ");
      } else {
        h.line.Feed(" ");
      }
    };
  }

  // Start-up and admission inside the door's top; returns the exit status.
  int Run() {
    // The local name prompt takes the sysop's name.
    if (h.visit.commandTail.empty() || h.visit.commandTail == kLocalVisitMode) h.console.PushKeys("\r");
    return h.Run([this](Visit& v) {
      StartUp(v);
      Admission(v);
      // Reached only when Admission returns. A refused or declined caller leaves by another way
      // and still gets kExitVisitDone, so the exit status alone cannot tell the two apart.
      admitted = true;
    });
  }

  // The caller's record in TIME.DAT as the file holds it now.
  UserRecord StoredRecord(int64_t number) {
    // Opening the database afresh reads what was really written, not the copy the visit holds in
    // memory.
    return UserDatabase::Open(h.door.doorDir()).ReadUserRecord(number);
  }
  int64_t StoredRecordCount() { return UserDatabase::Open(h.door.doorDir()).UserRecordCount(); }

  // Writes a record for the fixture's caller before the visit, changed by `change`; returns its number.
  int64_t AddCaller(const std::function<void(UserRecord&)>& change, std::string name = "MARY PORTER") {
    // The database object is local, so it is gone before the visit opens the same file.
    UserDatabase users = UserDatabase::Open(h.door.doorDir());
    int64_t number = users.CreateUserRecord(name, "NORMAL");
    users.UpdateUserRecord(number, change);
    return number;
  }

  // A caller who has been here before, on the day before the visit, with plain menus.
  int64_t AddReturningCaller(const std::function<void(UserRecord&)>& change = [](UserRecord&) {}) {
    // The test's own change runs last and can override both defaults. Yesterday's date makes this
    // visit the first of a new day, and plain menus keep the expected screens simple.
    return AddCaller([&](UserRecord& r) {
      r.lastOnDate = "12-19-1991";
      r.graphicMenus = 'N';
      change(r);
    });
  }

  const std::string& Output() const { return h.line.output(); }
  bool Shown(std::string_view text) const { return Output().find(text) != std::string::npos; }

  VisitHarness h;
  std::deque<char> localKeys;
  // The local screen each time the door waited for a key.
  std::vector<std::string> screensAtWaits;
  bool admitted = false;
};

size_t FileLength(const std::string& path) {
  return static_cast<size_t>(std::filesystem::file_size(path));
}

// The limit is 700 bytes: one byte less and the file is made new with only the starting pot, while
// 700 bytes are kept and not even lengthened.
TEST(AdmissionMasterFile, ShortFileIsRebuiltAndAFullOneKept) {
  struct Case {
    const char* what;
    int length;  // -1: no file
    bool rebuilt;
  };
  for (const Case& c :
       {Case{"absent", -1, true}, Case{"699 bytes", 699, true}, Case{"700 bytes", 700, false}}) {
    SCOPED_TRACE(c.what);
    AdmissionRun run;
    run.h.door.SetConfigLine(15, "75");
    if (c.length >= 0) {
      // The same two items are written in both the short and the full file. That they vanish at
      // 699 bytes shows the old contents are not carried over into the rebuilt file.
      std::string bytes(static_cast<size_t>(c.length), '\0');
      auto item1 = EncodeMasterItem(" 1234");
      auto item5 = EncodeMasterItem("SAM WINNER");
      bytes.replace(0, item1.size(), reinterpret_cast<const char*>(item1.data()), item1.size());
      // Items count from 1 and records from the file's start, so item 5 begins after four records.
      bytes.replace(4 * kMasterRecordSize, item5.size(), reinterpret_cast<const char*>(item5.data()),
                    item5.size());
      run.h.door.WriteFile("MUMASTER.DAT", bytes);
    }
    EXPECT_EQ(run.Run(), kExitVisitDone);
    EXPECT_TRUE(run.admitted);
    const std::string path = run.h.door.PathOf("MUMASTER.DAT");
    const MasterItems& items = run.h.visit.masterItems;
    if (c.rebuilt) {
      EXPECT_EQ(FileLength(path), 20 * kMasterRecordSize);
      EXPECT_EQ(items.Item(1), "75") << "the starting pot exactly as the configuration gives it";
      for (int n = 2; n <= kMasterItemCount; ++n) EXPECT_EQ(items.Item(n), "") << "item " << n;
    } else {
      EXPECT_EQ(FileLength(path), 700u);
      EXPECT_EQ(items.Item(1), " 1234");
      EXPECT_EQ(items.Item(5), "SAM WINNER");
      EXPECT_EQ(items.Item(19), "") << "items past the end of a short file read as empty";
    }
    // The visit's copy and the file must agree: a pot set only in memory would be lost with the
    // visit.
    EXPECT_EQ(MasterFile::Open(run.h.door.doorDir()).ReadMasterItem(1), items.Item(1));
  }
}

TEST(AdmissionCaller, FirstTimeCallerGetsAnAccountAndTheNotice) {
  AdmissionRun run;
  run.h.door.SetConfigLine(8, "45");
  // Another caller takes record 1, so finding number 2 below shows that the new account was
  // appended and not mistaken for the existing one.
  run.AddCaller([](UserRecord&) {}, "SOMEBODY ELSE");
  EXPECT_EQ(run.Run(), kExitVisitDone);
  ASSERT_TRUE(run.admitted);

  EXPECT_EQ(run.h.visit.callerRecordNumber, 2);
  EXPECT_EQ(run.h.visit.recordLoadedFlag, 1);
  EXPECT_EQ(run.h.visit.currentFileName, "TIME.DAT") << "TIME.DAT is again the file in use after TIME.PRF";
  UserRecord stored = run.StoredRecord(2);
  // Text fields are stored padded with blanks to a fixed width, so the comparisons in full include
  // the blanks.
  EXPECT_EQ(stored.name, "MARY PORTER              ");
  EXPECT_EQ(stored.securityLevel, "NORMAL      ");
  EXPECT_EQ(stored.lastOnDate, "Never     ") << "a new caller stays \"Never\" until leaving";
  EXPECT_EQ(run.h.visit.userRecord, stored);

  EXPECT_TRUE(run.Shown("Minutary 3.12\r\nOne Moment Please....While I look up your record.\r\n"));
  EXPECT_TRUE(
      run.Shown("\r\nWelcome to MINUTARY! An account has been opened in your name.\r\n"
                "You may be deleted if you don't use Minutary at least once every 45 days.\r\n"
                "If you need it, help is available at every menu and thanks for using Minutary.\r\n"
                "\r\n\r\n\r\n" +
                std::string(kPressAnyKey)))
      << run.Output();
}

TEST(AdmissionCaller, ReturningCallerIsFoundAndStartsANewDay) {
  AdmissionRun run;
  run.h.door.SetCallerName("Mary Porter");
  // The day's counters must go back to 0 and the stored level NEW must give way to the caller's
  // present one. The balance of 40 belongs to the account and not to the day, so it has to
  // survive.
  int64_t number = run.AddReturningCaller([](UserRecord& r) {
    r.securityLevel = "NEW";
    r.withdrawnToday = 7;
    r.triviaAttemptsToday = 2;
    r.bankBalance = 40;
  });
  EXPECT_EQ(run.Run(), kExitVisitDone);
  ASSERT_TRUE(run.admitted);
  EXPECT_EQ(run.StoredRecordCount(), 1) << "no second account for a name in another case";
  EXPECT_EQ(run.h.visit.callerRecordNumber, number);
  // The record in the visit is the one read after the new day was written.
  const UserRecord& record = run.h.visit.userRecord;
  // Comparing whole records catches a new day that was written to the file but not read back, or
  // the other way round.
  EXPECT_EQ(record, run.StoredRecord(number));
  EXPECT_EQ(record.withdrawnToday, 0);
  EXPECT_EQ(record.triviaAttemptsToday, 0);
  EXPECT_EQ(record.securityLevel, "NORMAL      ");
  EXPECT_EQ(record.bankBalance, 40);
  EXPECT_FALSE(run.h.visit.graphicMenus) << "the caller's menus setting reaches the terminal";
  EXPECT_FALSE(run.Shown("An account has been opened"));
}

TEST(AdmissionCaller, UnknownLocalUserIsAskedOnlyWhenTheTailSaysLocal) {
  // Both tails give a local visit, but only LOCAL leads to the question. The x and the ? are not
  // answers, so the question keeps waiting for the key after them, and the lower-case y counts as
  // yes.
  struct Case {
    const char* tail;
    const char* keys;  // typed at the local keyboard while the question waits
    bool asked;
    bool admitted;
  };
  for (const Case& c :
       {Case{"LOCAL", "xN", true, false}, Case{"LOCAL", "?y", true, true}, Case{"", "", false, true}}) {
    SCOPED_TRACE(std::string("tail \"") + c.tail + "\", keys \"" + c.keys + "\"");
    AdmissionRun run(c.tail);
    for (const char* k = c.keys; *k; ++k) run.localKeys.push_back(*k);
    EXPECT_EQ(run.Run(), kExitVisitDone);
    EXPECT_EQ(run.admitted, c.admitted);
    bool asked = false;
    // The question may have scrolled or been cleared by the end of the visit, so it is looked for
    // on the screens saved at each wait.
    for (const std::string& screen : run.screensAtWaits)
      asked = asked || screen.find(kLocalNameQuestion) != std::string::npos;
    EXPECT_EQ(asked, c.asked);
    // Declining must leave no trace in the file, so the count stays 0. An empty tail opens the
    // account without asking.
    EXPECT_EQ(run.StoredRecordCount(), c.admitted ? 1 : 0);
    if (!c.admitted) {
      EXPECT_EQ(run.h.visit.recordLoadedFlag, 0) << "a declined account ends with no exit routine";
      EXPECT_FALSE(run.h.visit.userDatabase.has_value());
    } else {
      EXPECT_EQ(run.StoredRecord(1).name.substr(0, 14), "Walter Brennan");
    }
  }
}

TEST(AdmissionRatio, DownloadsBeyondTheRatioAreRefused) {
  // One is added to the uploads before dividing: 13 downloads with 1 upload give 6.5, above 3, but
  // with 4 uploads only 2.6. The quotient has to exceed the ratio, so exactly 3 still passes.
  struct Case {
    const char* what;
    int uploads;
    int downloads;
    const char* ratio;
    const char* level;  // NORMAL checks the ratio, VALIDATED does not
    char override;
    bool refused;
  };
  const Case cases[] = {
      {"13 / 2 > 3", 1, 13, "3", "NORMAL", ' ', true},
      {"13 / 5 <= 3", 4, 13, "3", "NORMAL", ' ', false},
      {"3 / 1 is not above 3", 0, 3, "3", "NORMAL", ' ', false},
      {"ratio 0 switches the gate off", 1, 13, "0", "NORMAL", ' ', false},
      {"override N lifts the check", 1, 13, "3", "NORMAL", 'N', false},
      {"override Y imposes it", 1, 13, "3", "VALIDATED", 'Y', true},
      {"profile without the check", 1, 13, "3", "VALIDATED", ' ', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdmissionRun run;
    run.h.door.SetUploads(c.uploads);
    run.h.door.SetDownloads(c.downloads);
    run.h.door.SetConfigLine(7, c.ratio);
    run.h.door.SetConfigLine(4, kDoorVisitLog);
    run.h.door.SetSecurityLevel(c.level);
    // A blank leaves the decision to the security profile, while N and Y replace it in either
    // direction.
    run.AddReturningCaller([&](UserRecord& r) { r.overrides.fileRatio = c.override; });
    EXPECT_EQ(run.Run(), kExitVisitDone);
    EXPECT_EQ(run.admitted, !c.refused);
    // Both refused cases have 1 upload and 13 downloads, so one text serves for them. The 3 files
    // asked for come from 13 / 3 - 1, which is 3.33, cut to its whole part.
    const std::string refusal =
        "      According to Wildcat!'s records, you have downloaded 13 files.\r\n"
        "\r\n"
        "                 Meanwhile, you have uploaded 1 files.\r\n"
        "\r\n"
        "          This door requires a 1 to 3 upload to download ratio.\r\n"
        "\r\n"
        "Please upload 3 files and you will instantly be allowed access to this door.\r\n"
        "\r\n\r\n\r\n\r\n" +
        std::string(20, ' ') + kPressAnyKey;
    EXPECT_EQ(run.Shown(refusal), c.refused) << run.Output();
    std::vector<std::string> log = run.h.door.ReadLines("MINUTARY.LOG");
    ASSERT_GE(log.size(), 1u);
    // The first log line is the caller's entry, so a denial can only be the second. The size is
    // tested first because an admitted caller's log may hold just one line.
    const bool denied =
        log.size() >= 2 && log[1] == "      * MARY PORTER denied access to Minutary due to low ratio.";
    EXPECT_EQ(denied, c.refused);
  }
}

TEST(AdmissionRatio, GateRules) {
  struct Case {
    double uploads;
    double downloads;
    double ratio;
    bool refused;
  };
  // A ratio of 0 or below switches the gate off. With -1 uploads the sum with one is 0, so a
  // single download is already too many, while no downloads at all still pass.
  for (const Case& c :
       {Case{1, 13, 3, true}, Case{4, 13, 3, false}, Case{0, 3, 3, false}, Case{0, 4, 3, true},
        Case{1, 13, 0, false}, Case{1, 13, -2, false}, Case{-1, 1, 3, true}, Case{-1, 0, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.uploads) + " up, " + std::to_string(c.downloads) + " down, 1 to " +
                 std::to_string(c.ratio));
    EXPECT_EQ(RatioRefuses(c.uploads, c.downloads, c.ratio), c.refused);
  }
  EXPECT_EQ(FilesToUploadText(1, 13, 3), " 3");
  // 10 / 4 is 2.5 and no uploads are taken off, so 2 files are asked for. The leading blank is
  // part of the number's text, and very large numbers change to the exponent form.
  EXPECT_EQ(FilesToUploadText(0, 10, 4), " 2");
  EXPECT_EQ(FilesToUploadText(2, 7, 2.5), " 0") << "2.8 - 2 is 0.8: its whole part";
  EXPECT_EQ(FilesToUploadText(0, 1e30, 1), " 1E+30");
}

TEST(AdmissionLoan, DebtIsTakenFromTheTimeLeftWhenThereIsEnough) {
  // A balance of -1 stands for a loan of 2 minutes. It is collected with 5 minutes left but not
  // with 4, and a balance of -2 with 3 minutes is left alone too. A debt that is not collected
  // stays in the record.
  struct Case {
    int balance;
    int minutes;
    bool taken;
  };
  for (const Case& c :
       {Case{-1, 10, true}, Case{-2, 3, false}, Case{-1, 5, true}, Case{-1, 4, false}, Case{3, 10, false}}) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + ", " + std::to_string(c.minutes) + " minutes");
    AdmissionRun run;
    run.h.door.SetMinutesLeft(c.minutes);
    int64_t number =
        run.AddReturningCaller([&](UserRecord& r) { r.bankBalance = static_cast<int16_t>(c.balance); });
    EXPECT_EQ(run.Run(), kExitVisitDone);
    ASSERT_TRUE(run.admitted);
    // Settling costs 2 minutes whatever the time left: 10 becomes 8 and 5 becomes 3.
    const int left = c.taken ? c.minutes - 2 : c.minutes;
    EXPECT_EQ(MinutesLeft(run.h.visit), std::to_string(left));
    EXPECT_EQ(run.h.visit.userRecord.bankBalance, c.taken ? 0 : c.balance);
    EXPECT_EQ(run.StoredRecord(number).bankBalance, c.taken ? 0 : c.balance)
        << "the settled debt is in the file at once, before anything re-reads the record";
    const std::string notice =
        "\r\nOn your last visit to Minutary, you were loaned 2 minutes.\r\n"
        "Those two minutes have now been taken from your time left.\r\n"
        "\r\n"
        "You have " +
        std::to_string(left) + " minutes left.\r\n\r\n\r\n" + std::string(14, ' ') + kPressAnyKey;
    EXPECT_EQ(run.Shown(notice), c.taken) << run.Output();
    // The full notice above could be missing because of a small change in its wording. This
    // shorter search makes sure that no part of a loan notice is shown when nothing was taken.
    EXPECT_EQ(run.Shown("you were loaned"), c.taken);
  }
}

TEST(AdmissionSteps, ScreensComeInOrderAndARefusedCallerSeesNoMore) {
  AdmissionRun run;
  // Thirty minutes are enough to collect the debt, and 50 downloads without an upload fail the
  // ratio. Both steps therefore act in one visit and their order can be seen.
  run.h.door.SetMinutesLeft(30);
  run.h.door.SetUploads(0);
  run.h.door.SetDownloads(50);
  run.AddCaller([](UserRecord& r) {
    r.bankBalance = -1;
    r.graphicMenus = 'N';
  });  // last on "Never": a new caller who left a debt
  EXPECT_EQ(run.Run(), kExitVisitDone);
  EXPECT_FALSE(run.admitted);
  EXPECT_EQ(run.h.visit.recordLoadedFlag, 1) << "the refusal leaves with the record loaded";
  size_t greeting = run.Output().find("One Moment Please");
  size_t welcome = run.Output().find("      Welcome to Minutary!");
  size_t loan = run.Output().find("you were loaned 2 minutes");
  size_t refusal = run.Output().find("Please upload 5 files");
  // Only the last position needs this check. A missing text gives npos, the largest value, so any
  // earlier screen that is absent fails the comparison with the one after it.
  ASSERT_NE(refusal, std::string::npos) << run.Output();
  EXPECT_LT(greeting, welcome);
  EXPECT_LT(welcome, loan);
  EXPECT_LT(loan, refusal);
  EXPECT_FALSE(run.Shown("An account has been opened")) << "the refusal comes before the notice";
}

TEST(AdmissionWelcome, PlainAndGraphicLooks) {
  {
    SCOPED_TRACE("plain");
    AdmissionRun run;
    run.AddReturningCaller();
    EXPECT_EQ(run.Run(), kExitVisitDone);
    std::string expected =
        std::string(kWelcomeRule) + "\r\n      Welcome to Minutary!\r\n" + kWelcomeRule + "\r\n";
    // The credit lines come from the same table the screen uses, so the test follows a change of
    // their wording and checks only their place.
    for (const char* line : kCreditLines) expected += std::string(line) + "\r\n";
    expected += "*To turn IBM graphics on Selection*\r\n** Option {M} from the next menu.**\r\n" +
                std::string(kWelcomeRule) + "\r\n" + kPressAnyKey;
    EXPECT_TRUE(run.Shown(expected)) << run.Output();
    EXPECT_FALSE(run.Shown("\xB1"));
  }
  {
    SCOPED_TRACE("graphic");
    AdmissionRun run;
    // This change runs after the returning caller's default of N, so Y is what gets stored.
    run.AddReturningCaller([](UserRecord& r) { r.graphicMenus = 'Y'; });
    EXPECT_EQ(run.Run(), kExitVisitDone);
    std::string expected = "\x0c\r\n";  // the new screen clears the caller's screen
    for (const std::string& row : LargeProgramName()) expected += row + "\r\n";
    for (const std::string& row : CreditBoxRows()) expected += row + "\r\n";
    expected += "\r\n" + std::string(23, ' ') + kPressAnyKey;
    EXPECT_TRUE(run.Shown(expected)) << run.Output();
    // The plain rule must be absent: the two looks exclude each other.
    EXPECT_FALSE(run.Shown(kWelcomeRule));
    // The welcome is the last screen: the letters are on the local screen's first rows, in blue.
    const VirtualConsole& console = run.h.console;
    EXPECT_EQ(console.RowBytes(1).substr(0, LargeProgramName()[0].size()), LargeProgramName()[0]);
    // find counts from 0 and the screen's columns from 1, hence the 1 added below. Row 6 is where
    // the credit box begins, and its corner is looked up in the same way.
    const size_t shade = LargeProgramName()[0].find('\xB1');
    EXPECT_EQ(console.CellAt(1, static_cast<int>(shade) + 1).foreground, kLightBlue);
    EXPECT_EQ(console.CellAt(6, static_cast<int>(CreditBoxRows()[0].find('\xC9')) + 1).foreground, kYellow);
  }
}

TEST(AdmissionWelcome, LargeLettersAndBoxFitTheScreen) {
  for (const std::string& row : LargeProgramName()) {
    EXPECT_LE(row.size(), 80u);
    // The letters may hold nothing but blanks and the shade character. A blank at a row's end
    // would be sent to the caller for nothing, so that is excluded as well.
    EXPECT_EQ(row.find_first_not_of(" \xB1"), std::string::npos) << row;
    EXPECT_NE(row.back(), ' ');
  }
  const auto box = CreditBoxRows();
  // Rows of different lengths would put the right-hand edge of the frame out of line.
  for (const std::string& row : box) EXPECT_EQ(row.size(), box.front().size()) << "a frame of even rows";
  EXPECT_LE(box.front().size(), 80u);
}

TEST(AdmissionLog, OpenedOnlyForRemoteVisitsThatNameOne) {
  struct Case {
    const char* what;
    const char* tail;
    const char* setting;
    int node;
    const char* logFile;  // relative to the fixture's root; empty: no log anywhere
  };
  const Case cases[] = {
      {"local visit ignores line 4", "LOCAL", "MINUTARY.LOG", 1, ""},
      {"NONE", "REMOTE", "NONE", 1, ""},
      {"door log", "REMOTE", "MINUTARY.LOG", 1, "door/MINUTARY.LOG"},
      {"host activity log of node 7", "REMOTE", "ACTIVITY.LOG", 7, "WC/ACTIVITY.007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 14 hours, 3 minutes and 22 seconds after midnight, the time expected in the entry line. The
    // caller's name gets trailing blanks next, which that line must not show.
    AdmissionRun run(c.tail, 14 * 3600 + 3 * 60 + 22);
    run.h.door.SetCallerName("MARY PORTER   ");
    run.h.door.SetConfigLine(4, c.setting);
    run.localKeys.push_back('Y');  // a local user is asked whether to open the account
    const std::string home = run.h.door.rootDir() + "/WC/";
    if (c.node != 1) {
      // The host's home is a directory of its own, holding the node's drop files.
      run.h.door.UseNode(c.node);
      // The copy creates the node's directory but not its parent, so WCWORK has to exist first.
      // The configured home and the node number in the environment then have to lead start-up to
      // this copy.
      std::filesystem::create_directories(home + "WCWORK");
      std::filesystem::copy(run.h.door.nodeDir(), home + "WCWORK/NODE" + std::to_string(c.node));
      run.h.door.SetConfigLine(12, home);
      run.h.environment["WCNODEID"] = std::to_string(c.node);
    }
    // A log already there is appended to.
    if (*c.logFile) run.h.door.WriteFile("../" + std::string(c.logFile), "earlier line\r\n");
    EXPECT_EQ(run.Run(), kExitVisitDone);
    ASSERT_TRUE(run.admitted);

    std::vector<std::string> files;
    // The whole tree is searched, not just the expected place, so a log created in the wrong
    // directory or under another node's number is found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.h.door.rootDir())) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("MINUTARY.LOG") || name.starts_with("ACTIVITY."))
        files.push_back(entry.path().string().substr(run.h.door.rootDir().size() + 1));
    }
    if (!*c.logFile) {
      // The message is evaluated only when the check fails, and then there is at least one file to
      // name.
      EXPECT_TRUE(files.empty()) << files.front();
      EXPECT_EQ(run.h.visit.loggingFlag, 0);
      continue;
    }
    EXPECT_EQ(files, std::vector<std::string>{c.logFile});
    EXPECT_EQ(run.h.visit.loggingFlag, 1);
    // The earlier line must still come first, which shows that opening the log does not cut it
    // off.
    EXPECT_EQ(run.h.door.ReadFile("../" + std::string(c.logFile)),
              "earlier line\r\n      * MARY PORTER entered Minutary at 14:03:22 on 12-20-1991\r\n");
  }
}

TEST(AdmissionLog, OneOpenServesTheWholeVisit) {
  AdmissionRun run("REMOTE", 14 * 3600 + 3 * 60 + 22);
  run.h.door.SetCallerName("MARY PORTER   ");
  run.h.door.SetConfigLine(4, "MINUTARY.LOG");
  // The steps are run here and not through Run(), because the rename and the second line have to
  // come after admission while the visit still holds its log open.
  EXPECT_EQ(run.h.Run([&](Visit& v) {
    StartUp(v);
    Admission(v);
    // The log is not looked up by its name again: moved away now, it still gets the visit's lines.
    std::filesystem::rename(run.h.door.PathOf("MINUTARY.LOG"), run.h.door.PathOf("MINUTARY.OLD"));
    AppendVisitLog(v, VisitLogLead(v) + " is still here.");
    run.admitted = true;
  }),
            kExitVisitDone);
  ASSERT_TRUE(run.admitted);
  // A log opened again by name would have been created anew here, and the second line would be
  // missing from the renamed file.
  EXPECT_FALSE(run.h.door.FileExists("MINUTARY.LOG"));
  EXPECT_EQ(run.h.door.ReadFile("MINUTARY.OLD"),
            "      * MARY PORTER entered Minutary at 14:03:22 on 12-20-1991\r\n"
            "      * MARY PORTER is still here.\r\n");
}

TEST(AdmissionLog, ActivityLogNameAndASettingThatNamesNoLog) {
  struct Case {
    double node;
    const char* name;
  };
  // The extension has three digits: 7 is filled up with zeros, and of 1234 only the last three
  // digits remain.
  for (const Case& c : {Case{7, "C:\\WC\\ACTIVITY.007"}, Case{12, "C:\\WC\\ACTIVITY.012"},
                        Case{1234, "C:\\WC\\ACTIVITY.234"}}) {
    SCOPED_TRACE(c.name);
    VisitLogFile log = HostActivityLog("C:\\WC\\", c.node);
    EXPECT_EQ(log.name, c.name);
    // The name keeps the backslashes of the configured home, while the path used to open the file
    // has forward slashes. The first six characters are that home, so the rest is the bare file
    // name.
    EXPECT_EQ(log.path, "C:/WC/" + log.name.substr(6));
  }
}

TEST(AdmissionFailures, NameTheFileInUse) {
  struct Case {
    const char* what;
    std::function<void(DoorFixture&)> spoil;
    std::string setting;   // configuration line 4
    std::string fileName;  // relative to the fixture's root after "ROOT"
    bool recordReached;
  };
  // The cases follow the order of admission: the master file, the log, then the caller's record
  // and the security profile. A directory under the master file's name makes opening it fail, and
  // the others spoil a setting or remove a file.
  const Case cases[] = {
      {"MUMASTER.DAT cannot be opened",
       [](DoorFixture& d) { std::filesystem::create_directory(d.PathOf("MUMASTER.DAT")); }, "NONE",
       "MUMASTER.DAT", false},
      {"line 4 names no log", [](DoorFixture&) {}, "ACTIVITY.TXT", "LOG:ACTIVITY.TXT", false},
      {"activity log in a missing home", [](DoorFixture&) {}, "ACTIVITY.LOG", "LOG:ROOT/missing/ACTIVITY.001",
       false},
      {"no TIME.PRF", [](DoorFixture& d) { std::filesystem::remove(d.PathOf("TIME.PRF")); }, "NONE",
       "TIME.PRF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdmissionRun run;
    c.spoil(run.h.door);
    run.h.door.SetConfigLine(4, c.setting);
    const std::string missingHome = run.h.door.rootDir() + "/missing/";
    // The home has to change between the two steps, so this test also runs them itself. Start-up
    // needs the real home, and admission must meet the missing one.
    EXPECT_EQ(run.h.Run([&](Visit& v) {
      StartUp(v);
      // The drop files were found under the home; the home the log needs is gone since.
      v.config.SetLine(12, missingHome);
      Admission(v);
      run.admitted = true;
    }),
              kExitFailedRun);
    ASSERT_FALSE(run.admitted);
    std::string fileName = c.fileName;
    // The fixture's root is known only at run time, so the table holds a placeholder that is
    // replaced here.
    if (fileName.find("ROOT") != std::string::npos)
      fileName.replace(fileName.find("ROOT"), 4, run.h.door.rootDir());
    EXPECT_EQ(run.h.visit.currentFileName, fileName);
    std::vector<std::string> log = run.h.door.ReadLines("MINUTARY.ERR");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], "Last Disk File Used Before Error: " + fileName);
    // TIME.DAT appears only when admission gets as far as the caller's record, so its presence
    // shows which step failed.
    EXPECT_EQ(run.h.door.FileExists("TIME.DAT"), c.recordReached);
    // Even with the record created, a missing profile leaves this at 0: the record does not count
    // as loaded until the profile has been read.
    EXPECT_EQ(run.h.visit.recordLoadedFlag, 0);
    EXPECT_EQ(run.h.visit.loggingFlag, 0);
  }
}

TEST(AdmissionPermissions, ProfileOfTheUntrimmedLevelWithTheCallersOverrides) {
  struct Case {
    const char* level;
    char gambleOverride;
    int16_t balanceOverride;
    bool gamble;
    int16_t maxBalance;
  };
  // NEW (record 1): gamble N, balance 60; NORMAL: gamble Y, balance 300.
  for (const Case& c : {Case{"normal", ' ', -1, true, 300}, Case{"NORMAL ", ' ', -1, false, 60},
                        Case{"NORMAL", 'N', 100, false, 100}, Case{"NEW", 'Y', 0, true, 0}}) {
    SCOPED_TRACE(std::string("level \"") + c.level + "\"");
    AdmissionRun run;
    run.h.door.SetSecurityLevel(c.level);
    run.AddReturningCaller([&](UserRecord& r) {
      r.overrides.gambleMenu = c.gambleOverride;
      // The overrides are stored in the caller's record beforehand, so the test covers their way
      // through the file as well as the choice between them and the profile.
      r.overrides.maxBalance = c.balanceOverride;
    });
    EXPECT_EQ(run.Run(), kExitVisitDone);
    ASSERT_TRUE(run.admitted);
    EXPECT_EQ(run.h.visit.permissions.gamble, c.gamble);
    EXPECT_EQ(run.h.visit.permissions.maxBalance, c.maxBalance);
    EXPECT_TRUE(run.h.visit.permissions.bank);
  }
}

TEST(AdmissionPermissions, CrossLevelTransferComesFromTheProfileUnlessOverridden) {
  struct Case {
    char profileFlag;
    char override;
    bool allowed;
  };
  for (const Case& c : {Case{'Y', ' ', true}, Case{'Y', 'N', false}, Case{'N', 'Y', true},
                        Case{'N', ' ', false}, Case{'N', 'N', false}}) {
    SCOPED_TRACE(std::string("profile ") + c.profileFlag + ", override '" + c.override + "'");
    // No visit is run here. The function needs only a profile and the overrides in the visit's
    // record, so both are set by hand.
    VisitHarness h;
    SecurityProfile profile;
    profile.crossLevelTransfer = c.profileFlag;
    h.visit.userRecord.overrides.crossLevelTransfer = c.override;
    ResolveVisitPermissions(h.visit, profile);
    EXPECT_EQ(h.visit.permissions.crossLevelTransfer, c.allowed);
  }
}

// Types a key at "press any key" until `next` arrives. A key that comes while the door is still
// finishing the prompt can be taken by the output's key watch and lost, so the key is typed again
// when nothing happens for a while; "x" is no menu key, so a second one that arrives later is
// ignored by the output and by the main menu, and at most answers the next "press any key".
// The real door: start-up hands the caller to admission, and admission to the main menu.
TEST(AdmissionInTheDoor, NewCallerIsGreetedAndReachesTheMainMenu) {
  // No record is added beforehand, so the caller is new and must get record 1, which is read back
  // at the end.
  DoorFixture door;
  door.SetGraphics("NG");
  CallerScript caller(door);
  // A new caller meets two key prompts, the first after the welcome and the second after the
  // account notice. The steps form one chain, and the record is read only if the door also ended
  // properly, since the exit routine is what writes the date.
  ASSERT_TRUE(caller.Expect("Minutary 3.12\r\nOne Moment Please....While I look up your record.\r\n")
                  .Expect(kPressAnyKey)
                  .Press("x")
                  .Expect("An account has been opened in your name.")
                  .Expect(kPressAnyKey)
                  .Press("x")
                  .Expect("<COMMANDS:")
                  .Press("Q")
                  .EndsCleanly());
  UserRecord saved = UserDatabase::Open(door.doorDir()).ReadUserRecord(1);
  EXPECT_EQ(saved.name.substr(0, 11), "MARY PORTER");
  EXPECT_NE(saved.lastOnDate.substr(0, 5), "Never") << "the caller left through the exit routine";
}

}  // namespace
}  // namespace minutary
