// The signals of a fault in the program itself end it as they would, but
// only after the terminal is given back: its modes as the shell left them,
// the attributes, keypad and cursor reset, and the cursor below the console,
// so that a crash never leaves the estimator a raw, silent terminal.
//
// Unlike the ending signals (ending_signals.h), nothing is put right beyond
// that: the program's state is not to be trusted, and ncurses cannot be
// called from a handler. The handler only restores saved modes and writes
// bytes prepared ahead, both async-signal-safe, then gives the signal its
// earlier action back (the default, or a sanitizer's report) and lets it
// take its course, so the core and the exit status are the fault's own.
#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <string_view>

inline constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The most bytes a fault writes to give the terminal back.
inline constexpr std::size_t kMaxFaultRestoreBytes = 256;

// Until releaseFaultSignals, a fault signal first sets the terminal on
// terminal back to modes and writes bytes (at most kMaxFaultRestoreBytes)
// to output.
void catchFaultSignals(int terminal, const termios& modes, std::string_view bytes, int output);

// Gives the fault signals their earlier actions back. Safe to call when
// nothing is caught.
void releaseFaultSignals();
