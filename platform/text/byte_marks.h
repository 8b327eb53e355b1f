// Which of 64 bytes are any of four given bytes, as one bit each: the way to
// find the few bytes that matter in a long text without a branch a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The same as marksOf64 a byte at a time: where there is no SSE2.
template <char a, char b, char c, char d>
inline std::uint64_t marksOf64Bytewise(const char* at) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) {
    const char x = at[i];
    if (x == a || x == b || x == c || x == d) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// Bit i set when at[i] is a, b, c or d; at holds 64 readable bytes.
template <char a, char b, char c, char d>
inline std::uint64_t marksOf64(const char* at) {
#if defined(__SSE2__)
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const __m128i wantC = _mm_set1_epi8(c);
  const __m128i wantD = _mm_set1_epi8(d);
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, wantC), _mm_cmpeq_epi8(v, wantD)));
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * i);
  }
  return bits;
#else
  return marksOf64Bytewise<a, b, c, d>(at);
#endif
}

// The same over the size bytes at `at` (fewer than 64 at a text's end): the
// bytes past them count as none of the four.
template <char a, char b, char c, char d>
inline std::uint64_t marksOf(const char* at, std::size_t size) {
  if (size >= 64) return marksOf64<a, b, c, d>(at);
  char tail[64] = {};
  std::memcpy(tail, at, size);
  std::uint64_t bits = marksOf64<a, b, c, d>(tail);
  // A zero byte may be one of the four; the copy's padding is not.
  return size == 0 ? 0 : bits & (~std::uint64_t{0} >> (64 - size));
}
