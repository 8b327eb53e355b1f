#pragma once

// The answers of the print dialogue, asked anew before every printing.
struct PrintOptions {
  float paperLayout = 0;  // 2 = A4 landscape; any other value B4 portrait
  float topMargin = 0;    // 1 to 5, rounded half to even when printed
};
