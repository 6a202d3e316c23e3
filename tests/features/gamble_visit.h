#pragma once
// A whole visit over the VisitHarness for the gambling house's tests: start-up, admission and the
// menus as the door runs them, a returning MARY PORTER on the fixture's door directory, the draws
// fixed through the harness's FakeRandom, and the caller typing along a script: each step waits for
// a text to arrive and then sends its keys, one burst per key unless told otherwise.
//
//   GambleVisit g;
//   g.h.random.SetValues({0.3});
//   g.Then("<COMMANDS:", "2").Then("<COMMANDS:", "1") ... .Then("<COMMANDS:", "Q");
//   g.Run();
//   EXPECT_EQ(g.MinutesLeftAtExit(), 73);
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/master_file.h"
#include "common/data/user_database.h"
#include "common/text/numbers.h"
#include "door/visit/admission_hand_over.h"
#include "door/visit/startup.h"
#include "tests/support/visit_harness.h"
#include "tests/support/whole_visit.h"

namespace minutary {

class GambleVisit {
 public:
  explicit GambleVisit(double secondsSinceMidnight = 36000)
      : h("REMOTE", std::string(kVisitDay), secondsSinceMidnight) {
    h.line.onWait = [this](int timeoutMs) {
      // Pauses (the slow result text, the loan's pause) pass on the monotonic clock only, so that
      // the caller's minutes left stay whole; the waits for a key are the inactivity limit long.
      if (timeoutMs > 0 && timeoutMs <= 10000) {
        const std::string date = h.clock.DateText();
        const double seconds = h.clock.SecondsSinceMidnight();
        h.clock.Advance(timeoutMs / 1000.0);
        h.clock.Set(date, seconds);
        return;
      }
      Step();
    };
  }

  // After `text` has arrived (since the last step's text), the caller types `keys`; each byte is its
  // own burst unless `oneBurst`.
  GambleVisit& Then(std::string_view text, std::string_view keys, bool oneBurst = false) {
    steps_.push_back({std::string(text), std::string(keys), oneBurst});
    return *this;
  }
  // After `text` has arrived, the test runs `action` (another program's step, say) and then the
  // caller types `keys`.
  GambleVisit& ThenAfter(std::string_view text, std::function<void()> action, std::string_view keys) {
    steps_.push_back({std::string(text), std::string(keys), false, false, 0, std::move(action)});
    return *this;
  }
  // After `text` has arrived the caller hangs up.
  GambleVisit& HangUpAfter(std::string_view text) {
    steps_.push_back({std::string(text), "", false, true});
    return *this;
  }
  // After `text` has arrived the caller types `keys` and hangs up once `bytes` more bytes have come.
  GambleVisit& ThenHangUpAfterBytes(std::string_view text, std::string_view keys, size_t bytes) {
    steps_.push_back({std::string(text), std::string(keys), false, false, bytes});
    return *this;
  }
  // Answers every "Press [Any Key]" until the main menu's prompt, as a returning caller meets them.
  GambleVisit& ToMainMenu() { return Then("<COMMANDS: 1 2 3 4", ""); }

  // Writes the caller's record (once), then runs the visit to its end; returns the exit status.
  int Run() {
    if (callerRecord_ == 0) callerRecord_ = AddCaller(h.door, recordChange);
    return h.Run([](Visit& v) {
      StartUp(v);
      HandOverToAdmission(v);
    });
  }

  const std::string& Output() const { return h.line.output(); }
  bool Shown(std::string_view text) const { return Output().find(text) != std::string::npos; }
  // USERINFO.DAT line 8 as the door wrote it back.
  double MinutesLeftAtExit() const {
    return ParseNumber(h.door.ReadLines("WCWORK/NODE1/USERINFO.DAT").at(7));
  }
  UserRecord Caller() const { return ReadCaller(h.door, callerRecord_); }
  std::string Item(int number) const { return MasterItem(h.door, number); }
  // Sets master items before the visit (the file is set up with twenty items first).
  void SetItem(int number, std::string_view text) {
    MasterFile master = MasterFile::Open(h.door.doorDir());
    master.SetUpMasterFile(h.door.ConfigLine(15));
    master.LockMasterItems(number).WriteMasterItem(number, text);
  }
  // Steps whose text never came.
  size_t StepsLeft() const { return steps_.size() - next_; }

  VisitHarness h;
  std::function<void(UserRecord&)> recordChange;

 private:
  struct ScriptStep {
    std::string text;
    std::string keys;
    bool oneBurst;
    bool hangUp = false;
    size_t dropAfter = 0;
    std::function<void()> before = nullptr;
  };

  // Runs when the door waits with nothing to read: the caller types the next key of the step in
  // hand, or, once its keys are all typed, looks for the next step's text.
  void Step() {
    if (!typing_.empty()) {
      h.line.Feed(std::string(1, typing_.front()));
      typing_.erase(0, 1);
      return;
    }
    const std::string& out = h.line.output();
    if (next_ < steps_.size()) {
      const ScriptStep& step = steps_[next_];
      const size_t at = out.find(step.text, seen_);
      if (at != std::string::npos) {
        // A step that types nothing only waits: the next step may look for the same text.
        seen_ = step.keys.empty() && !step.hangUp ? at : at + step.text.size();
        ++next_;
        if (step.before) step.before();
        if (step.hangUp) {
          h.line.SetCarrier(false);
          return;
        }
        if (step.dropAfter > 0) h.line.DropCarrierAfter(step.dropAfter);
        if (step.oneBurst) {
          h.line.Feed(step.keys);
          return;
        }
        if (!step.keys.empty()) {
          typing_ = step.keys;
          Step();
          return;
        }
      }
    }
    // A "Press [Any Key]" prompt that the script does not answer itself gets a blank.
    if (out.ends_with(" to continue...") && out.size() > answeredPress_) {
      answeredPress_ = out.size();
      h.line.Feed(" ");
    }
  }

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  size_t seen_ = 0;
  size_t answeredPress_ = 0;
  std::string typing_;
  int64_t callerRecord_ = 0;
};

}  // namespace minutary
