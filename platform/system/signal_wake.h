// A pipe that signal handlers write a byte into, so that a wait for a key can
// block in poll on the terminal and on this pipe alone: a signal that comes
// just before the wait still ends it, which poll's own EINTR cannot promise.
#pragma once

// The pipe's reading end, made (non-blocking, close-on-exec) at the first
// call; -1 when it cannot be made. Call it before a handler may need it.
int signalWakeDescriptor();

// Async-signal-safe: one byte into the pipe, errno kept. Nothing when the
// pipe was never made or is full (a wait is then due to wake anyway).
void wakeFromSignal();

// Reads away every byte the handlers wrote.
void drainSignalWakes();
