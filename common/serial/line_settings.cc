/*
 * Works out termios values from a copy of the host's settings and touches no descriptor. The
 * serial variant builds on the raw one, which has cleared software flow control, so the handshake
 * alone decides whether it comes back.
 */
#include "common/serial/line_settings.h"

namespace minutary {

termios RawLineSettings(const termios& host) {
  termios raw = host;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK | IUCLC | IMAXBEL);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8 | CREAD;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

termios SerialLineSettings(const termios& host, int handshake) {
  termios settings = RawLineSettings(host);
  // Closing the device must not hang the caller up: only the goodbye drops DTR, on purpose.
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
  // A value such as 3 matches none of the named kinds, so this test and the next both come out
  // true; 1 gives software only, 0 neither.
  const bool software =
      handshake == kHandshakeXonXoff || (handshake != kHandshakeNone && handshake != kHandshakeRtsCts);
  const bool hardware =
      handshake == kHandshakeRtsCts || (handshake != kHandshakeNone && handshake != kHandshakeXonXoff);
  if (software) settings.c_iflag |= IXON | IXOFF;
  if (hardware) settings.c_cflag |= CRTSCTS;
  return settings;
}

}  // namespace minutary
