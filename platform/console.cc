/*
 * Builds number output and prompted input on writeText and readLine.
 */
#include "platform/console.h"

#include <string>

#include "output/formats.h"

void Console::writeNumber(float x) { writeText(formatPlainNumber(x)); }

// Placeholders until the line rules land.
std::optional<std::string> Console::readText(std::string_view prompt) { return readLine(prompt); }

std::optional<double> Console::readNumber(std::string_view prompt, NumberWidth /*width*/) {
  const auto line = readLine(prompt);
  if (!line) return std::nullopt;
  // strtod gives 0 when no number starts the line, as with an empty one.
  return std::strtod(line->c_str(), nullptr);
}
