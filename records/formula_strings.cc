#include "records/formula_strings.h"

#include <cstdint>
#include <cstring>

#include "calc/formula_texts.h"

namespace {

// The length and up to eight bytes from each end: the texts differ in
// those nearly always, and a clash costs one more comparison.
std::uint64_t hashText(std::string_view text) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  const std::size_t n = text.size() < 8 ? text.size() : 8;
  if (n > 0) {
    std::memcpy(&head, text.data(), n);
    std::memcpy(&tail, text.data() + text.size() - n, n);
  }
  std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ULL)) + text.size();
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 32);
}

std::uint64_t hashPlace(const char* data) {
  const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
  return (h * 0x9E3779B97F4A7C15ULL) >> 40;
}

}  // namespace

FormulaStrings::FormulaStrings() : texts_(formulaTexts()) {
  std::size_t size = 16;
  while (size < texts_.size() * 4) size *= 2;
  slots_.assign(size, 0);
  placed_.assign(size, 0);
  mask_ = size - 1;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    std::size_t slot = hashText(texts_[i]) & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<std::uint16_t>(i + 1);
    slot = hashPlace(texts_[i].data()) & mask_;
    while (placed_[slot] != 0) slot = (slot + 1) & mask_;
    placed_[slot] = static_cast<std::uint16_t>(i + 1);
  }
}

std::int32_t FormulaStrings::find(std::string_view text) const {
  // A listed view's bytes are a constant: the same place and length are
  // the same text.
  for (std::size_t slot = hashPlace(text.data()) & mask_;; slot = (slot + 1) & mask_) {
    const std::uint16_t held = placed_[slot];
    if (held == 0) break;
    const std::string_view listed = texts_[held - 1];
    if (listed.data() == text.data() && listed.size() == text.size()) return held - 1;
  }
  for (std::size_t slot = hashText(text) & mask_;; slot = (slot + 1) & mask_) {
    const std::uint16_t held = slots_[slot];
    if (held == 0) return -1;
    if (texts_[held - 1] == text) return held - 1;
  }
}
