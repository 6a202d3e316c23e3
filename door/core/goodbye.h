#pragma once
// The goodbye confirmation behind every menu's G key: the caller logs off the BBS from inside the door.
#include "door/core/visit.h"

namespace minutary {

// How long the door waits for the modem to hang up once DTR is dropped.
inline constexpr double kHangUpWaitSeconds = 5;

// Asks "Are You Sure You Want to LOG OFF (Y/n)?". N returns to the calling menu. Y or Enter sets the
// log-off flag and drop line 16 to "Y" (the host logs the caller off), thanks the caller and then:
// a local visit leaves through ReturnToBbs; a remote one logs the goodbye, drops DTR and waits at most
// kHangUpWaitSeconds for the carrier to go. Once it has gone (or no port is in use) the visit leaves by
// the line event's exit path (LineEvent kLogOff is thrown); if the carrier stays, it returns to the
// calling menu with the log-off flag left set, so that the next line event ends the visit.
void Goodbye(Visit& visit);

}  // namespace minutary
