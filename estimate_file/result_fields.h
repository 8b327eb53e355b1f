// Every field of CostResults in the order of computation, by its name: the
// one list that the [results] table, the CSV records and the JSON records
// are written from.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "calc/estimate.h"

struct ResultField {
  std::string_view name;   // the field's name in CostResults
  std::string_view label;  // 日本語の項目名, the comment of the [results] table
  // Exactly one is set: a plain number, an item, or a plain flag.
  double CostResults::*number;
  ItemResult CostResults::*item;
  bool CostResults::*flag;
};

inline constexpr std::size_t kResultFieldCount = 19;

// All kResultFieldCount of them.
std::span<const ResultField> resultFields();
