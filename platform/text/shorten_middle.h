// Text made to fit a number of columns by leaving out its middle: the
// start and the end of a long path both tell the estimator which file.
#pragma once

#include <string>
#include <string_view>

// text when it fits columns (as sjisWidth counts them); else its first and
// last characters around "…", at most columns wide (the "…" alone, two
// columns, when columns leaves no room for more).
std::string shortenMiddle(std::string_view text, int columns);
