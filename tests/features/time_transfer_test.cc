// Time transfer inside a visit: the menu, the search, the user list and giving time.
#include "door/features/transfer/time_transfer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "common/text/cp437.h"
#include "door/core/visit_log.h"
#include "door/terminal/minutes_left.h"
#include "tests/features/feature_visit.h"

namespace minutary {
namespace {

// A transfer visit: MARY PORTER's record 1 is followed by JOHN SMITH (balance 80, maximum balance
// override 100), SMITHERS (level VALIDATED), a deleted record and ANNE OTHER (balance 290).
struct TransferVisit : FeatureVisit {
  // The order of the AddUser calls fixes the record numbers 2 to 5 behind the caller's record 1,
  // and the list and search tests expect the users in that order. JOHN SMITH's numbers leave room
  // for exactly 20 minutes (100 - 80), the limit the tests of giving time work against.
  explicit TransferVisit(const std::function<void(UserRecord&)>& caller = {}) : FeatureVisit(caller) {
    john = AddUser("JOHN SMITH", [](UserRecord& r) {
      r.bankBalance = 80;
      r.overrides.maxBalance = 100;
    });
    // The one user on another level than the caller, so selecting SMITHERS needs the cross-level
    // permission.
    smithers = AddUser("SMITHERS", [](UserRecord& r) { r.securityLevel = "VALIDATED"; });
    AddUser("(*) DELETED", [](UserRecord& r) { r.bankBalance = 5; });
    anne = AddUser("ANNE OTHER", [](UserRecord& r) { r.bankBalance = 290; });
  }
  // Record numbers for reading the users back from the file. The deleted user's number is not
  // kept, as no test looks that record up.
  int64_t john = 0, smithers = 0, anne = 0;
};

// Key 3 exists only while a receiver is selected, both as a menu line and in the prompt. D and W
// appear in the prompt alone, and only with the bank permission.
TEST(TransferMenu, PlainLookWithoutAndWithASelection) {
  TransferVisit h;
  h.Type({"R"});
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  EXPECT_EQ(h.line.TakeOutput(),
            "\r\n"
            "\r\n"
            "      Time Transfers\r\n"
            "==========================\r\n"
            "USER SELECTED: NOT SELECTED\r\n"
            "\r\n"
            "1) Select User to give time\r\n"
            "2) List Users in Door\r\n"
            "H) <<< HELP >>>\r\n"
            "R) Return to Main Menu\r\n"
            "G) Goodbye (Log Off)\r\n"
            "Q) Quit Back to BBS\r\n"
            "\r\n"
            "==========================\r\n"
            "    Time Left: 60\r\n"
            "\r\n"
            "\r\n"
            "\r\n<COMMANDS: 1 2 H R G Q D W>\r\n");

  // 25 characters long, and cut to the first 20 in both places where the menu shows it. The
  // selection is set directly in the visit, since such a user does not exist in the file.
  h.visit.transfer.selectedName = "A VERY LONG NAME INDEED!!";
  h.visit.transfer.selectedRecord = h.john;
  h.visit.permissions.bank = false;
  // The menu stays up after the ignored D, so R is still needed to leave. Were D active, the call
  // would not return the main menu.
  h.Type({"D", "R"});  // D is switched off without the bank permission
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("USER SELECTED: A VERY LONG NAME IND\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("3) Give time to A VERY LONG NAME IND\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("<COMMANDS: 1 2 3 H R G Q>"), std::string::npos) << sent;
}

// The same box is drawn above and below the choices. Unlike the plain look, this one shows the
// caller's bank balance beside the time left. What follows the second box is not compared.
TEST(TransferMenu, GraphicLook) {
  TransferVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
  h.Type({"R"});
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string box = Utf8ToCp437(
      " ╔══════════╦═════════════════════════════════════════════════>>>╔══════════╗\r\n"
      " ║   USER   ║                  TIME TRANSFERS                    ╟   USER   ║\r\n"
      " ╚══════════╝<<<═════════════════════════════════════════════════╩══════════╝\r\n");
  const std::string indent(27, ' ');
  const std::string sent = h.line.TakeOutput();
  const std::string expected =
      "\x0c\r\n" + box + "  Time Left: 60                                           Your Balance: 10\r\n" +
      indent + "USER SELECTED: NOT SELECTED\r\n" + indent + "1) Select User to give time\r\n" + indent +
      "2) List Users in Door\r\n" + indent + "H) <<< HELP >>>\r\n" + indent + "R) Return to Main Menu\r\n" +
      indent + "G) Goodbye (Log Off)\r\n" + indent + "Q) Quit Back to BBS\r\n\r\n" + box + "\r\n\r\n";
  EXPECT_EQ(sent.substr(0, expected.size()), expected);
}

TEST(TransferMenu, SavesTheCallersRecordEachTimeItIsShown) {
  TransferVisit h;
  h.visit.userRecord.graphicMenus = 'N';
  // Changed only in the visit's copy of the record. Reading 12 back from the file shows that the
  // menu wrote that copy without any transaction having taken place.
  h.visit.userRecord.bankBalance = 12;
  h.Type({"R"});
  RunTimeTransfer(h.visit);
  EXPECT_EQ(h.StoredCaller().bankBalance, 12);
}

TEST(SelectReceiver, OffersEveryMatchInTurnAndSkipsTheCallerAndDeletedRecords) {
  TransferVisit h;
  // The part matches anywhere in a name, so SMI finds JOHN SMITH as well as SMITHERS. Each N moves
  // on to the next match in file order; the second one runs out of matches, the blank ends the
  // pause after the apology, and R leaves the menu.
  h.Type({"1", "SMI", "\r", "N", "N", " ", "R"});
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("Enter Part of the Users Name: SMI\r\n"
                      "JOHN SMITH               \r\n"
                      "Is this the correct user [Y/N]\r\n"
                      "SMITHERS                 \r\n"
                      "Is this the correct user [Y/N]\r\n"
                      "Sorry - User not found in this door's database.\r\n"
                      "Press [Any Key] to continue...\r\n"),
            std::string::npos)
      << sent;
  EXPECT_FALSE(h.visit.transfer.HasSelection());

  // The caller's own record is never offered; "DELETED" finds nobody either.
  for (const char* part : {"PORTER", "DELETED"}) {
    // No Y or N is typed: with nobody to offer, the apology follows the typed part directly and
    // only its pause needs a key.
    h.Type({"1", part, "\r", " ", "R"});
    RunTimeTransfer(h.visit);
    EXPECT_NE(h.line.TakeOutput().find(std::string(part) + "\r\nSorry - User not found"), std::string::npos);
  }
}

// The checks come after the caller has said Y, so a refused user is still shown by name first. A
// refusal adds a pause and leaves no selection behind.
TEST(SelectReceiver, ConfirmsOrRefusesTheReceiver) {
  struct Case {
    const char* what;
    const char* part;
    bool crossLevel;
    const char* refusal;  // nullptr: selected
  };
  const char* const kOtherLevel =
      "I'm sorry, you can only transfer time to users with your same security level.\r\n"
      "That user has a different security level than you.  User not selected.\r\n";
  const char* const kYourself =
      "If you wish to transfer time to yourself, please use the Time Bank.\r\n"
      "User Not selected....\r\n";
  const Case cases[] = {
      {"same level", "JOHN", false, nullptr},
      {"another level", "SMITHERS", false, kOtherLevel},
      {"another level with the cross-level permission", "SMITHERS", true, nullptr},
      {"a second record with the caller's name", "MARY", true, kYourself},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferVisit h;
    // A second record under the caller's own name. The search skips the caller by record, so this
    // one is offered, and the name is what gets it refused. That case runs with the cross-level
    // permission, so the level cannot be the reason.
    h.AddUser("MARY PORTER");
    h.visit.permissions.crossLevelTransfer = c.crossLevel;
    h.Type({"1", c.part, "\r", "Y"});
    if (c.refusal) h.Type({" "});
    h.Type({"R"});
    EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
    const std::string sent = h.line.TakeOutput();
    EXPECT_EQ(h.visit.transfer.HasSelection(), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_NE(sent.find(std::string("Is this the correct user [Y/N]\r\n") + c.refusal +
                          "Press [Any Key] to continue..."),
                std::string::npos)
          << sent;
      EXPECT_NE(sent.rfind("USER SELECTED: NOT SELECTED"), std::string::npos);
    } else {
      EXPECT_NE(sent.rfind("USER SELECTED: " + std::string(c.part)), std::string::npos) << sent;
    }
  }
}

// The list includes the caller, whom the search leaves out; deleted records are missing from both.
// The graphic look has room for the date of last use beside the balance.
TEST(ListDoorUsers, ListsEveryoneButDeletedRecordsInBothLooks) {
  {
    TransferVisit h;
    h.Type({"2", " ", "R"});
    RunTimeTransfer(h.visit);
    const std::string sent = h.line.TakeOutput();
    EXPECT_NE(sent.find("===Press [Space Bar] to Abort===\r\n"
                        "MARY PORTER...............  Bal: 10\r\n"
                        "JOHN SMITH................  Bal: 80\r\n"
                        "SMITHERS..................  Bal: 0\r\n"
                        "ANNE OTHER................  Bal: 290\r\n"
                        "\r\n"
                        "Press [Any Key] to continue..."),
              std::string::npos)
        << sent;
  }
  {
    TransferVisit h([](UserRecord& r) { r.graphicMenus = 'Y'; });
    h.Type({"2", " ", "R"});
    RunTimeTransfer(h.visit);
    const std::string sent = h.line.TakeOutput();
    EXPECT_NE(sent.find("=====================Press [Space Bar] to Abort=====================\r\n"
                        "MARY PORTER............... Last Used: 12-19-1991 Bank Balance: 10\r\n"),
              std::string::npos)
        << sent;
  }
}

// 45 records: pages end at records 20 and 40, whether or not those are deleted; the space bar stops.
TEST(ListDoorUsers, PagesByRecordNumberAndStopsAtTheSpaceBar) {
  TransferVisit h;  // records 1 to 5
  // Record 20 is deleted on purpose, so the first page ends on a record that prints no line. USER
  // 19 is then the last name before the pause, and the page holds 18 names: 20 records less the
  // deleted 4 and 20.
  for (int n = 6; n <= 45; ++n) h.AddUser(n == 20 ? "(*) DELETED" : "USER " + std::to_string(n));
  // Three blanks for three pauses: after record 20, after record 40 and at the end of the list.
  // Each arrives as a separate chunk, so none is waiting while names are being listed.
  h.Type({"2", " ", " ", " ", "R"});
  RunTimeTransfer(h.visit);
  std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("USER 19...................  Bal: 0\r\nPress [Any Key] to continue...\r\n"
                      "\r\n===Press [Space Bar] to Abort===\r\nUSER 21"),
            std::string::npos)
      << sent;
  EXPECT_NE(sent.find("USER 40...................  Bal: 0\r\nPress [Any Key]"), std::string::npos);
  // The end of the list puts an empty line before its pause, which the page breaks do not.
  EXPECT_NE(sent.find("USER 45...................  Bal: 0\r\n\r\nPress [Any Key]"), std::string::npos);

  // A space waiting behind the key that ends the first page stops the list there.
  h.Type({"2", "x ", " ", "R"});
  RunTimeTransfer(h.visit);
  sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("USER 19"), std::string::npos);
  EXPECT_EQ(sent.find("USER 21"), std::string::npos) << sent;
  // The stopped header's line is ended once, before the pause.
  EXPECT_NE(sent.find("Press [Any Key] to continue...\r\n\r\n===Press [Space Bar] to Abort===\r\n"
                      "Press [Any Key] to continue..."),
            std::string::npos)
      << sent;
}

// JOHN SMITH's own maximum of 100 is used instead of the profile's 300. With 80 in the bank, 21
// would make 101 and is refused, while 20 fits exactly. The refusal asks again at once, without a
// pause, so the next amount follows directly.
TEST(GiveTime, RefusedByTheReceiversMaximumThenOneThatFits) {
  TransferVisit h;
  StartVisitLog(h.visit, {"MINUTARY.LOG", h.door.PathOf("MINUTARY.LOG")});
  h.Type({"1", "JOHN", "\r", "Y", "3", "21", "\r", "20", "\r", " ", "R"});
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("One Moment Please...Checking Limits...\r\n"
                      "Transfer Time to JOHN SMITH.  Maximum transfer is 20 minutes.\r\n"
                      "How Much time would you like to transfer to JOHN SMITH?\r\n"
                      "Enter Time> 21\r\n"
                      "That will cause him/her to exceed their maximum balance.\r\n"
                      "Once again, the maximum transfer is  20\r\n"
                      "Enter Time> 20\r\n"
                      "Time transfered! You have 40 minutes left.\r\n"
                      "Press [Any Key] to continue...\r\n"),
            std::string::npos)
      << sent;
  EXPECT_EQ(h.Stored(h.john).bankBalance, 100);
  // The minutes go into the receiver's bank, so the door-wide total rises by them, 900 + 20. They
  // come out of the caller's time left, 60 - 20, and not out of the caller's own balance.
  EXPECT_EQ(h.StoredBankTotal(), " 920");
  EXPECT_EQ(MinutesLeft(h.visit), "40");
  // A completed transfer drops the selection, so a second one has to start with the search again.
  EXPECT_FALSE(h.visit.transfer.HasSelection());
  EXPECT_NE(sent.rfind("USER SELECTED: NOT SELECTED"), std::string::npos);
  EXPECT_EQ(h.door.ReadFile("MINUTARY.LOG"), "      * MARY PORTER transfered 20 minutes to JOHN SMITH\r\n");
}

TEST(GiveTime, AmountsThatAreAskedAgain) {
  struct Case {
    const char* what;
    const char* typed;
    const char* message;  // nullptr: asked again without one
  };
  const Case cases[] = {
      {"more than the giver's time", "61",
       "You don't have that much time on hand! You only have 60 left.\r\n"},
      {"a fraction", "2.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferVisit h;
    // Without this permission SMITHERS could not be selected, and key 3 would not be there.
    h.visit.permissions.crossLevelTransfer = true;
    // The second Enter is an empty answer to the repeated question. It goes straight back to the
    // menu, with no pause, where R leaves.
    h.Type({"1", "SMITHERS", "\r", "Y", "3", c.typed, "\r", "\r", "R"});
    EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
    const std::string sent = h.line.TakeOutput();
    EXPECT_NE(sent.find("Enter Time> " + std::string(c.typed) + "\r\n" + (c.message ? c.message : "") +
                        "Enter Time> \r\n"),
              std::string::npos)
        << sent;
    EXPECT_EQ(h.Stored(h.smithers).bankBalance, 0);
    EXPECT_TRUE(h.visit.transfer.HasSelection()) << "nothing given: the selection stays";
  }
}

// ANNE OTHER is 10 over the maximum, so the room is 300 - 310 = -10 and no amount can fit. Even 1
// is refused. The question must still have a way out, or the caller would be asked forever.
TEST(GiveTime, AReceiverAboveTheMaximumCanBeLeftWithAnEmptyAnswerOrZero) {
  for (const char* leave : {"", "0"}) {
    TransferVisit h;
    UserDatabase::Open(h.door.doorDir()).UpdateUserRecord(h.anne, [](UserRecord& r) {
      r.bankBalance = 310;  // the profile's maximum is 300
    });
    h.Type({"1", "ANNE", "\r", "Y", "3", "1", "\r"});
    // An empty answer is Enter alone, so there is no text to type in that round.
    if (*leave != '\0') h.Type({leave});
    h.Type({"\r", "R"});
    EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
    const std::string sent = h.line.TakeOutput();
    // A negative number puts its sign where a positive one has a blank, hence no space after "is".
    EXPECT_NE(sent.find("Maximum transfer is-10 minutes.\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Once again, the maximum transfer is -10\r\nEnter Time> " + std::string(leave) +
                        "\r\n\r\n"),
              std::string::npos)
        << sent;
    EXPECT_EQ(h.Stored(h.anne).bankBalance, 310);
  }
}

// Minutes given meanwhile by another node count against the receiver's room: the check reads the
// receiver afresh.
TEST(GiveTime, ChecksTheReceiversBalanceAsStoredNow) {
  // 15 minutes fit the 20 JOHN SMITH has room for when selected, but not the 10 left after the
  // other node's gift (90 + 15 = 105). The limit named in the refusal must be the new one, and the
  // 5 typed next are accepted.
  TransferVisit h;
  std::deque<std::string> keys = {"1", "JOHN", "\r", "Y", "3", "15", "\r", "5", "\r", " ", "R"};
  bool given = false;
  // Keys arrive one per wait; another node gives JOHN 10 minutes while the amount is asked for.
  h.line.onWait = [&](int) {
    // The question is asked again after the refusal, so without the flag the gift would be made a
    // second time and the last balance would be wrong.
    if (!given && h.line.output().ends_with("Enter Time> ")) {
      given = true;
      UserDatabase::Open(h.door.doorDir()).UpdateUserRecord(h.john, [](UserRecord& r) {
        r.bankBalance += 10;
      });
    }
    // Once the keys are used up there is nothing to feed, and taking the front of an empty deque
    // is undefined.
    if (keys.empty()) return;
    // Comes after the gift within the same wait, so the other node's write is in the file before
    // the amount is typed. One key per wait keeps the door from having 15 in hand before the
    // question appears.
    h.line.Feed(keys.front());
    keys.pop_front();
  };
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("Enter Time> 15\r\nThat will cause him/her to exceed their maximum balance.\r\n"
                      "Once again, the maximum transfer is  10\r\n"),
            std::string::npos)
      << sent;
  // 80 from the fixture, 10 from the other node and 5 from this caller: neither write has replaced
  // the other.
  EXPECT_EQ(h.Stored(h.john).bankBalance, 95);
}

TEST(TransferHelp, ShowsTheTransferSection) {
  TransferVisit h;
  // The blank ends the help's pause. The menu then returns within the same call, unlike the Time
  // Bank's help, so R is needed to leave.
  h.Type({"H", " ", "R"});
  EXPECT_EQ(RunTimeTransfer(h.visit), Screen::kMainMenu);
  const std::string sent = h.line.TakeOutput();
  EXPECT_NE(sent.find("One Moment Please....\r\n\r\nTransfer help.\r\nPress [Any Key] to continue...\r\n"),
            std::string::npos)
      << sent;
}

}  // namespace
}  // namespace minutary
