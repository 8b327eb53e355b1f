// Every formula text the calculation can give an item, as constant data:
// each text once, in a fixed order (the items' order, each table's rows in
// turn), so that a text's place in the list names it the same in every run.
#pragma once

#include <span>
#include <string_view>

// The texts, each a view of the literal the calculation itself hands out.
// Gathered at the first call (safe on any thread), then the same list.
std::span<const std::string_view> formulaTexts();
