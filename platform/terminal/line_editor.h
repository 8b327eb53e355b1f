// The line being typed at a prompt: its characters and the insertion point.
// It edits by whole characters, so removing a kanji removes all of its
// bytes. It holds whatever is typed or pasted, control characters and
// characters code page 932 lacks too, so that nothing of a pasted line is
// lost unseen: the line rules refuse such a line whole at Enter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/line_input.h"

class LineEditor {
 public:
  // Inserts the character at the insertion point; false, and nothing changes,
  // when it is no Unicode character or would take the line past
  // kMaxLineWidth Shift-JIS bytes (a full line buffer).
  bool insert(char32_t cp);
  // Each returns false when there was nothing to do.
  bool backspace();
  bool deleteForward();
  bool left();
  bool right();
  bool home();
  bool end();
  // Removes everything before the insertion point.
  bool killToStart();

  std::string text() const;
  const std::vector<std::string>& characters() const { return characters_; }
  // The insertion point, counted in characters.
  std::size_t point() const { return point_; }
  bool empty() const { return characters_.empty(); }
  int bytes() const { return bytes_; }

 private:
  std::vector<std::string> characters_;
  std::size_t point_ = 0;
  int bytes_ = 0;
};
