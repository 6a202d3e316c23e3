#pragma once
// Terminal settings for the caller's line: raw 8-bit bytes both ways, and the handshake kinds of the
// serial kit. Pure functions over termios so that they can be checked without a device.
#include <termios.h>

namespace minutary {

// Handshake kinds passed to OpenPort.
inline constexpr int kHandshakeNone = 0;
inline constexpr int kHandshakeXonXoff = 1;
inline constexpr int kHandshakeRtsCts = 2;

// `host` turned raw: no echo, no line editing, no signals, no CR/LF translation either way, no
// software flow control, 8 bits without parity, reads return as soon as one byte is there. The speed,
// CLOCAL and the hardware handshake are kept as the host set them.
termios RawLineSettings(const termios& host);

// RawLineSettings plus the handshake: none, XON/XOFF (IXON|IXOFF), RTS/CTS (CRTSCTS), or any other
// value both; HUPCL is cleared, so that closing the device leaves DTR up.
termios SerialLineSettings(const termios& host, int handshake);

}  // namespace minutary
