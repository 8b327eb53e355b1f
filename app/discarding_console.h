// A console with no screen and no keyboard, for the reports that
// `keihi print` makes without the screens: what the report would show on
// the screen goes nowhere, and no answer is ever read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

class DiscardingConsole : public Console {
 public:
  void clearScreen() override {}
  void setColor(int /*code*/) override {}
  void defineKey(int /*key*/, std::string_view /*text*/) override {}
  void showKeyLabels(bool /*on*/) override {}
  void writeText(std::string_view /*text*/) override {}
  void writeLine(std::string_view /*text*/) override {}
  void beep() override {}
  std::optional<std::string> readLine(std::string_view /*prompt*/) override { return std::nullopt; }
};
