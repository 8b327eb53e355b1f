#include "estimate_file/estimate_toml_edit.h"

#include <vector>

#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"

namespace {

// Whether the key's value differs, told by the text a save would write:
// the shortest text that reads back is one text per value, so this holds
// for every kind of value the key table has or gains.
bool changed(const EstimateDocument& held, const EstimateDocument& document,
             const EstimateKey& key) {
  return estimateTomlValue(held, key) != estimateTomlValue(document, key);
}

// The line end of the text: that of its first line ("\n" when it has none).
std::string_view lineEndOf(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// Text written with "\n" in the given line end.
void appendLines(std::string& out, std::string_view text, std::string_view lineEnd) {
  for (const char c : text) {
    if (c == '\n') {
      out += lineEnd;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string editEstimateToml(std::string_view previous, const EstimateDocument& document) {
  if (previous.empty()) return formatEstimateToml(document);
  EstimateDocument held;
  EstimateTomlLayout layout;
  std::string error;
  if (!locateEstimateToml(previous, &held, &layout, &error) || layout.rewriteWhole) {
    return formatEstimateToml(document);
  }

  std::string out;
  out.reserve(previous.size() + 1024);
  std::vector<bool> given(estimateKeys().size(), false);
  std::size_t at = 0;
  for (const EstimateValuePlace& place : layout.values) {
    given[static_cast<std::size_t>(place.key - estimateKeys().data())] = true;
    if (!changed(held, document, *place.key)) continue;
    out.append(previous.substr(at, place.begin - at));
    out += estimateTomlValue(document, *place.key);
    at = place.end;
  }
  out.append(previous.substr(at, layout.resultsBegin - at));

  const std::string_view lineEnd = lineEndOf(previous);
  if (!out.empty() && out.back() != '\n') out += lineEnd;
  for (const EstimateKey& key : estimateKeys()) {
    if (given[static_cast<std::size_t>(&key - estimateKeys().data())]) continue;
    out += "# ";
    out += key.comment;
    out += lineEnd;
    out += key.name;
    out += " = ";
    out += estimateTomlValue(document, key);
    out += lineEnd;
  }
  appendLines(out, estimateTomlResults(document), lineEnd);
  return out;
}
