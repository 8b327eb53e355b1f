// The line being typed at a prompt: its characters, the insertion point and
// the rules of what may be typed. It edits by whole characters, so removing
// a kanji removes all of its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_input.h"

class LineEditor {
 public:
  // Inserts the character at the insertion point; false, and nothing changes,
  // when it is a control character, one code page 932 cannot encode, or one
  // that would take the line past kMaxLineWidth Shift-JIS bytes.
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

// Whether one character may be typed at all: not a control character, and
// encodable in code page 932.
bool isTypable(char32_t cp);
