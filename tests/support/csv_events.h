// The cells and row ends that libcsv (as keihi's CSV was read before its
// own scanner, with the same options) and CsvScanner find in the same text
// fed in the same blocks, written out as one text each so that a test or
// the fuzzer compares them whole: a cell as F<size>:<bytes>, a row end as
// R<terminator>, the bytes held at each block's end as P<size>, broken
// quoting as X<block>@<offset>, the end as E (or E! when a quote is open).
#pragma once

#include <csv.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "estimate_file/csv_scanner.h"

struct CsvEventLog {
  std::string text;

  void field(std::string_view cell) {
    text += 'F';
    text += std::to_string(cell.size());
    text += ':';
    text += cell;
  }
  void rowEnd(int terminator) {
    text += 'R';
    text += std::to_string(terminator);
  }
};

inline std::string libcsvEvents(std::string_view input, std::size_t block) {
  CsvEventLog log;
  csv_parser parser{};
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
  csv_set_blk_size(&parser, 256);
  const auto onField = [](void* data, std::size_t size, void* self) {
    static_cast<CsvEventLog*>(self)->field(
        std::string_view(static_cast<const char*>(data), data ? size : 0));
  };
  const auto onRowEnd = [](int terminator, void* self) {
    static_cast<CsvEventLog*>(self)->rowEnd(terminator);
  };
  bool broken = false;
  for (std::size_t pos = 0, index = 0; pos < input.size() && !broken; pos += block, ++index) {
    const std::string_view bytes = input.substr(pos, block);
    const std::size_t taken =
        csv_parse(&parser, bytes.data(), bytes.size(), onField, onRowEnd, &log);
    if (taken != bytes.size()) {
      log.text += 'X' + std::to_string(index) + '@' + std::to_string(taken);
      broken = true;
    } else {
      log.text += 'P' + std::to_string(parser.entry_pos);
    }
  }
  if (!broken) log.text += csv_fini(&parser, onField, onRowEnd, &log) == 0 ? "E" : "E!";
  csv_free(&parser);
  return log.text;
}

inline std::string scannerEvents(std::string_view input, std::size_t block) {
  CsvEventLog log;
  CsvScanner scanner;
  bool broken = false;
  for (std::size_t pos = 0, index = 0; pos < input.size() && !broken; pos += block, ++index) {
    const std::string_view bytes = input.substr(pos, block);
    const std::size_t taken = scanner.scan(bytes, log);
    if (taken != bytes.size()) {
      log.text += 'X' + std::to_string(index) + '@' + std::to_string(taken);
      broken = true;
    } else {
      log.text += 'P' + std::to_string(scanner.pendingSize());
    }
  }
  if (!broken) log.text += scanner.finish(log) ? "E" : "E!";
  return log.text;
}
