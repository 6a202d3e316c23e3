#include "tests/support/visit_script.h"

#include <cstdio>
#include <utility>

#include "common/text/cp437.h"
#include "tests/support/whole_visit.h"

namespace minutary {
namespace {

// `bytes` with control characters written out; with `breakLines`, a line end after each LF.
std::string Escaped(std::string_view bytes, bool breakLines) {
  std::string text;
  for (const char c : bytes) {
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

// At most the last `limit` bytes of `text`, saying how many were left out.
std::string Tail(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  return "(" + std::to_string(text.size() - limit) + " bytes before)..." + text.substr(text.size() - limit);
}

std::string Quoted(std::string_view text) {
  return "\"" + Escaped(text, false) + "\"";
}

}  // namespace

std::string Printable(std::string_view bytes) {
  return Escaped(bytes, true);
}

VisitScript::VisitScript(const DoorFixture& door) : door_(door) {}

VisitScript::~VisitScript() {
  if (!failure_.empty() && !checked_) ADD_FAILURE() << "a script step failed unchecked:\n" << failure_;
}

VisitScript& VisitScript::Step(std::string name, const std::function<bool(std::string& why)>& step) {
  if (!failure_.empty()) return *this;
  std::string why;
  if (step(why)) {
    done_.push_back(std::move(name));
    return *this;
  }
  failure_ = "step " + std::to_string(done_.size() + 1) + " failed: " + name + "\n";
  if (!why.empty()) failure_ += why + "\n";
  failure_ += "steps before it:";
  if (done_.empty()) failure_ += " none";
  for (const std::string& before : done_) failure_ += "\n  " + before;
  failure_ += "\n--- " + SeenTitle() + " ---\n" + Seen();
  const std::string stderrText = ProgramStderr();
  if (!stderrText.empty()) failure_ += "\n--- its standard error ---\n" + stderrText;
  return *this;
}

VisitScript& VisitScript::Expect(std::string_view text, int timeoutMs) {
  return Step("Expect " + Quoted(text), [&](std::string& why) {
    if (WaitForText(text, timeoutMs)) return true;
    why = "not seen within " + std::to_string(timeoutMs) + " ms, or the program ended first";
    return false;
  });
}

VisitScript& VisitScript::Press(std::string_view keys) {
  return Step("Press " + Quoted(keys), [&](std::string& why) {
    if (!WaitUntilProgramWaits()) {
      why = "the program never waited for a key";
      return false;
    }
    SendKeys(keys);
    return true;
  });
}

VisitScript& VisitScript::TypeLine(std::string_view text) {
  return Step("TypeLine " + Quoted(text), [&](std::string& why) {
    if (TypeAndEnter(text)) return true;
    why = "the program never waited for the line, or never echoed it";
    return false;
  });
}

VisitScript& VisitScript::Send(std::string_view keys) {
  return Step("Send " + Quoted(keys), [&](std::string&) {
    SendKeys(keys);
    return true;
  });
}

VisitScript& VisitScript::ReachMainMenu() {
  return Step("ReachMainMenu", [&](std::string& why) { return AnswerUntilMainMenu(&why); });
}

VisitScript& VisitScript::HangUp() {
  return Step("HangUp", [&](std::string& why) { return CloseLine(&why); });
}

VisitScript& VisitScript::Check(std::string_view what, const std::function<bool()>& holds) {
  return Step("Check " + std::string(what), [&](std::string& why) {
    if (holds()) return true;
    why = "it does not hold";
    return false;
  });
}

VisitScript& VisitScript::EndsWith(int code) {
  return Step("EndsWith " + std::to_string(code), [&](std::string& why) {
    const ExitStatus status = WaitForProgramExit();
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
    if (door_.FileExists("MINUTARY.ERR")) {
      why = "it wrote MINUTARY.ERR:\n" + door_.ReadFile("MINUTARY.ERR");
      return false;
    }
    return true;
  });
}

VisitScript::operator ::testing::AssertionResult() const {
  checked_ = true;
  if (failure_.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << failure_;
}

CallerScript::CallerScript(const DoorFixture& door, DoorRun run)
    : VisitScript(door), caller_(door, std::move(run)) {}

void CallerScript::SendKeys(std::string_view keys) {
  caller_.Send(keys);
}

bool CallerScript::WaitForText(std::string_view text, int timeoutMs) {
  return caller_.WaitFor(text, timeoutMs);
}

bool CallerScript::WaitUntilProgramWaits() {
  return caller_.WaitUntilDoorWaits();
}

bool CallerScript::TypeAndEnter(std::string_view text) {
  return caller_.TypeLine(text);
}

bool CallerScript::AnswerUntilMainMenu(std::string* why) {
  std::string received;
  if (minutary::ReachMainMenu(caller_, &received)) return true;
  *why = "the main menu's command prompt never came";
  return false;
}

bool CallerScript::CloseLine(std::string*) {
  caller_.HangUp();
  return true;
}

ExitStatus CallerScript::WaitForProgramExit() {
  return caller_.WaitForExit();
}

std::string CallerScript::Seen() {
  return Tail(Printable(caller_.SinceCursor()), 6000);
}

std::string CallerScript::SeenTitle() const {
  return "what the caller received since the last match";
}

std::string CallerScript::ProgramStderr() const {
  return caller_.Stderr();
}

KeyboardScript::KeyboardScript(const DoorFixture& door, DoorRun run)
    : VisitScript(door), local_(door, std::move(run)) {}

void KeyboardScript::SendKeys(std::string_view keys) {
  local_.Type(keys);
}

bool KeyboardScript::WaitForText(std::string_view text, int timeoutMs) {
  return local_.WaitForText(text, timeoutMs);
}

bool KeyboardScript::WaitUntilProgramWaits() {
  return local_.WaitUntilDoorWaits();
}

// The keyboard's keys are read one by one, so the text and Enter may go together.
bool KeyboardScript::TypeAndEnter(std::string_view text) {
  if (!local_.WaitUntilDoorWaits()) return false;
  local_.Type(std::string(text) + "\r");
  return true;
}

bool KeyboardScript::AnswerUntilMainMenu(std::string* why) {
  *why = "a keyboard script answers the key prompts with Expect and Press";
  return false;
}

bool KeyboardScript::CloseLine(std::string* why) {
  *why = "the local keyboard has no line to hang up";
  return false;
}

ExitStatus KeyboardScript::WaitForProgramExit() {
  return local_.WaitForExit();
}

std::string KeyboardScript::Seen() {
  return local_.ScreenText();
}

std::string KeyboardScript::SeenTitle() const {
  return "the screen";
}

std::string KeyboardScript::ProgramStderr() const {
  return local_.Stderr();
}

}  // namespace minutary
