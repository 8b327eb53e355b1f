// The CSV readers side by side over one file held in memory, in turn, one
// thread each: libcsv (as keihi's CSV was read before), Debian's
// fast-cpp-csv-parser (libfccp-dev, where its header is found) and keihi's
// own CsvScanner, each fed 64 KiB blocks as keihi reads a file (fccp reads
// by lines from the whole buffer). Every reader must find the same cells,
// counted and summed by length, or the run says so. Figures only.
// Usage: keihi_csv_readers FILE [ROUNDS]

#include <csv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "estimate_file/csv_scanner.h"

#if KEIHI_HAVE_FCCP
#define CSV_IO_NO_THREAD
// Its copy of the file name's 255 bytes draws GCC's truncation warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-truncation"
#include <libfccp/csv.h>
#pragma GCC diagnostic pop
#endif

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

struct Tally {
  long cells = 0;
  long rows = 0;
  long bytes = 0;

  void field(std::string_view cell) {
    ++cells;
    bytes += static_cast<long>(cell.size());
  }
  void rowEnd(int /*terminator*/) { ++rows; }
  bool operator==(const Tally& other) const { return cells == other.cells && bytes == other.bytes; }
};

Tally withLibcsv(std::string_view text) {
  Tally tally;
  csv_parser parser{};
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
  csv_set_blk_size(&parser, 256);
  const auto onField = [](void* data, std::size_t size, void* self) {
    static_cast<Tally*>(self)->field(
        std::string_view(static_cast<const char*>(data), data ? size : 0));
  };
  const auto onRow = [](int terminator, void* self) {
    static_cast<Tally*>(self)->rowEnd(terminator);
  };
  for (std::size_t pos = 0; pos < text.size(); pos += kBlock) {
    const std::string_view block = text.substr(pos, kBlock);
    csv_parse(&parser, block.data(), block.size(), onField, onRow, &tally);
  }
  csv_fini(&parser, onField, onRow, &tally);
  csv_free(&parser);
  return tally;
}

Tally withScanner(std::string_view text) {
  Tally tally;
  CsvScanner scanner;
  for (std::size_t pos = 0; pos < text.size(); pos += kBlock) {
    scanner.scan(text.substr(pos, kBlock), tally);
  }
  scanner.finish(tally);
  return tally;
}

#if KEIHI_HAVE_FCCP
// The generated estimates' eleven columns; fccp's rows are of a fixed width
// and its lines end at every line feed, quoted or not.
Tally withFccp(std::string_view text) {
  Tally tally;
  io::CSVReader<11, io::trim_chars<' ', '\t'>, io::double_quote_escape<',', '"'>> reader(
      "estimates.csv", text.data(), text.data() + text.size());
  reader.set_header("a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k");
  char* cells[11] = {};
  while (reader.read_row(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6],
                         cells[7], cells[8], cells[9], cells[10])) {
    for (char* cell : cells) tally.field(cell);
    ++tally.rows;
  }
  return tally;
}
#endif

template <typename Read>
double seconds(Read&& read, std::string_view text, Tally* tally) {
  const auto start = std::chrono::steady_clock::now();
  *tally = read(text);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

  struct Reader {
    const char* name;
    Tally (*read)(std::string_view);
    std::vector<double> times;
    Tally tally;
  };
  std::vector<Reader> readers = {{"libcsv", withLibcsv, {}, {}},
                                 {"CsvScanner", withScanner, {}, {}}};
#if KEIHI_HAVE_FCCP
  readers.push_back({"fccp", withFccp, {}, {}});
#endif
  for (int round = 0; round < rounds; ++round) {
    for (Reader& reader : readers)
      reader.times.push_back(seconds(reader.read, text, &reader.tally));
  }
  std::printf("%zu bytes; the fastest of %d rounds each, in turn\n", text.size(), rounds);
  const double reference = *std::min_element(readers[0].times.begin(), readers[0].times.end());
  for (const Reader& reader : readers) {
    const double best = *std::min_element(reader.times.begin(), reader.times.end());
    std::printf("%-11s %8.3f s  %7.1f MB/s  %6.3fx libcsv's time  %ld cells in %ld rows%s\n",
                reader.name, best, static_cast<double>(text.size()) / best / 1e6, best / reference,
                reader.tally.cells, reader.tally.rows,
                reader.tally == readers[0].tally ? "" : "  (cells differ from libcsv's)");
  }
  return 0;
}
