#include "door/visit/admission.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "common/console/console.h"
#include "common/serial/line.h"
#include "common/text/numbers.h"
#include "door/config/config_lines.h"
#include "door/core/caller_record.h"
#include "door/core/pre_menu_checks.h"
#include "door/core/program_end.h"
#include "door/core/return_to_bbs.h"
#include "door/core/visit_log.h"
#include "door/features/entry_prizes/entry_prizes.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"
#include "door/visit/welcome_screen.h"

namespace minutary {
namespace {

// Drop lines of DOOR.SYS lines 28 and 29.
constexpr int kUploadsDropLine = DropLines::kDoorSysOffset + 28;
constexpr int kDownloadsDropLine = DropLines::kDoorSysOffset + 29;
constexpr int kSecurityLevelDropLine = 12;

// The wait for the local answer has no end; each poll still wakes now and then.
constexpr int kLocalAnswerPollMs = 60000;

void PrintEmptyLines(Visit& visit, int count) {
  for (int i = 0; i < count; ++i) PrintTextLine(visit, "");
}

void Greet(Visit& visit) {
  NewScreen(visit);
  PrintColouredLine(visit, visit.programName + " " + visit.programVersion, PrintWhite);
  PrintTextLine(visit, "One Moment Please....While I look up your record.");
}

void SetUpMasterRecord(Visit& visit) {
  visit.currentFileName = kMasterFileName;
  visit.masterFile.emplace(MasterFile::Open(visit.doorDirectory));
  visit.masterFile->SetUpMasterFile(visit.config.Line(config_line::kRaffleStartingPot));
  visit.masterItems = visit.masterFile->ReadMasterItems();
}

// The local user's answer, 'Y' or 'N', from the local keyboard; other keys are ignored. A console
// without a keyboard cannot be asked and counts as a yes, as start-up takes the sysop's name then.
char LocalYesOrNo(Visit& visit) {
  for (;;) {
    const ConsoleKey key = visit.console.ReadKey();
    if (key.IsByte()) {
      if (key.byte == 'Y' || key.byte == 'y') return 'Y';
      if (key.byte == 'N' || key.byte == 'n') return 'N';
      continue;
    }
    if (!key.IsNone()) continue;
    const int keyboard = visit.console.KeyboardFd();
    if (keyboard < 0) return 'Y';
    // A local visit has no port in use, so only the keyboard can wake this wait.
    visit.line.WaitForInput(keyboard, kLocalAnswerPollMs);
  }
}

// Asked on the local screen alone; "N" closes the files and ends the program with no exit routine.
void OfferLocalAccount(Visit& visit) {
  visit.console.Write(kLocalNameQuestion);
  visit.console.EndLine();
  if (LocalYesOrNo(visit) == 'Y') return;
  visit.loggingFlag = false;
  visit.userDatabase.reset();
  visit.masterFile.reset();
  ProgramEnd(visit, kExitVisitDone);
}

void RepayLoan(Visit& visit) {
  if (visit.userRecord.bankBalance >= 0 || WholeMinutesLeft(visit) <= 4) return;
  NewScreen(visit);
  PrintTextLine(visit, "");
  PrintColouredLine(visit, "On your last visit to Minutary, you were loaned 2 minutes.", PrintWhite);
  PrintTextLine(visit, "Those two minutes have now been taken from your time left.");
  PrintTextLine(visit, "");
  const std::string left = AdjustTimeLeft(visit, -2);
  PrintColouredLine(visit, "You have " + left + " minutes left.", PrintWhite);
  PrintEmptyLines(visit, 2);
  // The debt is settled in the file at once, not left for the next save: whatever re-reads the
  // caller's record before then (the sysop program's hand-over) would bring the debt back, and the
  // caller would pay it again. The save merges, so only the debt is taken off and minutes another
  // node put into the caller's bank meanwhile stay.
  visit.userRecord.bankBalance = 0;
  SaveCallerRecord(visit);
  visit.messageLine = std::string(14, ' ');
  PrintWhite(visit);
  PressAnyKey(visit);
}

[[noreturn]] void RefuseForRatio(Visit& visit, double uploads, double downloads, double ratio) {
  NewScreen(visit);
  PrintColouredLine(visit,
                    "      According to Wildcat!'s records, you have downloaded " +
                        visit.drop.Line(kDownloadsDropLine) + " files.",
                    PrintRed);
  PrintTextLine(visit, "");
  PrintColouredLine(
      visit, "                 Meanwhile, you have uploaded " + visit.drop.Line(kUploadsDropLine) + " files.",
      PrintWhite);
  PrintTextLine(visit, "");
  PrintColouredLine(visit,
                    "          This door requires a 1 to " + visit.config.Line(config_line::kRatio) +
                        " upload to download ratio.",
                    PrintRed);
  PrintTextLine(visit, "");
  PrintColouredLine(visit,
                    "Please upload" + FilesToUploadText(uploads, downloads, ratio) +
                        " files and you will instantly be allowed access to this door.",
                    PrintWhite);
  PrintEmptyLines(visit, 4);
  AppendVisitLog(visit, VisitLogLead(visit) + " denied access to Minutary due to low ratio.");
  visit.messageLine = std::string(20, ' ');
  visit.noNewlineFlag = true;
  PrintLine(visit);
  PressAnyKey(visit);
  ReturnToBbs(visit);
}

void CheckRatio(Visit& visit) {
  if (!visit.permissions.ratioCheck) return;
  const double uploads = visit.drop.Number(kUploadsDropLine);
  const double downloads = visit.drop.Number(kDownloadsDropLine);
  const double ratio = visit.config.Number(config_line::kRatio);
  if (RatioRefuses(uploads, downloads, ratio)) RefuseForRatio(visit, uploads, downloads, ratio);
}

void ShowNewAccountNotice(Visit& visit) {
  if (std::string_view(visit.userRecord.lastOnDate).substr(0, 5) != kNeverDate) return;
  NewScreen(visit);
  PrintTextLine(visit, "");
  PrintColouredLine(visit, "Welcome to MINUTARY! An account has been opened in your name.", PrintWhite);
  PrintTextLine(visit, "You may be deleted if you don't use Minutary at least once every " +
                           visit.config.Line(config_line::kDeleteAfterDays) + " days.");
  PrintTextLine(visit, "If you need it, help is available at every menu and thanks for using Minutary.");
  PrintEmptyLines(visit, 3);
  PressAnyKey(visit);
}

}  // namespace

void LoadCallerRecord(Visit& visit) {
  visit.currentFileName = kUserDatabaseFileName;
  visit.userDatabase.emplace(UserDatabase::Open(visit.doorDirectory));
  UserDatabase& users = *visit.userDatabase;
  const std::string& name = visit.drop.Line(drop_line::kCallerName);
  const std::string& level = visit.drop.Line(kSecurityLevelDropLine);
  std::optional<int64_t> number = users.FindUserByName(name);
  if (!number) {
    // Only an explicit "LOCAL" tail asks; an empty tail opens the account without a question.
    if (visit.commandTail == kLocalVisitMode) OfferLocalAccount(visit);
    number = users.CreateUserRecord(name, level);
  }
  visit.callerRecordNumber = *number;
  TakeCallerRecord(visit, users.StartNewDay(*number, level, visit.clock.DateText()));
  visit.graphicMenus = visit.userRecord.graphicMenus == 'Y';
}

void ResolveVisitPermissions(Visit& visit, const SecurityProfile& profile) {
  const UserOverrides& overrides = visit.userRecord.overrides;
  visit.permissions = ResolvePermissions(profile, overrides);
}

bool RatioRefuses(double uploads, double downloads, double ratio) {
  // A sysop who sets 0 (or less) cannot mean a ratio: the gate is off, and nothing divides by it.
  if (!(ratio > 0)) return false;
  const double divisor = uploads + 1;
  // downloads / 0 is above any ratio exactly when there are downloads.
  if (divisor == 0) return downloads > 0;
  return downloads / divisor > ratio;
}

std::string FilesToUploadText(double uploads, double downloads, double ratio) {
  const double files = WholePart(downloads / ratio - uploads);
  // Absurd drop-file counts still give a text rather than an out-of-range conversion.
  if (std::fabs(files) < 1e15) return NumberText(static_cast<long long>(files));
  return RealText(static_cast<float>(files));
}

void Admission(Visit& visit) {
  Greet(visit);
  SetUpMasterRecord(visit);
  OpenVisitLog(visit);
  LoadCallerRecord(visit);

  // TIME.PRF is read and closed here; a failure names it, and TIME.DAT is again the file in use.
  visit.currentFileName = kProfileFileName;
  SecurityProfile profile = LookUpSecurityProfile(
      visit.doorDirectory, visit.drop.Line(kSecurityLevelDropLine), LevelComparison::kAdmission);
  visit.currentFileName = kUserDatabaseFileName;
  ResolveVisitPermissions(visit, profile);
  visit.recordLoadedFlag = true;

  ShowWelcomeScreen(visit);
  RepayLoan(visit);
  CheckRatio(visit);
  ShowNewAccountNotice(visit);
  PreMenuChecks(visit);
  if (visit.userRecord.prizeFlag) EnterPrizes(visit);
  BirthdayGift(visit);
}

}  // namespace minutary
