// Whether a file is a whole shared object of this machine's kind before the
// loader maps it: the loader maps each segment at the length its header
// claims, and touching a page past the end of a cut-short file kills the
// process with SIGBUS, where a refusal would do.
#pragma once

// Reads the ELF header and program headers of the open file: a shared
// object of the program's own class and byte order whose headers,
// loaded segments and section headers all lie within the file's size.
bool isWholeSharedObject(int fd);
