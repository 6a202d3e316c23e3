#pragma once
// A terminal over a scripted line, a virtual console and a fake clock. Every wait that finds nothing to
// read moves the clock on by the wait's whole time-out, so inactivity strikes without sleeping.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/console/virtual_console.h"
#include "common/dates/clock.h"
#include "common/dates/julian.h"
#include "common/serial/scripted_line.h"
#include "door/terminal/terminal.h"
#include "tests/support/forwarding_line.h"

namespace minutary {

// Passes everything on to a ScriptedLine and counts the sends, to show how many writes a line costs.
// It also ends a wait loop that keeps waiting on a line that answers at once (a spin) with an error,
// where the ScriptedLine itself would go on answering kHangUp for ever.
class CountingLine final : public ForwardingLine {
 public:
  explicit CountingLine(ScriptedLine& inner) : ForwardingLine(inner) {}
  static constexpr int kMostWaits = 1000;
  int sends() const { return sends_; }

  void SendString(std::string_view bytes) override {
    ++sends_;
    ForwardingLine::SendString(bytes);
  }
  WaitResult WaitForInput(int extraFd, int timeoutMs) override {
    if (++waits_ > kMostWaits)
      throw std::logic_error("the code under test keeps waiting on a line that answers at once");
    return ForwardingLine::WaitForInput(extraFd, timeoutMs);
  }
  WaitResult WaitForExtraInput(int extraFd, int timeoutMs) override {
    if (++waits_ > kMostWaits)
      throw std::logic_error("the code under test keeps waiting on a line that answers at once");
    return ForwardingLine::WaitForExtraInput(extraFd, timeoutMs);
  }

 private:
  int sends_ = 0;
  int waits_ = 0;
};

class TerminalTest : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "06-15-2024";
  static constexpr double kTenInTheMorning = 36000;

  TerminalTest() {
    line.onWait = [this](int timeoutMs) {
      if (timeoutMs > 0) clock.Advance(timeoutMs / 1000.0);
    };
    // An hour left, so that nothing here runs into the time-up value by accident.
    t.visitEnd =
        VisitEnd{static_cast<float>(Date2Julian(kToday)), static_cast<float>(kTenInTheMorning + 3600)};
  }

  // Seconds on the monotonic clock since the test began.
  double Elapsed() const { return clock.MonotonicSeconds() - startMonotonic; }

  // The local window's row as text (trailing blanks removed).
  std::string Row(int row) const { return console.RowText(row); }

  ScriptedLine line;
  CountingLine counted{line};
  VirtualConsole console;
  FakeClock clock{kToday, kTenInTheMorning};
  double startMonotonic = clock.MonotonicSeconds();
  Terminal t{counted, console, clock};
};

}  // namespace minutary
