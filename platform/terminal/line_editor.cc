/*
 * Holds the typed line as one UTF-8 string per character, with point_ between 0 and their number.
 * Inserting and removing keep bytes_ equal to the summed sjisWidth of the characters, so the
 * length limit is checked without measuring the line again. Moving the point leaves both the text
 * and bytes_ alone.
 */
#include "platform/terminal/line_editor.h"

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

bool LineEditor::insert(char32_t cp) {
  // Surrogates and values past U+10FFFF have no valid UTF-8 form.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  const int width = sjisWidth(cp);
  if (bytes_ + width > kMaxLineWidth) return false;
  std::string utf8;
  appendUtf8(utf8, cp);
  characters_.insert(characters_.begin() + static_cast<std::ptrdiff_t>(point_), utf8);
  ++point_;
  bytes_ += width;
  return true;
}

bool LineEditor::backspace() {
  if (point_ == 0) return false;
  --point_;
  // After the step back, the character to remove is the one at the point, so the erasing and byte
  // count are shared.
  return deleteForward();
}

bool LineEditor::deleteForward() {
  if (point_ >= characters_.size()) return false;
  const auto at = characters_.begin() + static_cast<std::ptrdiff_t>(point_);
  bytes_ -= sjisWidth(*at);
  characters_.erase(at);
  return true;
}

bool LineEditor::left() {
  if (point_ == 0) return false;
  --point_;
  return true;
}

bool LineEditor::right() {
  if (point_ >= characters_.size()) return false;
  ++point_;
  return true;
}

bool LineEditor::home() {
  if (point_ == 0) return false;
  point_ = 0;
  return true;
}

bool LineEditor::end() {
  if (point_ == characters_.size()) return false;
  point_ = characters_.size();
  return true;
}

bool LineEditor::killToStart() {
  if (point_ == 0) return false;
  // The widths are taken off before the erase, while the characters can still be measured.
  for (std::size_t i = 0; i < point_; ++i) bytes_ -= sjisWidth(characters_[i]);
  characters_.erase(characters_.begin(), characters_.begin() + static_cast<std::ptrdiff_t>(point_));
  point_ = 0;
  return true;
}

std::string LineEditor::text() const {
  std::string text;
  for (const std::string& character : characters_) text += character;
  return text;
}
