// Decimal digits read eight at a time: the numbers of a CSV row are a few
// digits each, of varying length, and a loop over their digits cost a
// mispredicted branch at each number's end besides a step per digit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace digit_words_detail {

static_assert(std::endian::native == std::endian::little,
              "the words below hold the first byte lowest");

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030;  // '0' in every byte

inline std::uint64_t load(const char* at, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, size);
  return word;
}

}  // namespace digit_words_detail

// The size (1 to 8) bytes at `at` as the last bytes of a word, the bytes
// before them '0': "42" gives "00000042". The loads stay within the bytes
// and take no branch on size but whether it is below 4.
inline std::uint64_t rightAlignedDigits(const char* at, std::size_t size) {
  using digit_words_detail::load;
  const unsigned shift = 8 * static_cast<unsigned>(8 - size);  // 0 to 56
  // The '0' bytes below the first byte of the text.
  const std::uint64_t zeros = digit_words_detail::kAsciiZeros & ~(~std::uint64_t{0} << shift);
  if (size >= 4) {
    // Two loads of four that overlap for fewer than eight; the bytes met
    // twice are the same bytes.
    return zeros | load(at + size - 4, 4) << 32 | load(at, 4) << shift;
  }
  // The first, middle and last byte (one, two or three of them).
  return zeros | load(at, 1) << shift | load(at + size / 2, 1) << (shift + 8 * (size / 2)) |
         load(at + size - 1, 1) << 56;
}

// Nonzero when some byte of word is no ASCII digit: the high half of every
// digit is 3, and a 6 added to its low half carries nothing into it (0x30
// to 0x39 and nothing else).
constexpr std::uint64_t notDigits(std::uint64_t word) {
  constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0;
  return ((word & kHighHalves) ^ digit_words_detail::kAsciiZeros) |
         (((word + 0x0606060606060606) & kHighHalves) ^ digit_words_detail::kAsciiZeros);
}

// The number that eight ASCII digits write, the first digit in the lowest
// byte: pairs, then fours, then all eight, every lane at once.
constexpr std::uint64_t eightDigitsValue(std::uint64_t word) {
  std::uint64_t value = word - digit_words_detail::kAsciiZeros;
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
  return (value * 10000 + (value >> 32)) & 0xFFFFFFFF;
}

// The size (1 to 8) bytes that end at `end` as the last bytes of a word, the
// bytes before them '0', as rightAlignedDigits gives them; the 8 bytes before
// `end` must be readable. One load and a mask: no branch on size.
inline std::uint64_t digitsEndingAt(const char* end, std::size_t size) {
  const std::uint64_t text = ~std::uint64_t{0} << (8 * (8 - size));
  return (digit_words_detail::load(end - 8, 8) & text) | (digit_words_detail::kAsciiZeros & ~text);
}

// The number that the size (1 to 16) bytes at `at` write when they are all
// ASCII digits; false, and *value undefined, when one is not.
inline bool readDigits(const char* at, std::size_t size, std::uint64_t* value) {
  if (size <= 8) {
    const std::uint64_t word = rightAlignedDigits(at, size);
    *value = eightDigitsValue(word);
    return notDigits(word) == 0;
  }
  const std::uint64_t high = rightAlignedDigits(at, size - 8);
  const std::uint64_t low = digit_words_detail::load(at + size - 8, 8);
  *value = eightDigitsValue(high) * 100000000 + eightDigitsValue(low);
  return (notDigits(high) | notDigits(low)) == 0;
}

// readDigits of the size (1 to 16) bytes that end at `end`, where the 16
// bytes before `end` may all be read (the text lies inside a larger buffer,
// as a cell in the block read): whole words loaded and the bytes before the
// text taken as '0', with no branch on the size but whether it is above 8.
inline bool readDigitsEndingAt(const char* end, std::size_t size, std::uint64_t* value) {
  if (size <= 8) {
    const std::uint64_t word = digitsEndingAt(end, size);
    *value = eightDigitsValue(word);
    return notDigits(word) == 0;
  }
  const std::uint64_t high = digitsEndingAt(end - 8, size - 8);
  const std::uint64_t low = digit_words_detail::load(end - 8, 8);
  *value = eightDigitsValue(high) * 100000000 + eightDigitsValue(low);
  return (notDigits(high) | notDigits(low)) == 0;
}
