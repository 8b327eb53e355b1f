#include "output/result_screen.h"

// Placeholder until the result screen lands.
void showResultScreen(const Estimate& /*estimate*/, Console& console) {
  console.setColor(6);
  console.clearScreen();
  console.writeLine("");
  console.setColor(7);
}
