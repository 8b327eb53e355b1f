/*
 * Derives file names from paths by text alone, touching no file.
 */
#include "platform/printing/report_pdf_path.h"

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

std::string reportPdfPath(std::string_view prnPath, std::string_view tag) {
  constexpr std::string_view kPrn = ".prn";
  if (prnPath.ends_with(kPrn)) prnPath.remove_suffix(kPrn.size());
  return std::string(prnPath) + "-" + std::string(tag) + ".pdf";
}

std::string reportPdfPath(std::string_view prnPath, int reportNumber) {
  return reportPdfPath(prnPath, std::to_string(reportNumber));
}

std::string reportStem(std::string_view path) {
  if (path == "-") return "stdin";
  if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  // A dot in first place starts no extension: .toml stays whole, and its dot then becomes _,
  // giving _toml.
  if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) {
    path = path.substr(0, dot);
  }
  std::string stem;
  int width = 0;
  for (std::size_t pos = 0; pos < path.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(path, pos);
    const std::string_view character = path.substr(start, pos - start);
    const bool shown = cp != kInvalidCodePoint && !isControlCharacter(cp) && cp != '/' &&
                       !(stem.empty() && (cp == '.' || cp == '-')) && isSjisEncodable(character);
    const int columns = shown ? sjisWidth(cp) : 1;
    // Stops before a character that would not fit whole: six two-column characters fill the 12
    // columns, and after eleven columns a two-column one ends the stem.
    if (width + columns > kMaxReportStemWidth) break;
    stem += shown ? character : "_";
    width += columns;
  }
  // The stem is empty for a path that ends in a slash, for example.
  return stem.empty() ? "keihi" : stem;
}
