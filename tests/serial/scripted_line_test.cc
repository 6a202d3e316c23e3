// The test double that the door's own tests drive the caller's line with.
#include "common/serial/scripted_line.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/serial/carrier_lost_event.h"

namespace minutary {
namespace {

// Checks ScriptedLine, which plays the caller from memory: a test feeds input, drops the carrier
// or hooks the waits, then inspects the captured output and the recorded calls. Draining stops as
// soon as nothing is waiting, so a test can tell bytes that are ready now from chunks that a later
// WaitForInput releases. The line starts in use and with carrier, unless it is constructed with
// false.
std::string ReadAllWaiting(Line& line) {
  std::string got;
  while (line.CharWaiting()) got.push_back(static_cast<char>(line.ReadChar()));
  return got;
}

TEST(ScriptedLine, FedBytesWaitTogetherAndLaterChunksArriveOnePerWait) {
  ScriptedLine line;
  line.Feed("12\r");
  line.FeedLater("Y");
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after \xff.
  line.FeedLater(std::string("\xff\x00z", 3));
  EXPECT_EQ(ReadAllWaiting(line), "12\r") << "one burst, without the chunks still to come";
  // An empty line gives 0, the same value as a real zero byte, so CharWaiting is what tells the
  // two apart.
  EXPECT_EQ(line.ReadChar(), 0);

  EXPECT_EQ(line.WaitForInput(-1, 1000), WaitResult::kLineInput);
  EXPECT_EQ(ReadAllWaiting(line), "Y");
  EXPECT_EQ(line.WaitForInput(-1, 1000), WaitResult::kLineInput);
  EXPECT_EQ(ReadAllWaiting(line), std::string("\xff\x00z", 3));
  EXPECT_EQ(line.WaitForInput(-1, 1000), WaitResult::kTimeOut);
  EXPECT_EQ(line.waitTimeouts(), (std::vector<int>{1000, 1000, 1000}));
}

TEST(ScriptedLine, WaitHookMovesATestClockAndMayFeed) {
  double seconds = 3600;  // stands for a FakeClock that the hook advances
  ScriptedLine line;
  line.onWait = [&](int timeoutMs) {
    seconds += timeoutMs / 1000.0;
    // Three waits of 10 s take the clock from 3600 to 3630. The third feeds "k" from inside the
    // hook and that same wait returns it as input, which leaves two time-outs.
    if (seconds >= 3630) line.Feed("k");
  };
  int timeOuts = 0;
  while (line.WaitForInput(-1, 10000) == WaitResult::kTimeOut) ++timeOuts;
  EXPECT_EQ(timeOuts, 2);
  EXPECT_DOUBLE_EQ(seconds, 3630);
  EXPECT_EQ(line.ReadChar(), 'k');
}

TEST(ScriptedLine, OutputIsCapturedAndTakenInPieces) {
  ScriptedLine line;
  line.SendString("Hello\r\n");
  line.SendString(std::string("\x1b[2J\0", 5));
  EXPECT_EQ(line.TakeOutput(), std::string("Hello\r\n\x1b[2J\0", 12));
  line.SendString("more");
  EXPECT_EQ(line.TakeOutput(), "more");
  // TakeOutput hands over what came since the last take, 12 bytes and then 4; output() still holds
  // all 16.
  EXPECT_EQ(line.output(), std::string("Hello\r\n\x1b[2J\0more", 16));
}

TEST(ScriptedLine, DroppedCarrierFollowsTheCarrierMode) {
  for (int mode : {kCarrierModeSignal, kCarrierModeIgnore}) {
    SCOPED_TRACE("carrier mode " + std::to_string(mode));
    ScriptedLine line;
    line.SetCarrierMode(mode);
    line.Feed("x");
    line.SetCarrier(false);
    EXPECT_EQ(line.CarrierLost(), 1);
    if (mode == kCarrierModeSignal) {
      EXPECT_THROW(line.CharWaiting(), CarrierLostEvent);
      EXPECT_THROW(line.SendString("gone"), CarrierLostEvent);
    } else {
      // With the carrier ignored, the "x" fed before the drop still counts as waiting, and a send
      // returns normally although nothing is captured.
      EXPECT_EQ(line.CharWaiting(), 1);
      EXPECT_NO_THROW(line.SendString("gone"));
    }
    EXPECT_EQ(line.output(), "");
    EXPECT_EQ(line.WaitForInput(-1, -1), WaitResult::kHangUp);
  }
}

TEST(ScriptedLine, CarrierDropsPartWayThroughAListing) {
  ScriptedLine line;
  line.DropCarrierAfter(10);
  line.SendString("12345");
  // The first send used 5 of the 10 characters, so "6789A" still gets out before the throw and
  // "BCDEF" is lost.
  EXPECT_THROW(line.SendString("6789ABCDEF"), CarrierLostEvent);
  EXPECT_EQ(line.output(), "123456789A") << "the rest of the text is not sent";
  EXPECT_EQ(line.CarrierLost(), 1);
}

TEST(ScriptedLine, PortZeroAndTheRecordedCalls) {
  ScriptedLine line(false);
  line.Feed("typed");
  line.SendString("dropped");
  EXPECT_EQ(line.CharWaiting(), 0);
  EXPECT_EQ(line.ReadChar(), 0);
  line.SetCarrier(false);
  EXPECT_EQ(line.CarrierLost(), 0) << "a port not in use has no carrier to lose";
  EXPECT_EQ(line.WaitForInput(-1, 0), WaitResult::kTimeOut);

  line.SetCarrier(true);
  line.OpenPort(2, 3, 0, 0, 0, 1);
  EXPECT_TRUE(line.inUse());
  ASSERT_EQ(line.openCalls().size(), 1u);
  EXPECT_EQ(line.openCalls()[0].port, 2);
  EXPECT_EQ(line.openCalls()[0].interruptLine, 3);
  EXPECT_EQ(line.openCalls()[0].handshake, 1);
  line.FlushInput();
  EXPECT_EQ(line.flushCount(), 1);
  EXPECT_EQ(line.waiting(), "");
  line.DtrControl(0);
  // Raising DTR again does not bring the carrier back: CarrierLost is still 1 below.
  line.DtrControl(1);
  EXPECT_EQ(line.dtrCalls(), (std::vector<int>{0, 1}));
  EXPECT_EQ(line.CarrierLost(), 1) << "dropping DTR hangs up, as a modem does";
  line.ClosePort();
  EXPECT_EQ(line.closeCount(), 1);
  EXPECT_FALSE(line.inUse());
  EXPECT_EQ(line.output(), "");
}

TEST(ScriptedLine, EndlessWaitingFailsInsteadOfHanging) {
  ScriptedLine line;
  // Nothing is ever fed, so the exception from WaitForInput is the one way out of this loop.
  EXPECT_THROW(
      {
        for (;;) line.WaitForInput(-1, 1000);
      },
      std::logic_error);
}

}  // namespace
}  // namespace minutary
