/*
 * Turns the dialogue's two answers into the paper and margin of a report.
 */
#include "app/print_options.h"

#include <cmath>

#include "output/report_page.h"

namespace {

constexpr float kA4Landscape = 2;

// The dialogue lets only 1 to 5 through; anything else is held to that range.
int marginLines(float topMargin) {
  const double x = topMargin;
  // Written as a negation so that NaN gives 0 too.
  if (!(x >= 1)) return 0;
  if (x >= 5) return kMaxReportMarginLines;
  const double below = std::floor(x);
  const double fraction = x - below;
  double m = below;
  // A half goes up only from an odd number: 2.5 gives 1 line, 3.5 gives 3.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2) != 0)) m += 1;
  return static_cast<int>(m) - 1;
}

}  // namespace

ReportLayout reportLayout(const PrintOptions& options) {
  return {
      .paper = options.paperLayout == kA4Landscape ? PaperSize::A4Landscape : PaperSize::B4Portrait,
      .marginLines = marginLines(options.topMargin)};
}
