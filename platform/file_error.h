// Why a file could not be made or written, in the screen's own words.
#pragma once

#include <string>

// The common causes (permission, full disk, read-only, missing folder, too
// large) short enough to keep a status line on one row; the system's words
// for the rest.
std::string fileErrorReason(int errorNumber);
