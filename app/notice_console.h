// A console that can hold one notice for the estimator until the next
// question: the screen drawn meanwhile clears and fills the rows, and the
// notice then stands on the row above the prompt, where it is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/console.h"

class NoticeConsole : public Console {
 public:
  // The console must outlive this one.
  explicit NoticeConsole(Console& console) : console_(console) {}

  // Shown before the next prompt, in the notices' colour.
  void postNotice(std::string line) { notice_ = std::move(line); }
  // Writes a notice still held, at once (when no question follows).
  void writePendingNotice();

  void clearScreen() override { console_.clearScreen(); }
  void setColor(int code) override {
    colour_ = code;
    console_.setColor(code);
  }
  void defineKey(int key, std::string_view text) override { console_.defineKey(key, text); }
  void showKeyLabels(bool on) override { console_.showKeyLabels(on); }
  void writeText(std::string_view text) override { console_.writeText(text); }
  void writeLine(std::string_view text) override { console_.writeLine(text); }
  void beep() override { console_.beep(); }
  std::optional<std::string> readLine(std::string_view prompt) override {
    writePendingNotice();
    return console_.readLine(prompt);
  }

 private:
  Console& console_;
  std::optional<std::string> notice_;
  int colour_ = 3;  // the colour set last, given back after a notice
};
