// The fields of the page, in the order of the screens: the settings, the
// nine amounts and the print answers, each with the screen's label (and a
// category's choices as the settings screen lists them), taken from the
// screens' own texts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "estimate_file/estimate_keys.h"

struct FormField {
  const EstimateKey* key = nullptr;
  std::string label;                 // e.g. "２．直接工事費"
  std::vector<std::string> choices;  // a category's, e.g. "1 開削工事"
  std::string group;                 // "settings", "inputs", "print" or "cover"
};

// Every key of the estimate file, once.
std::span<const FormField> formFields();

// The label without the screen's padding: ASCII and full-width spaces dropped.
std::string compactLabel(std::string_view screenText);
