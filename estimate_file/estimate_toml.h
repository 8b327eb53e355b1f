// The estimate file's text: TOML with every key at the top level and a
// [results] table written for people, never read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "estimate_file/estimate_document.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/refusal.h"

// Reads the text into *out, keys left out taking the start-up defaults. On
// refusal: false, the line, key (none for broken TOML) and reason in *error
// and *out untouched. Refused: broken TOML, an unknown key or
// table, a value of the wrong type, and whatever setKeyText/setKeyNumber
// refuse. The [results] table is skipped whatever it holds.
bool parseEstimateToml(std::string_view text, EstimateDocument* out, Refusal* error);

// Every key with its Japanese comment, then [results] with every field of a
// fresh calculation of the document's estimate. Numbers read back to the
// same value; whole ones have no decimal point.
std::string formatEstimateToml(const EstimateDocument& document);

// Where one estimate value stands in a text: bytes [begin, end) hold its
// TOML value alone (no key, blanks or comment), [lineBegin, lineEnd) the
// whole lines of the key and its value, their line end included.
struct EstimateValuePlace {
  const EstimateKey* key;
  std::size_t begin;
  std::size_t end;
  std::size_t lineBegin;
  std::size_t lineEnd;
};

// Where an estimate file's text holds what, for an edit in place.
struct EstimateTomlLayout {
  std::vector<EstimateValuePlace> values;  // the keys given, in text order
  // Whole lines from here to the end are keihi's own: the results table,
  // its comment and the blank lines above them.
  std::size_t resultsBegin = 0;
  // The results table stands among the keys (dotted keys, an inline
  // table), where no part of the text is keihi's own alone.
  bool rewriteWhole = false;
};

// parseEstimateToml, and where the text holds each value.
bool locateEstimateToml(std::string_view text, EstimateDocument* out, EstimateTomlLayout* layout,
                        Refusal* error);
