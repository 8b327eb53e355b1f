// What each heading of an estimate CSV's header row stands for, whichever
// reader splits the bytes into cells: an estimate key by its name or its
// Japanese label, a column of keihi's own records (read back after an edit,
// its results recomputed), or a blank heading, as Excel leaves past the
// last column.
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_keys.h"

enum class CsvColumnRole {
  Key,     // an input of the estimate
  Output,  // source, a result or a limit flag: taken from no cell
  Blank,   // no heading: its cells must be empty
};

struct CsvColumn {
  CsvColumnRole role = CsvColumnRole::Blank;
  const EstimateKey* key = nullptr;  // Key only
};

// The column of a heading (blanks around it trimmed); false with the reason
// ("heading: 知らない列です…" and the headings that are taken) when it
// names nothing.
bool csvColumnOf(std::string_view heading, CsvColumn* column, std::string* reason);

// The reason a row is refused for a value under a blank heading.
inline constexpr std::string_view kValueWithoutHeading = "見出しのない列に値があります";

// Whether a cell holds nothing but blanks.
bool isBlankCell(std::string_view cell);
