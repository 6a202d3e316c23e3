#pragma once
// Keeps a hang-up from killing the program before it has saved: SIGPIPE and SIGHUP are ignored, and
// the line sees the hang-up through its descriptor instead; SIGXFSZ too, so a write past the file size
// limit fails as a full disk. The programs' main calls this first.
// Ignored signals stay ignored in programs started afterwards; a caller that starts a shell for the
// sysop may want to set them back to their defaults in the child.
namespace minutary {

void IgnoreHangupSignals();

}  // namespace minutary
