// Why an input was refused, as data: the readers fill it in, one formatter
// writes it, and nothing reads a line or a key back out of the text.
#pragma once

#include <string>
#include <string_view>

struct Refusal {
  long line = 0;       // the line of the file or CSV row; 0 for none
  std::string key;     // the key or column concerned; empty for none
  std::string reason;  // in Japanese
};

// "SOURCE:LINE: KEY: REASON", a part left out when it is 0 or empty: the
// place ("SOURCE:LINE") and the words ("KEY: REASON") joined.
std::string formatRefusal(std::string_view source, const Refusal& refusal);
std::string refusalPlace(std::string_view source, const Refusal& refusal);
std::string refusalWords(const Refusal& refusal);
// The same without a source: "LINE: KEY: REASON", for a caller that names
// the file in its own way.
std::string formatRefusal(const Refusal& refusal);
