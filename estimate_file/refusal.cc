/*
 * Joins a refusal's parts with colons; an absent line or key takes its separator with it.
 */
#include "estimate_file/refusal.h"

std::string refusalPlace(std::string_view source, const Refusal& refusal) {
  std::string text(source);
  if (refusal.line != 0) {
    text += ':';
    text += std::to_string(refusal.line);
  }
  return text;
}

std::string refusalWords(const Refusal& refusal) {
  if (refusal.key.empty()) return refusal.reason;
  return refusal.key + ": " + refusal.reason;
}

std::string formatRefusal(const Refusal& refusal) {
  if (refusal.line == 0) return refusalWords(refusal);
  return std::to_string(refusal.line) + ": " + refusalWords(refusal);
}

std::string formatRefusal(std::string_view source, const Refusal& refusal) {
  return refusalPlace(source, refusal) + ": " + refusalWords(refusal);
}
