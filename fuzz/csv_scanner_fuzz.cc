// Any bytes through the CSV scanner and through libcsv, the reference it
// replaced, fed in blocks of several sizes (the first byte picks one of
// them beside a byte at a time and the whole): the same cells, row ends,
// bytes held at each block's end, broken quoting at the same byte, or the
// run stops there.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/csv_events.h"

namespace {

void sameEvents(std::string_view input, std::size_t block) {
  const std::string expected = libcsvEvents(input, block);
  const std::string found = scannerEvents(input, block);
  if (expected == found) return;
  std::fprintf(stderr, "blocks of %zu\nlibcsv:  %s\nscanner: %s\n", block, expected.c_str(),
               found.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  sameEvents(input, 1);
  sameEvents(input, input.empty() ? 1 : input.size());
  if (size > 0) sameEvents(input, 2 + data[0] % 97);
  return 0;
}
