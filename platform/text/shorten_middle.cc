/*
 * Measures the text by code point in Shift-JIS columns, then grows a head and a tail towards each
 * other until the room beside the ellipsis is used, so no character is cut apart.
 */
#include "platform/text/shorten_middle.h"

#include <vector>

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string shortenMiddle(std::string_view text, int columns) {
  if (sjisWidth(text) <= columns) return std::string(text);
  // Each character with the offset where it starts.
  std::vector<std::size_t> starts;
  std::vector<int> widths;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    starts.push_back(start);
    widths.push_back(cp == kInvalidCodePoint ? 1 : sjisWidth(cp));
  }
  int room = columns - sjisWidth(kEllipsis);
  if (room < 0) room = 0;
  // An odd column goes to the head: 9 columns leave 7 beside the ellipsis, 4 of them for the head.
  const int headRoom = (room + 1) / 2;
  std::size_t head = 0;
  int used = 0;
  while (head < starts.size() && used + widths[head] <= headRoom) used += widths[head++];
  // The tail is held to the whole room, so it also gets a column the head could not fill with a
  // wide character.
  std::size_t tail = starts.size();
  while (tail > head && used + widths[tail - 1] <= room) used += widths[--tail];
  std::string out(text.substr(0, head < starts.size() ? starts[head] : text.size()));
  out += kEllipsis;
  if (tail < starts.size()) out += text.substr(starts[tail]);
  return out;
}
