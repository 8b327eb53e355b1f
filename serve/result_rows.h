// The result screen as the page shows it: the rows the screens draw for a
// calculated estimate, drawn by the result screen itself into a grid of
// cells, so the page shows the screen's own formats and 限度額 marks.
#pragma once

#include <string>
#include <vector>

#include "calc/estimate.h"

// The 23 rows of the result screen for a calculated estimate, UTF-8,
// trailing blanks dropped.
std::vector<std::string> resultScreenRows(const Estimate& estimate);
