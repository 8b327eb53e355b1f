#include "estimate_file/csv_cutter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/system/failure_reason.h"

namespace {

// How far before the end of what has been read a cut is looked for byte by
// byte; the bytes before that are only counted.
constexpr std::size_t kSeamWindow = 4096;
constexpr std::size_t kNone = std::string::npos;

// What a stretch of the input holds: its quotes, its line breaks (CR LF, CR
// and LF one each) and where its first byte beyond ASCII is.
struct StretchCount {
  std::size_t quotes = 0;
  long lineBreaks = 0;
  std::size_t firstHigh = kNone;
};

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// text[from, to) byte by byte; text[to] is readable (whether a CR there is
// followed by LF).
void countByBytes(const char* text, std::size_t from, std::size_t to, StretchCount* count) {
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (c == '"') {
      ++count->quotes;
    } else if (c == '\n' || (c == '\r' && text[i + 1] != '\n')) {
      ++count->lineBreaks;
    } else if (isHigh(c) && count->firstHigh == kNone) {
      count->firstHigh = i;
    }
  }
}

// The same, sixteen bytes at a step: each byte's matches summed in byte
// lanes, which are added up before they could overflow.
void countStretch(const char* text, std::size_t from, std::size_t to, StretchCount* count) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  const auto sum = [&](__m128i lanes) {
    const __m128i halves = _mm_sad_epu8(lanes, zero);
    return static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
  };
  while (to - i >= 16) {
    const std::size_t steps = std::min<std::size_t>((to - i) / 16, 255);
    const std::size_t stretchStart = i;
    __m128i quotes = zero;
    __m128i breaks = zero;
    __m128i high = zero;
    for (std::size_t step = 0; step < steps; ++step, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
      quotes = _mm_sub_epi8(quotes, _mm_cmpeq_epi8(bytes, quote));
      // A CR counts unless an LF follows it, which counts instead.
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(bytes, cr));
      breaks = _mm_sub_epi8(breaks, _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), loneCr));
      high = _mm_or_si128(high, bytes);
    }
    count->quotes += sum(quotes);
    count->lineBreaks += static_cast<long>(sum(breaks));
    if (count->firstHigh == kNone && _mm_movemask_epi8(high) != 0) {
      std::size_t at = stretchStart;
      while (!isHigh(text[at])) ++at;
      count->firstHigh = at;
    }
  }
#endif
  countByBytes(text, i, to, count);
}

}  // namespace

CsvCut CsvCutter::next(std::size_t size, CsvPiece* piece, Refusal* error) {
  if (done_) {
    if (readError_ == 0) return CsvCut::End;
    // The file failed, not a line of it: the reason alone.
    *error = {0, "", readFailureReason(readError_)};
    return CsvCut::Failed;
  }
  std::string& bytes = piece->bytes;
  bytes.assign(carry_);
  carry_.clear();
  const std::uint64_t start = carryStart_;
  piece->firstLine = lines_;
  piece->index = pieces_;
  // Enough beyond size that the cut, in the last few kilobytes, comes after it.
  fill(bytes, start, size + kSeamWindow);
  std::size_t rowFrom = 0;  // where the row a cut may end starts
  if (start == 0 && std::string_view(bytes).starts_with(kCsvByteOrderMark)) {
    encoding_ = TextEncoding::Utf8;
    rowFrom = kCsvByteOrderMark.size();
  }
  // The header is the first row with a cell, after any empty lines: the
  // first piece must hold it, however far in it comes, for the readers of
  // the others take their columns from it.
  while (pieces_ == 0) {
    while (rowFrom < bytes.size() && (bytes[rowFrom] == '\n' || bytes[rowFrom] == '\r')) ++rowFrom;
    if (rowFrom < bytes.size() || ended_ || readError_ != 0) break;
    fill(bytes, start, bytes.size() + 1);
  }
  std::size_t scanned = 0;  // counted so far
  long lines = lines_;
  bool quoted = false;  // a piece starts outside quotes
  for (;;) {
    if (ended_ || readError_ != 0) return lastPiece(start, scanned, piece, error);
    const std::size_t end = bytes.size();
    if (end - scanned > kSeamWindow || rowFrom > scanned) {
      const std::size_t seam = std::max(end - std::min(end, kSeamWindow), rowFrom);
      StretchCount count;
      countStretch(bytes.data(), scanned, seam, &count);
      quoted ^= (count.quotes & 1) != 0;
      lines += count.lineBreaks;
      if (count.firstHigh != kNone) decide(bytes, start, count.firstHigh);
      scanned = seam;
    }
    // A row's end outside quotes: an LF, or a CR that no LF follows (a CR
    // at the end waits for the byte after it).
    std::size_t cut = kNone;
    std::size_t i = scanned;
    for (; i < end; ++i) {
      const char c = bytes[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\n' || c == '\r') {
        if (c == '\r') {
          if (i + 1 == end) break;
          if (bytes[i + 1] == '\n') continue;
        }
        ++lines;
        if (!quoted) {
          cut = i + 1;
          break;
        }
      } else if (isHigh(c) && encoding_ == TextEncoding::Undecided) {
        decide(bytes, start, i);
      }
    }
    if (cut != kNone) {
      carry_.assign(bytes, cut);
      bytes.resize(cut);
      carryStart_ = start + cut;
      lines_ = lines;
      piece->encoding = static_cast<int>(encoding_);
      ++pieces_;
      return CsvCut::Piece;
    }
    scanned = i;
    fill(bytes, start, bytes.size() + 1);
  }
}

// Reads until bytes (the input from start) holds size bytes or the input
// has ended; each read ends where a block of the reader's would, so that
// the block an encoding is decided on is always whole in bytes.
void CsvCutter::fill(std::string& bytes, std::uint64_t start, std::size_t size) {
  if (ended_ || readError_ != 0 || bytes.size() >= size) return;
  const std::uint64_t target = (start + size + kCsvBlockSize - 1) / kCsvBlockSize * kCsvBlockSize;
  std::size_t have = bytes.size();
  bytes.resize(static_cast<std::size_t>(target - start));
  while (start + have < target) {
    const ssize_t got = ::read(fd_, bytes.data() + have, bytes.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      readError_ = errno;
      break;
    }
    if (got == 0) {
      ended_ = true;
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
}

// The encoding, once the first byte beyond ASCII is found at bytes[high]:
// decided on the rest of its block, as the reader of the whole input does.
void CsvCutter::decide(const std::string& bytes, std::uint64_t start, std::size_t high) {
  if (encoding_ != TextEncoding::Undecided) return;
  const std::uint64_t blockEnd = ((start + high) / kCsvBlockSize + 1) * kCsvBlockSize;
  const std::size_t end = std::min<std::uint64_t>(bytes.size(), blockEnd - start);
  encoding_ = guessEncoding(std::string_view(bytes).substr(high, end - high));
}

// What is left at the input's end, or the whole rows before a failed read.
CsvCut CsvCutter::lastPiece(std::uint64_t start, std::size_t scanned, CsvPiece* piece,
                            Refusal* error) {
  std::string& bytes = piece->bytes;
  done_ = true;
  if (readError_ != 0) {
    std::size_t whole = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '"') quoted = !quoted;
      const bool rowEnd = c == '\n' || (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] != '\n');
      if (rowEnd && !quoted) whole = i + 1;
    }
    bytes.resize(whole);
    if (whole == 0) {
      *error = {0, "", readFailureReason(readError_)};
      return CsvCut::Failed;
    }
    scanned = std::min(scanned, whole);
  } else if (bytes.empty() && pieces_ > 0) {
    return CsvCut::End;
  }
  if (encoding_ == TextEncoding::Undecided) {
    for (std::size_t i = scanned; i < bytes.size(); ++i) {
      if (isHigh(bytes[i])) {
        decide(bytes, start, i);
        break;
      }
    }
  }
  piece->encoding = static_cast<int>(encoding_);
  ++pieces_;
  return CsvCut::Piece;
}
