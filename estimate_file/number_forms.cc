#include "estimate_file/number_forms.h"

namespace {

// One written form and the ASCII it stands for.
struct Form {
  std::string_view written;
  char ascii;
};

// clang-format off
constexpr Form kWideForms[] = {
    {"０", '0'}, {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'},
    {"５", '5'}, {"６", '6'}, {"７", '7'}, {"８", '8'}, {"９", '9'},
    {"，", ','}, {"．", '.'}, {"＋", '+'}, {"－", '-'}, {"−", '-'},
};
// clang-format on

constexpr std::string_view kBlanks[] = {" ", "\t", "　", "\u00A0"};
constexpr std::string_view kYenSigns[] = {"¥", "￥", "\\"};
constexpr std::string_view kYenSuffix = "円";
// Japanese accounting writes a negative with a triangle before it.
constexpr std::string_view kTriangles[] = {"△", "▲"};

bool dropPrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

template <std::size_t N>
bool dropAnyPrefix(std::string_view& text, const std::string_view (&prefixes)[N]) {
  for (std::string_view prefix : prefixes) {
    if (dropPrefix(text, prefix)) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  while (dropAnyPrefix(text, kBlanks)) {
  }
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::string_view blank : kBlanks) {
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        dropped = true;
      }
    }
  }
  return text;
}

// The text with every wide form in ASCII.
std::string narrowed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    bool matched = false;
    if (static_cast<unsigned char>(text.front()) >= 0x80) {
      for (const Form& form : kWideForms) {
        if (dropPrefix(text, form.written)) {
          out += form.ascii;
          matched = true;
          break;
        }
      }
    }
    if (!matched) {
      out += text.front();
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

bool asciiNumberText(std::string_view text, bool currency, std::string* ascii,
                     std::string* reason) {
  std::string_view rest = trimmed(text);
  const bool triangle = dropAnyPrefix(rest, kTriangles);
  std::string sign;
  if (currency) {
    // Excel writes a negative sum as -¥1,000 or ¥-1,000.
    if (rest.starts_with('-') || rest.starts_with("－")) {
      sign = "-";
      rest.remove_prefix(rest.starts_with('-') ? 1 : std::string_view("－").size());
    }
    if (dropAnyPrefix(rest, kYenSigns)) rest = trimmed(rest);
    if (rest.ends_with(kYenSuffix)) rest = trimmed(rest.substr(0, rest.size() - kYenSuffix.size()));
  }
  *ascii = sign + narrowed(rest);
  // A yen sign with no number is no number, not an empty cell.
  if (ascii->empty()) *ascii = trimmed(text);
  if (triangle) {
    *reason = "負の数に△や▲は使えません。-" + *ascii + " と書いてください";
    return false;
  }
  return true;
}
