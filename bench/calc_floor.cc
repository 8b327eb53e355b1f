// A floor for `keihi calc` CSV in and out, to measure keihi against: the
// least work of the same kind with nothing of keihi's rules. Each row is
// found with memchr (a quoted cell split at its closing quote), its ten
// numbers' digits are read, and a record of the same shape as keihi's is
// written: FILE:LINE, the name, 44 whole numbers made from the row's own
// (so that their lengths vary as keihi's do) and the ten empty columns.
// No check, no calculation, no decoding. Figures only; not a reader of CSV.
// Usage: keihi_calc_floor FILE > records

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

// The records go out in blocks; a record is far shorter than the room
// kept past a block.
struct Output {
  char bytes[2 * kBlock];
  char* at = bytes;

  void flush() {
    const char* from = bytes;
    while (from < at) {
      const ssize_t n = write(STDOUT_FILENO, from, static_cast<std::size_t>(at - from));
      if (n <= 0) std::_Exit(1);
      from += n;
    }
    at = bytes;
  }
  void text(std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  // Two digits at a time from a table, as a fast writer of whole numbers does.
  void number(std::int64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (value < 0) {
      *at++ = '-';
      value = -value;
    }
    // Written from the middle back, copied as a fixed 24 bytes (the room
    // past the record's end takes the rest).
    char digits[48];
    char* end = digits + 24;
    char* first = end;
    auto rest = static_cast<std::uint64_t>(value);
    while (rest >= 100) {
      first -= 2;
      std::memcpy(first, kPairs + 2 * (rest % 100), 2);
      rest /= 100;
    }
    if (rest >= 10) {
      first -= 2;
      std::memcpy(first, kPairs + 2 * rest, 2);
    } else {
      *--first = static_cast<char>('0' + rest);
    }
    std::memcpy(at, first, 24);
    at += end - first;
    *at++ = ',';
  }
};

// One row without its line feed.
void record(std::string_view row, std::string_view source, long line, Output& out) {
  std::string_view name;
  const char* at = row.data();
  const char* const end = at + row.size();
  if (at < end && *at == '"') {
    const char* close = static_cast<const char*>(std::memchr(at + 1, '"', end - at - 1));
    if (close == nullptr) return;
    name = std::string_view(at + 1, close - at - 1);
    at = close + 2;
  } else {
    const char* comma = static_cast<const char*>(std::memchr(at, ',', end - at));
    if (comma == nullptr) return;
    name = std::string_view(at, comma - at);
    at = comma + 1;
  }
  std::int64_t numbers[10] = {};
  for (std::int64_t& number : numbers) {
    while (at < end && *at >= '0' && *at <= '9') number = number * 10 + (*at++ - '0');
    if (at < end) ++at;  // the comma
  }
  out.text(source);
  out.text(":");
  out.number(line);
  if (name.size() > 1024) name = name.substr(0, 1024);
  out.text(name);
  out.text(",");
  for (int i = 0; i < 44; ++i) out.number(numbers[i % 10] * (i / 10 + 1) / 3 + i);
  out.text(",,,,,,,,,\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::string_view source = argv[1];
  if (source.size() > 1024) source = source.substr(0, 1024);
  std::string pending;
  static Output out;
  static char block[kBlock];
  long line = 1;
  bool header = true;
  for (;;) {
    const ssize_t size = read(fd, block, sizeof block);
    if (size <= 0) break;
    pending.append(block, static_cast<std::size_t>(size));
    std::size_t start = 0;
    for (;;) {
      const std::size_t stop = pending.find('\n', start);  // memchr
      if (stop == std::string::npos) break;
      if (!header) record(std::string_view(pending).substr(start, stop - start), source, line, out);
      header = false;
      ++line;
      start = stop + 1;
      if (out.at - out.bytes >= static_cast<std::ptrdiff_t>(kBlock)) out.flush();
    }
    pending.erase(0, start);
  }
  out.flush();
  close(fd);
  return 0;
}
