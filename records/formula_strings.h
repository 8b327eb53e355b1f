// The formula texts of the calculation as a workbook's shared strings: the
// list is fixed (every text the calculation can give, in its order), so a
// cell names its text by its place in the list, the same in every run and
// on any number of threads, and the workbook holds each text once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class FormulaStrings {
 public:
  // Indexes formulaTexts() once.
  FormulaStrings();
  // The text's place in the list; -1 for a text it does not hold.
  std::int32_t find(std::string_view text) const;
  std::span<const std::string_view> texts() const { return texts_; }

 private:
  std::span<const std::string_view> texts_;
  // Open addressing, each slot a place in texts_ plus one (0 when empty):
  // by where the text lies (the calculation hands out the very views
  // listed, most of the time), then by a hash of its length and ends.
  std::vector<std::uint16_t> placed_;
  std::vector<std::uint16_t> slots_;
  std::size_t mask_ = 0;
};
