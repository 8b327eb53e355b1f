// The descriptors 0, 1 and 2 as the program needs them: open, so that no
// file the program opens takes one of their numbers and receives screen
// text or library warnings meant for them.
#pragma once

// Opens /dev/null on each of the three that is closed; false when that
// cannot be done. To be called before anything opens a file.
bool makeStandardDescriptorsSafe();
