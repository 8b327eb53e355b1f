#include "output/report.h"

// Placeholder until the report lands.
void printReport(const Estimate& /*estimate*/, const PrintOptions& /*options*/, Console& console,
                 Printer& printer) {
  console.clearScreen();
  printer.setLineWidth(100);
  printer.printLine("\x0C");
  console.setColor(3);
}
