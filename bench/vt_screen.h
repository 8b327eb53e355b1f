// A small model of the terminal on the far side of the pseudo-terminal: the
// characters of an 80x25 screen as an xterm would show them, fed with the
// bytes the program writes. It knows what ncurses sends for xterm-256color
// and tmux-256color (cursor moves, erases, scrolling regions, inserts and
// deletes, repeats) and ignores attributes, so the benchmarks can tell when
// a screen is complete however ncurses chose to bring it up to date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class VtScreen {
 public:
  VtScreen(int rows, int columns);

  // Takes the next bytes of output; a sequence may be split across calls.
  void feed(std::string_view bytes);

  // Row 1 to rows, as shown: blank cells as spaces, trailing blanks dropped.
  std::string row(int row) const;
  bool rowContains(int row, std::string_view text) const;

 private:
  void print(char32_t cp);
  void control(char c);
  void escape(char final);
  void csi(char final);
  int param(std::size_t i, int fallback) const;
  void scrollUp(int top, int bottom, int count);
  void scrollDown(int top, int bottom, int count);
  void eraseCells(int row, int from, int to);

  enum class State { Ground, Escape, EscapeCharset, Osc, Csi };

  int rows_;
  int columns_;
  std::vector<std::vector<std::string>> cells_;  // "" on the right half of a wide character
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  int top_ = 0;
  int bottom_;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  char32_t last_ = U' ';  // for REP
  State state_ = State::Ground;
  std::string csiBytes_;
  std::string utf8_;  // an incomplete UTF-8 character
  std::size_t utf8Need_ = 0;
};
