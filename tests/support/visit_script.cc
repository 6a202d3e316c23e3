/*
 * Plays a running program step by step: Step runs each action on the current side and, at the
 * first failure, stores an account in failure_ that turns the later steps into no-ops. The typing
 * and waiting is done by a LineSide, which matches exact bytes on a pty channel, or a ScreenSide,
 * which looks at a terminal screen through function objects. Each script class builds its sides
 * over a program and hands them to UseSides in its constructor, before a step can run. Converting
 * the script to an AssertionResult returns the account and marks it checked; an unchecked failure
 * is reported by the destructor.
 */
#include "tests/support/visit_script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/text/cp437.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// `bytes` with control characters written out; with `breakLines`, a line end after each LF.
std::string Escaped(std::string_view bytes, bool breakLines) {
  std::string text;
  for (const char c : bytes) {
    // A char can be signed: 0xB3 would then compare as a negative number, fall below 0x20 and be
    // written as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += breakLines ? "\\n\n" : "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    } else if (byte >= 0x80) {
      AppendUtf8(text, Cp437ToUnicode(byte));
    } else {
      text += c;
    }
  }
  return text;
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they were written.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// At most the last `limit` bytes of `text`, saying how many were left out.
std::string Tail(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  // With 6500 bytes and a limit of 6000, the result is "(500 bytes before)..." and then the last
  // 6000 bytes.
  return "(" + std::to_string(text.size() - limit) + " bytes before)..." + text.substr(text.size() - limit);
}

// Line ends are written out but not broken, so a step's name stays on one line of the failure
// account.
std::string Quoted(std::string_view text) {
  return "\"" + Escaped(text, false) + "\"";
}

// A caller's line: the exact bytes after the last match.
class LineSide : public ScriptSide {
 public:
  // `meanwhile`, when given, runs between short waits: it reads the program's other terminal, so
  // that the program never waits on a full one.
  LineSide(PtyChannel& line, PtyProcess& program, std::function<void()> meanwhile = {})
      : line_(line), program_(program), meanwhile_(std::move(meanwhile)) {}
  std::string Name() const override { return "the caller"; }
  void SendKeys(std::string_view keys) override { line_.Send(keys); }
  bool WaitForText(std::string_view text, int timeoutMs) override {
    if (!meanwhile_) return line_.WaitFor(text, timeoutMs);
    // One deadline covers all the short waits, so running meanwhile_ between them does not stretch
    // the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      meanwhile_();
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Each wait asks for at most 100 ms, so a timeout of 250 ms becomes about 100, 100 and 50
      // with meanwhile_ run before each. The lower bound of 0 covers a deadline that passed during
      // meanwhile_: the received bytes are still searched once before the loop gives up.
      if (line_.WaitFor(text, static_cast<int>(std::clamp<long long>(left.count(), 0, 100)))) return true;
      if (line_.atEnd() || left.count() <= 0) return false;
    }
  }
  // Enter goes only after the echo: text and Enter typed together would reach the door as one
  // chunk of text.
  bool TypeAndEnter(std::string_view text, const std::function<bool()>& programWaits) override {
    if (!programWaits()) return false;
    line_.Send(text);
    // Matching the echo also moves the last match past it, so the next Expect starts with what the
    // program sends after the typed text.
    if (!WaitForText(text, kDoorPatienceMs)) return false;
    line_.Send("\r");
    return true;
  }
  bool ReachMainMenu(std::string* why) override {
    // Hands meanwhile_ on, since the walk to the menu also has to wait while the program may be
    // writing to its other terminal.
    if (ReachMainMenuOn(line_, program_, nullptr, meanwhile_)) return true;
    *why = "the main menu's command prompt never came";
    return false;
  }
  bool HangUp(std::string*) override {
    // Succeeds as soon as the line is closed. How the program reacts is left to a later step, such
    // as EndsWith.
    line_.Close();
    return true;
  }
  // The limit counts the written-out text, not the received bytes: one ESC uses up four of the
  // 6000.
  std::string Seen() override { return Tail(Printable(line_.SinceCursor()), 6000); }
  std::string SeenTitle() const override { return "what the caller received since the last match"; }

 private:
  PtyChannel& line_;
  PtyProcess& program_;
  std::function<void()> meanwhile_;
};

// A keyboard with a screen, through the functions of whichever helper runs the program.
class ScreenSide : public ScriptSide {
 public:
  using Ready = std::function<bool(const VtermScreen&)>;
  // The functions are kept and called in later steps, so whatever they capture must outlive this
  // side.
  ScreenSide(std::function<void(std::string_view)> type, std::function<bool(const Ready&, int)> waitForScreen,
             std::function<std::string()> screenText)
      : type_(std::move(type)),
        waitForScreen_(std::move(waitForScreen)),
        screenText_(std::move(screenText)) {}
  std::string Name() const override { return "the local keyboard"; }
  void SendKeys(std::string_view keys) override { type_(keys); }
  bool WaitForText(std::string_view text, int timeoutMs) override {
    // Looks at the rows as they stand and consumes nothing, unlike a line: text still on the
    // screen from an earlier step satisfies a later Expect at once.
    return waitForScreen_([&](const VtermScreen& s) { return !RowsContaining(s, text).empty(); }, timeoutMs);
  }
  // The keyboard's keys are read one by one, so the text and Enter may go together.
  bool TypeAndEnter(std::string_view text, const std::function<bool()>& programWaits) override {
    if (!programWaits()) return false;
    type_(std::string(text) + "\r");
    return true;
  }
  // Leaves the reason unset, which makes ExpectScreen fill in its own message about the timeout.
  bool WaitForScreen(const Ready& ready, int timeoutMs, std::string*) override {
    return waitForScreen_(ready, timeoutMs);
  }
  std::string Seen() override { return screenText_(); }
  std::string SeenTitle() const override { return "the screen"; }

 private:
  std::function<void(std::string_view)> type_;
  std::function<bool(const Ready&, int)> waitForScreen_;
  std::function<std::string()> screenText_;
};

}  // namespace

std::string Printable(std::string_view bytes) {
  return Escaped(bytes, true);
}

// Fails at once rather than after the timeout. The reason given here also keeps ExpectScreen from
// reporting a wait that never took place.
bool ScriptSide::WaitForScreen(const std::function<bool(const VtermScreen&)>&, int, std::string* why) {
  *why = Name() + " has no screen to look at";
  return false;
}

bool ScriptSide::ReachMainMenu(std::string* why) {
  *why = Name() + " answers the key prompts with Expect and Press";
  return false;
}

bool ScriptSide::HangUp(std::string* why) {
  *why = Name() + " has no line to hang up";
  return false;
}

VisitScript::VisitScript(std::string doorDirectory) : doorDirectory_(std::move(doorDirectory)) {}

VisitScript::~VisitScript() {
  // The derived class, with its sides and its program, is already destroyed here, so this relies
  // on nothing but the text that Step stored at the time of the failure.
  if (!failure_.empty() && !checked_) ADD_FAILURE() << "a script step failed unchecked:\n" << failure_;
}

// Keeps plain pointers: the derived class owns the sides. At least one must be non-null, because
// Step and the actions use side_ without testing it.
void VisitScript::UseSides(ScriptSide* caller, ScriptSide* sysop) {
  caller_ = caller;
  sysop_ = sysop;
  side_ = caller != nullptr ? caller : sysop;
}

// The step is run before this returns and is not kept, which is why the callers' lambdas may
// capture their arguments by reference.
VisitScript& VisitScript::Step(std::string name, const std::function<bool(std::string& why)>& step) {
  // The first failure stays as it was recorded, and no more keys go to a program whose state the
  // script no longer knows.
  if (!failure_.empty()) return *this;
  std::string why;
  if (step(why)) {
    done_.push_back(std::move(name));
    return *this;
  }
  // Only steps that succeeded are in done_, so a failure after two of them is reported as step 3.
  failure_ = "step " + std::to_string(done_.size() + 1) + " failed: " + name + "\n";
  if (!why.empty()) failure_ += why + "\n";
  failure_ += "steps before it:";
  if (done_.empty()) failure_ += " none";
  for (const std::string& before : done_) failure_ += "\n  " + before;
  // Taken at the moment of failure, while the side still shows what the step saw; the program may
  // go on writing afterwards.
  failure_ += "\n--- " + side_->SeenTitle() + " ---\n" + side_->Seen();
  const std::string stderrText = ProgramStderr();
  if (!stderrText.empty()) failure_ += "\n--- its standard error ---\n" + stderrText;
  return *this;
}

VisitScript& VisitScript::Expect(std::string_view text, int timeoutMs) {
  return Step("Expect " + Quoted(text), [&](std::string& why) {
    if (side_->WaitForText(text, timeoutMs)) return true;
    why = "not seen within " + std::to_string(timeoutMs) + " ms, or the program ended first";
    return false;
  });
}

VisitScript& VisitScript::ExpectScreen(std::string_view what,
                                       const std::function<bool(const VtermScreen&)>& ready) {
  return Step("ExpectScreen " + std::string(what), [&](std::string& why) {
    if (side_->WaitForScreen(ready, kDoorPatienceMs, &why)) return true;
    if (why.empty()) why = "not shown within " + std::to_string(kDoorPatienceMs) + " ms";
    return false;
  });
}

VisitScript& VisitScript::Press(std::string_view keys) {
  return Step("Press " + Quoted(keys), [&](std::string& why) {
    // Asks the process, not the side, so in a script with two sides the same wait applies
    // whichever of them types.
    if (!Program().WaitUntilSleeping(kDoorPatienceMs)) {
      why = "the program never waited for a key";
      return false;
    }
    side_->SendKeys(keys);
    return true;
  });
}

VisitScript& VisitScript::TypeLine(std::string_view text) {
  return Step("TypeLine " + Quoted(text), [&](std::string& why) {
    // The wait is passed as a function because the side decides how typing follows it: a line
    // sends Enter only after the echo, a keyboard sends both together.
    if (side_->TypeAndEnter(text, [this] { return Program().WaitUntilSleeping(kDoorPatienceMs); }))
      return true;
    why = "the program never waited for the line, or never echoed it";
    return false;
  });
}

VisitScript& VisitScript::Send(std::string_view keys) {
  // Never fails by itself: a key that the program drops shows up only when a later step waits for
  // its effect.
  return Step("Send " + Quoted(keys), [&](std::string&) {
    side_->SendKeys(keys);
    return true;
  });
}

VisitScript& VisitScript::ReachMainMenu() {
  return Step("ReachMainMenu", [&](std::string& why) { return side_->ReachMainMenu(&why); });
}

VisitScript& VisitScript::HangUp() {
  return Step("HangUp", [&](std::string& why) { return side_->HangUp(&why); });
}

VisitScript& VisitScript::SwitchTo(ScriptSide* side, std::string_view name) {
  return Step(std::string(name), [&](std::string& why) {
    // Refusing a missing side leaves side_ on the old one, which Step then needs to print what was
    // seen. As the switch is itself a step, the account also shows where the script changed sides.
    if (side == nullptr) {
      why = "this script has no such side";
      return false;
    }
    side_ = side;
    return true;
  });
}

VisitScript& VisitScript::OnCaller() {
  return SwitchTo(caller_, "OnCaller");
}

VisitScript& VisitScript::OnSysop() {
  return SwitchTo(sysop_, "OnSysop");
}

VisitScript& VisitScript::Check(std::string_view what, const std::function<bool()>& holds) {
  // Asks once and does not wait, so a step before it must already have shown that the program got
  // far enough for the condition to hold.
  return Step("Check " + std::string(what), [&](std::string& why) {
    if (holds()) return true;
    why = "it does not hold";
    return false;
  });
}

VisitScript& VisitScript::EndsWith(int code) {
  return Step("EndsWith " + std::to_string(code), [&](std::string& why) {
    const ExitStatus status = WaitForProgramExit();
    // The code counts only when exited is set, so another kind of ending cannot pass as a matching
    // exit code.
    if (status.exited && status.code == code) return true;
    why = "it ended with " + status.Describe();
    return false;
  });
}

VisitScript& VisitScript::EndsCleanly() {
  return Step("EndsCleanly", [&](std::string& why) {
    const ExitStatus status = WaitForProgramExit();
    if (!status.exited || status.code != 0) {
      why = "it ended with " + status.Describe();
      return false;
    }
    // Looked for only after the program has ended, since until then it could still write the file.
    // An exit status of 0 is not enough if the file exists.
    const std::string errors = doorDirectory_ + "/MINUTARY.ERR";
    if (std::filesystem::exists(errors)) {
      why = "it wrote MINUTARY.ERR:\n" + ReadWhole(errors);
      return false;
    }
    return true;
  });
}

VisitScript::operator ::testing::AssertionResult() const {
  // Set on a const object, hence mutable. The account itself is kept, so checking a failed script
  // again fails again with the same text.
  checked_ = true;
  if (failure_.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << failure_;
}

CallerScript::CallerScript(const DoorFixture& door, DoorRun run)
    : VisitScript(door.doorDir()), caller_(std::make_unique<ScriptedCaller>(door, std::move(run))) {
  // The side holds references into the process that caller_ owns. Members are destroyed in reverse
  // order, and line_ is declared after caller_, so the side goes first.
  line_ = std::make_unique<LineSide>(caller_->process().line(), caller_->process());
  UseSides(line_.get(), nullptr);
}

CallerScript::~CallerScript() = default;

ExitStatus CallerScript::WaitForProgramExit() {
  return caller_->WaitForExit();
}

std::string CallerScript::ProgramStderr() const {
  return caller_->Stderr();
}

KeyboardScript::KeyboardScript(const DoorFixture& door, DoorRun run)
    : VisitScript(door.doorDir()), local_(std::make_unique<LocalScreenDoor>(door, std::move(run))) {
  // The lambdas refer to the object behind local_, not to the script, and keyboard_ is destroyed
  // before local_, so the reference holds for as long as the side exists.
  LocalScreenDoor& local = *local_;
  keyboard_ = std::make_unique<ScreenSide>([&local](std::string_view keys) { local.Type(keys); },
                                           [&local](const ScreenSide::Ready& ready, int timeoutMs) {
                                             return local.WaitForScreen(ready, timeoutMs);
                                           },
                                           [&local] { return local.ScreenText(); });
  UseSides(nullptr, keyboard_.get());
}

KeyboardScript::~KeyboardScript() = default;

ExitStatus KeyboardScript::WaitForProgramExit() {
  return local_->WaitForExit();
}

std::string KeyboardScript::ProgramStderr() const {
  return local_->Stderr();
}

LineScript::LineScript(PtyProcess& program, std::string doorDirectory, std::string stderrPath)
    : LineScript(program, program.line(), std::move(doorDirectory), std::move(stderrPath)) {}

// The program and the line are held by reference and not owned: both must outlive the script.
LineScript::LineScript(PtyProcess& program, PtyChannel& line, std::string doorDirectory,
                       std::string stderrPath)
    : VisitScript(std::move(doorDirectory)), program_(program), stderrPath_(std::move(stderrPath)) {
  line_ = std::make_unique<LineSide>(line, program);
  UseSides(line_.get(), nullptr);
}

LineScript::~LineScript() = default;

ExitStatus LineScript::WaitForProgramExit() {
  return program_.WaitForExit(kDoorPatienceMs);
}

std::string LineScript::ProgramStderr() const {
  return stderrPath_.empty() ? std::string() : ReadWhole(stderrPath_);
}

LocalScreenScript::LocalScreenScript(PtyProcess& program, PtyChannel& callerLine, std::string doorDirectory,
                                     std::string stderrPath)
    : VisitScript(std::move(doorDirectory)),
      program_(program),
      stderrPath_(std::move(stderrPath)),
      screen_(std::make_unique<VtermScreen>(25, 80)) {
  // While the caller's side waits, this takes what has arrived on the program's own terminal, with
  // a zero timeout, and draws it. The screen is therefore kept up to date for a later OnSysop
  // step.
  caller_ = std::make_unique<LineSide>(callerLine, program, [this] {
    program_.line().Pump(0);
    FeedScreen();
  });
  sysop_ = std::make_unique<ScreenSide>(
      [this](std::string_view keys) { program_.line().Send(keys); },
      [this](const ScreenSide::Ready& ready, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
          // Drawing comes before the test, so a screen that is already right passes without a
          // wait, and the program's last output is still judged before atEnd() gives up.
          FeedScreen();
          if (ready(*screen_)) return true;
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
              deadline - std::chrono::steady_clock::now());
          if (program_.line().atEnd() || left.count() <= 0) return false;
          program_.line().Pump(static_cast<int>(left.count()));
        }
      },
      [this] { return screen_->ScreenText(); });
  UseSides(caller_.get(), sysop_.get());
}

LocalScreenScript::~LocalScreenScript() = default;

void LocalScreenScript::FeedScreen() {
  // Received() holds everything since the start, and fed_ counts the bytes already drawn. With 500
  // received and 300 drawn, only the bytes from offset 300 go to the screen; drawing the earlier
  // ones again would repeat their cursor moves and scrolling.
  const std::string& received = program_.line().Received();
  if (received.size() > fed_) {
    screen_->Feed(std::string_view(received).substr(fed_));
    fed_ = received.size();
  }
}

ExitStatus LocalScreenScript::WaitForProgramExit() {
  return program_.WaitForExit(kDoorPatienceMs);
}

std::string LocalScreenScript::ProgramStderr() const {
  return stderrPath_.empty() ? std::string() : ReadWhole(stderrPath_);
}

RemoteLocalScript::RemoteLocalScript(const DoorFixture& door, DoorRun run)
    : VisitScript(door.doorDir()), visit_(std::make_unique<RemoteLocalScreen>(door, std::move(run))) {
  RemoteLocalScreen& visit = *visit_;
  // The caller is on the process's extra channel 0, while the sysop's keys and screen go through
  // the RemoteLocalScreen object. Both sides are declared after visit_ and so are destroyed before
  // it.
  caller_ = std::make_unique<LineSide>(visit.process().extra(0), visit.process());
  sysop_ = std::make_unique<ScreenSide>([&visit](std::string_view keys) { visit.SysopTypes(keys); },
                                        [&visit](const ScreenSide::Ready& ready, int timeoutMs) {
                                          return visit.WaitForScreen(ready, timeoutMs);
                                        },
                                        [&visit] { return visit.ScreenText(); });
  UseSides(caller_.get(), sysop_.get());
}

RemoteLocalScript::~RemoteLocalScript() = default;

ExitStatus RemoteLocalScript::WaitForProgramExit() {
  return visit_->WaitForExit();
}

std::string RemoteLocalScript::ProgramStderr() const {
  return visit_->Stderr();
}

}  // namespace minutary
