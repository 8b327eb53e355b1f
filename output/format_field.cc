#include <string>

#include "output/formats.h"

// Placeholders until the field formats land.
std::string formatAmount(double value) { return "  " + std::to_string(value); }
std::string formatTargetAmount(double value) { return "  対象額 = " + std::to_string(value); }
std::string formatPercent2(double value) { return " " + std::to_string(value); }
std::string formatPercent3(double value) { return std::to_string(value); }
std::string formatPlainNumber(float value) { return " " + std::to_string(value) + " "; }
