// Where the estimate of `keihi FILE` lives, and the names of the files
// keihi keeps beside it.
#pragma once

#include <string>

// Where the chain of symbolic links at path ends (path itself when it is
// none; the end need not exist yet). A link in a sticky folder that every
// user may write (/tmp) is followed only when it belongs to this user or
// to the folder's owner, as the kernel's protected_symlinks rule has it:
// anyone may plant a link there, to make keihi write where they choose.
// false with the reason.
bool resolveEstimatePath(const std::string& path, std::string* target, std::string* error);

// What the temporaries of the saves and backups of target are called
// beside it: this stem, the process id, '-' and a number.
std::string temporaryStemOf(const std::string& target);

// The lock file of target, beside it.
std::string lockPathOf(const std::string& target);

// Removes the temporaries of target that a keihi ended mid-save (killed,
// or the machine stopped) left behind. Only for the holder of target's
// lock: no other keihi is saving target then.
void removeLeftTemporaries(const std::string& target);
