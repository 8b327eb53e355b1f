/*
 * Joins prefix, name and suffix unchanged while they and the reserve fit in one folder entry;
 * otherwise the tail of the name gives way to '~' and sixteen hex digits computed from the full
 * name.
 */
#include "platform/system/side_name.h"

#include <cstdint>
#include <cstdio>

namespace {

// FNV-1a: stable across runs and builds, which std::hash need not be.
std::uint64_t nameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string sideName(std::string_view prefix, std::string_view name, std::string_view suffix,
                     std::size_t reserve) {
  const std::size_t whole = prefix.size() + name.size() + suffix.size() + reserve;
  if (whole <= kMaxNameBytes) return std::string(prefix) + std::string(name) + std::string(suffix);
  char hash[18];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(nameHash(name)));
  const std::size_t fixed = prefix.size() + suffix.size() + reserve + (sizeof hash - 1);
  // A one-byte prefix, a five-byte suffix and no reserve give fixed = 1 + 5 + 17 = 23, so at most
  // 232 bytes of the name stay.
  std::size_t keep = fixed < kMaxNameBytes ? kMaxNameBytes - fixed : 0;
  if (keep > name.size()) keep = name.size();
  while (keep > 0 && isContinuationByte(name[keep])) --keep;
  return std::string(prefix) + std::string(name.substr(0, keep)) + hash + std::string(suffix);
}
