// The exported side of keihi-pdf.so: writeReportPdf behind the C functions
// of pdf_module_abi.h, and the warming of the PDF stack before a first report.
#include <pango/pangocairo.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/pdf_module_abi.h"
#include "platform/printing/pdf_report.h"
#include "platform/text/sjis.h"

namespace {

// The font map that keihi_pdf_prepare_v3 filled, handed to the thread of the
// first write: pango's default font map is one per thread.
PangoFontMap* preparedFontMap = nullptr;
bool fontMapHandedOver = false;

// The characters of a report's fixed texts and figures. Drawing them once
// loads each glyph into pango's and cairo's caches; a character missing here
// only costs its first report a little time.
constexpr std::string_view kSampleLines[] = {
    " %()*+,-.0123456789=ABNPU^ior　、。いげしすなにのはびみよりるトネルン",
    "一三上下事二京仮価備億全共円分削前労務区十原及号名品営四地場境外安対局工",
    "市布幹度役技接推損搬料東枝格次水汚注渠準率現理環発直称積第策管築純経線繕",
    "者般術街製計設象費輸送通造進運道郊都開限額駅（）＋１２ＡＢﾄﾈﾙﾝ",
};

bool isPaper(int paper) {
  return paper == static_cast<int>(PaperSize::B4Portrait) ||
         paper == static_cast<int>(PaperSize::A4Landscape);
}

// A short report of those lines, as the printer stream carries it, with one
// run of each rule.
std::string sampleReport() {
  std::string bytes;
  for (std::string_view line : kSampleLines) {
    bytes += encodeSjis(line).value_or("");
    bytes += "\r\n";
  }
  for (int i = 0; i < 4; ++i) bytes += kNecSingleRuleCode;
  bytes += "\r\n";
  for (int i = 0; i < 4; ++i) bytes += kNecDoubleRuleCode;
  bytes += "\r\n\x0C\r\n";
  return bytes;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void keihi_pdf_prepare_v3(
    const KeihiPdfGrid* grids, std::size_t count) {
  if (preparedFontMap != nullptr) return;
  // The calling thread's own font map, which the first write then takes
  // over: fontconfig's configuration and caches, the font at the size of
  // each paper, the glyphs, and the code of shaping, subsetting and
  // compression are loaded by drawing the sample on both papers.
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fontMap));
  const std::string sample = sampleReport();
  for (std::size_t i = 0; i < count; ++i) {
    const KeihiPdfGrid& grid = grids[i];
    if (!isPaper(grid.paper)) continue;
    std::string pdf, error;
    // A missing font is said by the write.
    renderReportPdf(static_cast<PaperSize>(grid.paper), {grid.columns, grid.rows}, sample, &pdf,
                    &error);
  }
  preparedFontMap = fontMap;
}

extern "C" __attribute__((visibility("default"))) int keihi_pdf_write_document_v3(
    const KeihiPdfDocument* document, KeihiPdfErrorSink sink, void* context) {
  if (preparedFontMap != nullptr && !fontMapHandedOver) {
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(preparedFontMap));
    fontMapHandedOver = true;
  }
  std::string error;
  std::vector<PdfPage> pages;
  for (std::size_t i = 0; i < document->pageCount && error.empty(); ++i) {
    const KeihiPdfPage& page = document->pages[i];
    if (!isPaper(page.grid.paper)) error = "unknown paper";
    pages.push_back({static_cast<PaperSize>(page.grid.paper),
                     {page.grid.columns, page.grid.rows},
                     std::string_view(page.bytes, page.size)});
  }
  if (error.empty() &&
      writeReportsPdf(document->path, pages, {document->title, document->subject}, &error)) {
    return 1;
  }
  sink(context, error.data(), error.size());
  return 0;
}
