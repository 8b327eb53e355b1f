/*
 * Lays out the function-key labels and clips key texts, both through fitColumns, which measures in
 * Shift-JIS columns while copying whole UTF-8 characters.
 */
#include "platform/terminal/key_labels.h"

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

// The first characters of text that fit in the columns, controls left out
// (the carriage return that ends every key text shows as nothing).
std::string fitColumns(std::string_view text, int columns, bool dropControls) {
  std::string out;
  int used = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == kInvalidCodePoint) break;
    if (dropControls && isControlCharacter(cp)) continue;
    const int width = sjisWidth(cp);
    // Stopping here, not skipping, keeps a narrower later character from closing up to the text
    // before it.
    if (used + width > columns) break;
    out.append(text.substr(start, pos - start));
    used += width;
  }
  return out;
}

}  // namespace

std::array<LabelField, kFunctionKeys> layoutKeyLabels(
    const std::array<std::string, kFunctionKeys>& keyTexts) {
  std::array<LabelField, kFunctionKeys> fields;
  for (int k = 0; k < kFunctionKeys; ++k) {
    const int group = k / 5;
    // Key 8 has k = 7, so group 1 and 2 + 42 + 2 * 7 = column 58.
    fields[k].column = 2 + group * 42 + (k % 5) * (kLabelFieldWidth + 1);
    std::string& text = fields[k].text;
    text = ' ';
    text += fitColumns(keyTexts[k], kLabelFieldWidth - 1, true);
    // The blank and at most five columns of text never pass six, so the count cannot go negative.
    text.append(static_cast<std::size_t>(kLabelFieldWidth - sjisWidth(text)), ' ');
  }
  return fields;
}

std::string clipKeyText(std::string_view text) { return fitColumns(text, kMaxKeyTextBytes, false); }
