// Short texts scanned eight bytes at a time. The fields of a CSV row are a
// few bytes long, and a loop over their bytes cost more than the rest of
// their handling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
inline constexpr std::uint64_t kEveryByteHigh = 0x8080808080808080;

// Nonzero when some byte of word is byte.
constexpr std::uint64_t matchByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kEveryByteOne * byte);
  return (x - kEveryByteOne) & ~x & kEveryByteHigh;
}

// The size (at most 8) bytes at `at` as one word, the first in its lowest byte.
inline std::uint64_t loadWord(const char* at, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, size);
  return word;
}

// Calls take(word) with words that hold every byte of text and no byte from
// elsewhere, in loads that may overlap: a byte can be met twice, so take
// may only ask whether a byte is there. Nothing for empty text.
template <typename Take>
void forEachWord(std::string_view text, Take&& take) {
  const char* at = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    for (std::size_t pos = 0; pos + 8 < size; pos += 8) take(loadWord(at + pos, 8));
    take(loadWord(at + size - 8, 8));
  } else if (size >= 4) {
    take(loadWord(at, 4) | loadWord(at + size - 4, 4) << 32);
  } else if (size > 0) {
    // The first, middle and last byte, the first again in the other five.
    const std::uint64_t first = loadWord(at, 1);
    take(first * 0x0101010101000001 | loadWord(at + size / 2, 1) << 8 |
         loadWord(at + size - 1, 1) << 16);
  }
}

// forEachWord that also copies text to `to` (room for text.size() bytes)
// with the same loads, each stored where it came from: no byte is stored
// beyond the text's size, and the copy costs no pass of its own.
template <typename Take>
void copyEachWord(char* to, std::string_view text, Take&& take) {
  const char* at = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    for (std::size_t pos = 0; pos + 8 < size; pos += 8) {
      const std::uint64_t word = loadWord(at + pos, 8);
      std::memcpy(to + pos, &word, 8);
      take(word);
    }
    const std::uint64_t last = loadWord(at + size - 8, 8);
    std::memcpy(to + size - 8, &last, 8);
    take(last);
  } else if (size >= 4) {
    const std::uint64_t first = loadWord(at, 4);
    const std::uint64_t last = loadWord(at + size - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + size - 4, &last, 4);
    take(first | last << 32);
  } else if (size > 0) {
    const std::uint64_t first = loadWord(at, 1);
    const std::uint64_t middle = loadWord(at + size / 2, 1);
    const std::uint64_t last = loadWord(at + size - 1, 1);
    to[0] = at[0];
    to[size / 2] = at[size / 2];
    to[size - 1] = at[size - 1];
    take(first * 0x0101010101000001 | middle << 8 | last << 16);
  }
}
