#include "estimate_file/estimate_toml_edit.h"

#include <optional>
#include <vector>

#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"

namespace {

// What formatEstimateToml writes for a document, key by key: the one rule
// of how a value is written, and of which keys a file holds.
struct Written {
  std::string text;
  EstimateTomlLayout layout;
  std::vector<std::optional<EstimateValuePlace>> places;  // by key, none when left out
};

bool written(const EstimateDocument& document, Written* out) {
  out->text = formatEstimateToml(document);
  EstimateDocument ignored;
  Refusal error;
  if (!locateEstimateToml(out->text, &ignored, &out->layout, &error)) return false;
  out->places.assign(estimateKeys().size(), std::nullopt);
  for (const EstimateValuePlace& place : out->layout.values) {
    out->places[static_cast<std::size_t>(place.key - estimateKeys().data())] = place;
  }
  return true;
}

std::string_view valueIn(const Written& written, const EstimateValuePlace& place) {
  return std::string_view(written.text).substr(place.begin, place.end - place.begin);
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

// The line above lineBegin when it is the key's own comment, as
// formatEstimateToml writes it above the key: it goes with the key.
std::size_t withOwnComment(std::string_view text, std::size_t lineBegin, const EstimateKey& key) {
  if (lineBegin == 0 || text[lineBegin - 1] != '\n') return lineBegin;
  const std::size_t above = lineBegin >= 2 ? text.rfind('\n', lineBegin - 2) + 1 : 0;
  std::string_view line = text.substr(above, lineBegin - 1 - above);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line.starts_with("# ") && line.substr(2) == key.comment ? above : lineBegin;
}

}  // namespace

std::string editEstimateToml(std::string_view previous, const EstimateDocument& document) {
  if (previous.empty()) return formatEstimateToml(document);
  EstimateDocument held;
  EstimateTomlLayout layout;
  Refusal error;
  Written fresh;
  Written before;
  if (!locateEstimateToml(previous, &held, &layout, &error) || layout.rewriteWhole ||
      !written(document, &fresh) || !written(held, &before)) {
    return formatEstimateToml(document);
  }

  std::string out;
  out.reserve(previous.size() + fresh.text.size());
  std::vector<bool> given(estimateKeys().size(), false);
  std::size_t at = 0;
  for (const EstimateValuePlace& place : layout.values) {
    const auto index = static_cast<std::size_t>(place.key - estimateKeys().data());
    given[index] = true;
    const std::optional<EstimateValuePlace>& now = fresh.places[index];
    const std::optional<EstimateValuePlace>& then = before.places[index];
    if (!now) {
      // A key left unset: its lines go, with keihi's comment above it.
      const std::size_t from = withOwnComment(previous, place.lineBegin, *place.key);
      out.append(previous.substr(at, from - at));
      at = place.lineEnd;
      continue;
    }
    // Told by the text written: the shortest text that reads back is one
    // per value, whatever the value's kind.
    if (then && valueIn(before, *then) == valueIn(fresh, *now)) continue;
    out.append(previous.substr(at, place.begin - at));
    out += valueIn(fresh, *now);
    at = place.end;
  }
  out.append(previous.substr(at, layout.resultsBegin - at));

  const std::string_view lineEnd = lineEndOf(previous);
  if (!out.empty() && out.back() != '\n') out += lineEnd;
  for (std::size_t index = 0; index < estimateKeys().size(); ++index) {
    const std::optional<EstimateValuePlace>& now = fresh.places[index];
    if (given[index] || !now) continue;
    const std::size_t from = withOwnComment(fresh.text, now->lineBegin, *now->key);
    appendLines(out, std::string_view(fresh.text).substr(from, now->lineEnd - from), lineEnd);
  }
  appendLines(out, std::string_view(fresh.text).substr(fresh.layout.resultsBegin), lineEnd);
  return out;
}
