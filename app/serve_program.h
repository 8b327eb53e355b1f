// keihi serve as keihi runs it: the program keihi-serve beside keihi (or in
// its installed folder), found from keihi's own place, never from PATH.
#pragma once

// Replaces this process with keihi-serve on the same arguments; returns
// only when it cannot (1, having said why on standard error).
int runServeProgram(char* argv[]);
