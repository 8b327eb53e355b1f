/*
 * Builds the small XML parts that surround a workbook's sheets and hands them to a ZipWriter as
 * whole entries. One pass over the sheet names fills three texts side by side, the content types,
 * the sheet list and the relations, so that a sheet's number agrees in its file name, its sheetId
 * and its rId. The sheets' own data is not written here: the caller adds it under the same
 * numbers, in the order of the names. The column width function stands apart from this and touches
 * no zip.
 */
#include "records/workbook_parts.h"

#include <cmath>
#include <initializer_list>

#include "platform/text/number_text.h"

namespace {

constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kSheetContentType =
    ".xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
constexpr std::string_view kSheetRelation =
    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet";
constexpr std::string_view kStylesRelation =
    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/>";
constexpr std::string_view kSharedStringsRelation =
    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";

// The views may point into temporaries, such as the result of std::to_string, as these live until
// the end of the calling statement.
void appendAll(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out += piece;
}

}  // namespace

std::string storedColumnWidth(double characters) {
  // Below one character the padding shrinks with the width, at 12 pixels a character; both
  // formulas give 12 pixels at 1. For 10 characters: 75 pixels, 75 / 7 * 256 = 2742.86, cut to
  // 2742, and 2742 / 256 = 10.7109375.
  const double pixels =
      characters < 1 ? std::floor(characters * 12 + 0.5) : std::floor(characters * 7 + 0.5) + 5;
  char text[kMaxNumberText + 8];
  char* end = writeNumber(text, std::floor(pixels / 7 * 256) / 256);
  return std::string(text, end);
}

namespace {

// The shared strings part: each text as a cell holds it, spaces at either
// end kept.
std::string sharedStringsPart(std::span<const std::string_view> texts) {
  std::string part(kXmlDeclaration);
  // Each text keeps an entry of its own, duplicates too: cells name a text by its place, so
  // leaving one out would shift all that follow it.
  appendAll(part, {"<sst xmlns=\"", kMainNamespace, "\" uniqueCount=\"",
                   std::to_string(texts.size()), "\">"});
  for (const std::string_view text : texts) {
    const bool spaced = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    part += spaced ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    appendXmlEscaped(part, text);
    part += "</t></si>";
  }
  part += "</sst>";
  return part;
}

}  // namespace

void addWorkbookFrame(ZipWriter& zip, const std::vector<std::string>& sheetNames,
                      std::string_view styles, std::span<const std::string_view> sharedStrings) {
  std::string types(kXmlDeclaration);
  types +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string sheets;
  std::string relations(kXmlDeclaration);
  relations += "<Relationships xmlns=\"";
  relations += kPackageRelationships;
  relations += "\">";
  // Relation ids count from 1 and the sheets come first: with two sheets, rId1 and rId2 are the
  // sheets, rId3 the styles and rId4 the shared strings.
  for (std::size_t i = 0; i < sheetNames.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    appendAll(types, {"<Override PartName=\"/xl/worksheets/sheet", n, kSheetContentType});
    sheets += "<sheet name=\"";
    appendXmlEscaped(sheets, sheetNames[i]);
    appendAll(sheets, {"\" sheetId=\"", n, "\" r:id=\"rId", n, "\"/>"});
    appendAll(relations, {"<Relationship Id=\"rId", n, kSheetRelation, n, ".xml\"/>"});
  }
  // The shared strings are declared, related and written under this one condition, so that the
  // package never names a part it does not hold.
  const bool shared = !sharedStrings.empty();
  if (shared) {
    types +=
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  }
  types += "</Types>";
  appendAll(relations,
            {"<Relationship Id=\"rId", std::to_string(sheetNames.size() + 1), kStylesRelation});
  if (shared) {
    appendAll(relations, {"<Relationship Id=\"rId", std::to_string(sheetNames.size() + 2),
                          kSharedStringsRelation});
  }
  relations += "</Relationships>";
  // The package's own relations are a separate part with ids of their own, so this rId1 does not
  // clash with the first sheet's.
  std::string root(kXmlDeclaration);
  root += "<Relationships xmlns=\"";
  root += kPackageRelationships;
  root +=
      "\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  std::string workbook(kXmlDeclaration);
  workbook += "<workbook xmlns=\"";
  workbook += kMainNamespace;
  workbook += "\" xmlns:r=\"";
  workbook += kRelationshipNamespace;
  workbook += "\"><bookViews><workbookView/></bookViews><sheets>" + sheets + "</sheets></workbook>";
  std::string styleSheet(kXmlDeclaration);
  styleSheet += styles;
  // Each addEntry begins and ends an entry, so no other entry may be open on zip when this
  // function is called.
  zip.addEntry("[Content_Types].xml", types);
  zip.addEntry("_rels/.rels", root);
  zip.addEntry("xl/workbook.xml", workbook);
  zip.addEntry("xl/_rels/workbook.xml.rels", relations);
  zip.addEntry("xl/styles.xml", styleSheet);
  if (shared) zip.addEntry("xl/sharedStrings.xml", sharedStringsPart(sharedStrings));
}
