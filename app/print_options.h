#pragma once

#include "output/report.h"

// The answers of the print dialogue, asked anew before every printing.
struct PrintOptions {
  float paperLayout = 0;  // 2 = A4 landscape; any other value B4 portrait
  float topMargin = 0;    // 1 to 5, rounded half to even when printed
};

// The report's layout from the answers: A4 landscape for paperLayout 2, B4
// portrait for every other value; the margin rounded to the nearest whole
// number, a half going to the even one, less one empty line, held to 0 to 4.
ReportLayout reportLayout(const PrintOptions& options);
