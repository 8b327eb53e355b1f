// The parts every xlsx workbook of keihi shares: the XML declaration and
// namespaces, text escaped for a cell or a sheet name, a column width as
// Excel stores it, and the frame around the sheets (content types,
// relations, the workbook and its styles).
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/zip_writer.h"

inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Characters XML 1.0 does not allow, written as Excel's _xHHHH_ escape.
constexpr bool isXmlControl(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The bytes a text cannot hold as they are, as a table: most texts have
// none, and are scanned at a byte a step.
inline constexpr std::array<bool, 256> kXmlEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 256; ++c) {
    escaped[c] = c == '&' || c == '<' || c == '>' || isXmlControl(static_cast<unsigned char>(c));
  }
  return escaped;
}();

// text into out (a std::string or anything with append(string_view)).
template <typename Out>
void appendXmlEscaped(Out& out, std::string_view text) {
  using namespace std::string_view_literals;
  const bool plain = std::none_of(
      text.begin(), text.end(), [](char c) { return kXmlEscaped[static_cast<unsigned char>(c)]; });
  if (plain) {
    out.append(text);
    return;
  }
  for (const char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;"sv);
        break;
      case '<':
        out.append("&lt;"sv);
        break;
      case '>':
        out.append("&gt;"sv);
        break;
      default:
        if (isXmlControl(static_cast<unsigned char>(c))) {
          constexpr char kHex[] = "0123456789ABCDEF";
          const char escape[] = {'_',
                                 'x',
                                 '0',
                                 '0',
                                 kHex[static_cast<unsigned char>(c) >> 4],
                                 kHex[static_cast<unsigned char>(c) & 0xF],
                                 '_'};
          out.append(std::string_view(escape, sizeof escape));
        } else {
          out.append(std::string_view(&c, 1));
        }
    }
  }
}

// A width in characters as Excel stores it: the pixels of that many digits
// of the default font (7 pixels each, 5 of padding), in 1/256 of a digit.
std::string storedColumnWidth(double characters);

// The entries that are no sheet, for sheets named sheetNames (in the zip
// as xl/worksheets/sheet1.xml ...), the styles.xml body styles (after
// the XML declaration) and, when there are any, the shared strings that
// cells of type s name by their place (from 0).
void addWorkbookFrame(ZipWriter& zip, const std::vector<std::string>& sheetNames,
                      std::string_view styles,
                      std::span<const std::string_view> sharedStrings = {});
