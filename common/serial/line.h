#pragma once
// The caller's line: the operations of the serial communications kit that both programs call, plus a
// wait that blocks until there is something to do. Backends: a serial device, the program's own
// standard input and output, and ScriptedLine for tests; MakeLine chooses one.
#include <cstdint>
#include <functional>
#include <string_view>

namespace minutary {

// What ended a WaitForInput or a WaitForExtraInput. When several things are ready at once the first
// of these wins, in this order: kHangUp, kLineInput, kExtraInput; callers should look at both sides
// after any wake.
enum class WaitResult {
  kHangUp,      // the carrier is lost; returned at once on every later wait as well
  kLineInput,   // at least one received byte waits (CharWaiting will be 1)
  kExtraInput,  // the extra descriptor is readable, at its end, or not a valid descriptor
  kTimeOut,     // the time-out passed with nothing ready
};

// Carrier modes for SetCarrierMode.
inline constexpr int kCarrierModeIgnore = 0;  // carrier loss is reported only by CarrierLost
inline constexpr int kCarrierModeSignal = 2;  // carrier loss throws CarrierLostEvent (the state at start)

class Line {
 public:
  virtual ~Line() = default;

  // Takes the port into use. Port 0 marks it as not in use: sends are dropped, nothing is received and
  // the carrier is never lost. The interrupt line and the two format numbers are accepted for the
  // kit's sake; speed 0 leaves the line's speed as the host set it. Handshake: 0 none, 1 XON/XOFF,
  // 2 RTS/CTS, any other value both (where the backend has flow control at all).
  // A line that cannot be opened throws Failure naming the device; so does a negative port.
  virtual void OpenPort(int port, int interruptLine, int format1, int format2, int32_t speed,
                        int handshake) = 0;
  // Gives the port back, restoring the settings found at OpenPort; the port is then not in use.
  virtual void ClosePort() = 0;
  // Discards every received byte, both those kept by the line and those still queued by the system.
  virtual void FlushInput() = 0;
  // 1 when at least one received byte waits, else 0; never blocks. In carrier mode 2 a lost carrier
  // throws CarrierLostEvent instead.
  virtual int CharWaiting() = 0;
  // The next received byte (0 to 255), or 0 when none waits; never blocks.
  virtual int ReadChar() = 0;
  // Sends the bytes unchanged, waiting while the line cannot take more. Dropped when the port is not
  // in use. On carrier loss the rest is not sent; in carrier mode 2 that throws CarrierLostEvent.
  virtual void SendString(std::string_view bytes) = 0;
  // 1 when the port is in use and the carrier is lost (the far end hung up), else 0.
  virtual int CarrierLost() = 0;
  // kCarrierModeSignal (2) or kCarrierModeIgnore (0); any other non-zero value counts as 2.
  virtual void SetCarrierMode(int mode) = 0;
  // 0 drops DTR so that the connection ends; non-zero raises it again where the line can.
  virtual void DtrControl(int flag) = 0;

  // Blocks until received input waits, `extraFd` (the local keyboard; -1 for none) is readable, the
  // carrier is lost, or `timeoutMs` milliseconds pass (-1: no time-out; 0: just look). Never throws
  // CarrierLostEvent: a lost carrier is the kHangUp result, which comes back at once every time.
  // With the port not in use, no extra descriptor and no time-out, it blocks for ever.
  virtual WaitResult WaitForInput(int extraFd, int timeoutMs) = 0;
  // Blocks as WaitForInput does, except that received input does not end the wait: until `extraFd`
  // is readable, the carrier is lost or the time-out passes. For waiting on the local keyboard
  // alone while the caller's bytes stay queued unread (they would end every WaitForInput at once).
  // Never kLineInput; kHangUp as for WaitForInput.
  virtual WaitResult WaitForExtraInput(int extraFd, int timeoutMs) = 0;

  // True when the line stands for one device or stream whatever port number OpenPort gets (a line
  // named on the command line): a remote visit opens it even when the drop file names no port.
  virtual bool NamesItsOwnDevice() const { return false; }

  // True when the door's code page 437 goes out as UTF-8 (the caller's terminal takes UTF-8).
  virtual bool SendsUtf8() const { return false; }

  // The descriptor the caller's bytes arrive on while the port is in use, for a poll() that watches
  // only for the line's hang-up while another program reads the line; -1 when there is none.
  virtual int HangUpWatchDescriptor() const { return -1; }

  // Makes `fd` (a StopSignals descriptor) a hang-up: once it is readable the carrier counts as lost,
  // every wait returns kHangUp at once (port in use or not) and sends are not sent. -1: none.
  virtual void WatchStopDescriptor(int /*fd*/) {}
  // Bounds how long one SendString waits for a caller who takes nothing more (stopped reading, a
  // stalled link): `secondsAllowed` is asked when a send first has to wait; once that much has
  // passed without room, the carrier counts as lost. Empty: the line's own limit of 180 seconds.
  virtual void SetSendWaitLimit(std::function<double()> /*secondsAllowed*/) {}
};

}  // namespace minutary
