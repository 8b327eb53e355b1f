// The estimate file's text: TOML with every key at the top level and a
// [results] table written for people, never read back.
#pragma once

#include <string>
#include <string_view>

#include "estimate_file/estimate_document.h"

// Reads the text into *out, keys left out taking the start-up defaults. On
// refusal: false, "LINE: key: reason" (or "LINE: reason" for broken TOML)
// in *error and *out untouched. Refused: broken TOML, an unknown key or
// table, a value of the wrong type, and whatever setKeyText/setKeyNumber
// refuse. The [results] table is skipped whatever it holds.
bool parseEstimateToml(std::string_view text, EstimateDocument* out, std::string* error);

// Every key with its Japanese comment, then [results] with every field of a
// fresh calculation of the document's estimate. Numbers read back to the
// same value; whole ones have no decimal point.
std::string formatEstimateToml(const EstimateDocument& document);
