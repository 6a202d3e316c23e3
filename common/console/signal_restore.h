#pragma once
// Gives the terminal back if a signal ends the program while the local console has it: the mode the
// terminal was found in and the sequence that leaves curses' screen, written from the signal handler
// before the signal takes its default course. Only signals nobody else handles are watched.
#include <termios.h>

#include <string>

namespace minutary {

// Starts watching for terminal `fd`, found in mode `found`; `leave` is written to it on a signal.
void ArmSignalRestore(int fd, const termios& found, const std::string& leave);
// The sequence written on a signal, once curses knows the terminal. Arming before curses starts keeps
// curses' own handlers (which end the program with exit() from inside a signal handler) out.
void SetSignalRestoreLeave(const std::string& leave);
// While suspended (another program has the terminal) a signal leaves the terminal alone.
void SetSignalRestoreSuspended(bool suspended);
// Stops watching and puts the signals' dispositions back.
void DisarmSignalRestore();

// The current curses terminal's sequence that leaves its screen: cursor shown, colours reset, keypad
// and alternate screen left.
std::string CursesLeaveSequence();

}  // namespace minutary
