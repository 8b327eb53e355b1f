#include "platform/printing/pdf_report.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/system/new_file.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMinBorderMm = 15;
// Line pitch over font size: full-width characters of adjacent lines keep a
// fifth of an em between them.
constexpr double kLineSpacing = 1.2;
constexpr char kFontFamily[] = "IPAGothic";

struct PaperRow {
  PaperSize paper;
  double widthMm;
  double heightMm;
};
constexpr PaperRow kPapers[] = {
    {PaperSize::B4Portrait, 257, 364},   // JIS B4
    {PaperSize::A4Landscape, 297, 210},  // ISO A4 turned
};

const PaperRow& paperRow(PaperSize paper) {
  return paper == PaperSize::A4Landscape ? kPapers[1] : kPapers[0];
}

// Rules as lines, in ems: a single rule at the middle of its row, a double
// rule as two lines either side of it.
constexpr double kSingleRuleWeight = 0.06;
constexpr double kDoubleRuleWeight = 0.05;
constexpr double kDoubleRuleHalfGap = 0.12;

// One run of rule codes of one kind, side by side on a line.
struct RuleRun {
  int column = 0;
  int columns = 0;
  bool isDouble = false;
};

// One line of the stream, ready to draw.
struct GridLine {
  std::string text;           // UTF-8; rule codes and non-printing bytes as spaces
  std::vector<int> columnAt;  // the column of each byte of text, and of its end
  std::vector<RuleRun> rules;
  int columns = 0;
};

bool isTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// A Shift-JIS printer prints the JIS Roman set in its single bytes: the
// yen sign at 0x5C and the overline at 0x7E, where ASCII has \ and ~.
std::string_view printerGlyph(std::string_view unit) {
  if (unit == "\x5C") return "¥";
  if (unit == "\x7E") return "‾";
  return {};
}

void append(GridLine& line, std::string_view utf8, int column) {
  line.text += utf8;
  line.columnAt.insert(line.columnAt.end(), utf8.size(), column);
}

// Each byte from 0x20 up takes one column, as the printer counts them; the
// control bytes that may remain (none in a report) draw nothing.
GridLine parseLine(std::string_view bytes) {
  GridLine line;
  int column = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    if (byte < 0x20) {
      ++pos;
      continue;
    }
    const bool pair = isSjisLeadByte(byte) && pos + 1 < bytes.size() &&
                      isTrailByte(static_cast<unsigned char>(bytes[pos + 1]));
    const std::string_view unit = bytes.substr(pos, pair ? 2 : 1);
    const bool isDoubleRule = unit == kNecDoubleRuleCode;
    if (isDoubleRule || unit == kNecSingleRuleCode) {
      if (!line.rules.empty() && line.rules.back().isDouble == isDoubleRule &&
          line.rules.back().column + line.rules.back().columns == column) {
        line.rules.back().columns += 2;
      } else {
        line.rules.push_back({column, 2, isDoubleRule});
      }
      append(line, "  ", column);
    } else if (const std::string_view shown = printerGlyph(unit); !shown.empty()) {
      append(line, shown, column);
    } else {
      const std::string decoded = decodeSjis(unit);
      std::size_t at = 0;
      const char32_t cp = nextCodePoint(decoded, at);
      append(line, isControlCharacter(cp) ? std::string(unit.size(), ' ') : decoded, column);
    }
    column += static_cast<int>(unit.size());
    pos += unit.size();
  }
  line.columnAt.push_back(column);
  line.columns = column;
  return line;
}

// The pages of one report's bytes, each ended by a form feed and the line
// end after it (a cover sheet, then the report), split at CR LF. Bytes
// after the last form feed, should there be any, make a last page.
std::vector<std::vector<GridLine>> splitPages(std::string_view bytes) {
  std::vector<std::vector<GridLine>> pages;
  while (!bytes.empty()) {
    const std::size_t formFeed = bytes.find('\x0C');
    std::string_view page = bytes.substr(0, formFeed);
    bytes.remove_prefix(formFeed == std::string_view::npos ? bytes.size() : formFeed + 1);
    if (bytes.starts_with("\r\n")) bytes.remove_prefix(2);
    std::vector<GridLine>& lines = pages.emplace_back();
    while (!page.empty()) {
      const std::size_t end = page.find("\r\n");
      lines.push_back(parseLine(page.substr(0, end)));
      page.remove_prefix(end == std::string_view::npos ? page.size() : end + 2);
    }
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

void unrefObject(void* object) { g_object_unref(object); }
using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using OwnedCairo = Owned<cairo_t, cairo_destroy>;
using OwnedObject = Owned<void, unrefObject>;
using OwnedFontDescription = Owned<PangoFontDescription, pango_font_description_free>;
using OwnedMetrics = Owned<PangoFontMetrics, pango_font_metrics_unref>;
using OwnedGlyphs = Owned<PangoGlyphString, pango_glyph_string_free>;
using OwnedItem = Owned<PangoItem, pango_item_free>;
using OwnedAttributes = Owned<PangoAttrList, pango_attr_list_unref>;

// Whether the font is of the family by any of its names: fontconfig puts
// first the name in the language of the locale ("IPAゴシック" under ja_JP).
bool isFontFamily(PangoFont* font, const char* family) {
  if (font == nullptr || !PANGO_IS_FC_FONT(font)) return false;
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (g_ascii_strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void strokeAcross(cairo_t* cr, double x0, double x1, double y, double weight) {
  cairo_set_line_width(cr, weight);
  cairo_move_to(cr, x0, y);
  cairo_line_to(cr, x1, y);
  cairo_stroke(cr);
}

void drawRules(cairo_t* cr, const PdfPageGrid& grid, const GridLine& line, double middle) {
  const double em = grid.fontSize;
  for (const RuleRun& rule : line.rules) {
    const double x0 = grid.left + rule.column * grid.cellWidth;
    const double x1 = x0 + rule.columns * grid.cellWidth;
    if (rule.isDouble) {
      strokeAcross(cr, x0, x1, middle - kDoubleRuleHalfGap * em, kDoubleRuleWeight * em);
      strokeAcross(cr, x0, x1, middle + kDoubleRuleHalfGap * em, kDoubleRuleWeight * em);
    } else {
      strokeAcross(cr, x0, x1, middle, kSingleRuleWeight * em);
    }
  }
}

class ThreadFonts;

// The FreeType libraries and faces the threads opened, and their fonts:
// never closed, as cairo's caches may hold fonts over them past a thread's
// end (and letting go of a cairo font as a thread ends would take cairo's
// locks while the thread is being torn down).
struct OpenedFaces {
  std::mutex mutex;
  std::vector<FT_Library> libraries;
  std::vector<FT_Face> faces;
  std::vector<std::unique_ptr<ThreadFonts>> fonts;
  PangoFontMap* firstFontMap = nullptr;
};

OpenedFaces& openedFaces() {
  static auto* opened = new OpenedFaces;
  return *opened;
}

// Each thread's own cairo fonts of the report's font. cairo shares one
// FreeType face, and one cairo font, among every thread that draws a font
// from the same file, under a lock each: every new glyph of a PDF reads
// the font's tables under it. A font of a face of the thread's own draws
// the same bytes with no lock to wait for.
class ThreadFonts {
 public:
  ThreadFonts() = default;
  ThreadFonts(const ThreadFonts&) = delete;
  ThreadFonts& operator=(const ThreadFonts&) = delete;

  // The calling thread's, kept for the program's life.
  static ThreadFonts& ofThisThread() {
    thread_local ThreadFonts* mine = nullptr;
    if (mine == nullptr) {
      OpenedFaces& opened = openedFaces();
      const std::lock_guard lock(opened.mutex);
      mine = opened.fonts.emplace_back(std::make_unique<ThreadFonts>()).get();
    }
    return *mine;
  }

  // The thread's own font for pango's, or nullptr to draw with pango's.
  // The first font map to draw (the one warmed up ahead, or the first
  // thread's) keeps cairo's shared face, so that a run that draws on one
  // thread (the screens, --jobs 1) maps and reads the font only once.
  cairo_scaled_font_t* fontFor(PangoFont* font) {
    if (!PANGO_IS_FC_FONT(font) || !PANGO_IS_CAIRO_FONT(font)) return nullptr;
    if (isFirstFontMap(pango_font_get_font_map(font))) return nullptr;
    cairo_scaled_font_t* pangos = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (pangos == nullptr) return nullptr;
    if (const auto found = fonts_.find(pangos); found != fonts_.end()) return found->second;
    cairo_scaled_font_t* own = ownFont(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), pangos);
    cairo_scaled_font_reference(pangos);
    fonts_.emplace(pangos, own);
    return own;
  }

 private:
  cairo_scaled_font_t* ownFont(FcPattern* pattern, cairo_scaled_font_t* pangos) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FT_Face face = ownFace(reinterpret_cast<const char*>(file), index);
    if (face == nullptr) return nullptr;
    // The same pattern, so the same options, over the thread's own face.
    FcPattern* mine = FcPatternDuplicate(pattern);
    FcPatternDel(mine, FC_FT_FACE);
    FcPatternAddFTFace(mine, FC_FT_FACE, face);
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_pattern(mine);
    FcPatternDestroy(mine);
    cairo_matrix_t fontMatrix;
    cairo_matrix_t ctm;
    cairo_scaled_font_get_font_matrix(pangos, &fontMatrix);
    cairo_scaled_font_get_ctm(pangos, &ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_get_font_options(pangos, options);
    cairo_scaled_font_t* own = cairo_scaled_font_create(fontFace, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(fontFace);
    if (cairo_scaled_font_status(own) != CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_destroy(own);
      return nullptr;
    }
    return own;
  }

  FT_Face ownFace(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second;
    OpenedFaces& opened = openedFaces();
    const std::lock_guard lock(opened.mutex);
    if (library_ == nullptr) {
      if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return nullptr;
      }
      opened.libraries.push_back(library_);
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.c_str(), index, &face) != 0) face = nullptr;
    if (face != nullptr) opened.faces.push_back(face);
    faces_.emplace(key, face);
    return face;
  }

  bool isFirstFontMap(PangoFontMap* map) {
    if (map != checkedMap_) {
      OpenedFaces& opened = openedFaces();
      const std::lock_guard lock(opened.mutex);
      // Held, so that no later font map takes its address.
      if (opened.firstFontMap == nullptr && map != nullptr) {
        opened.firstFontMap = static_cast<PangoFontMap*>(g_object_ref(map));
      }
      checkedMap_ = map;
      firstMap_ = map == opened.firstFontMap;
    }
    return firstMap_;
  }

  PangoFontMap* checkedMap_ = nullptr;  // the font map last asked about
  bool firstMap_ = false;               // and whether it is the first
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  std::map<cairo_scaled_font_t*, cairo_scaled_font_t*> fonts_;  // pango's, the thread's own
};

// The glyphs of one item as pango's cairo renderer sets them (each at its
// advance and offset, the clusters tying them to their text), in the
// thread's own font; false when it has none, or a glyph is no glyph of
// the font, and pango is to draw them.
bool showInOwnFont(cairo_t* cr, const char* text, const PangoItem& item,
                   const PangoGlyphString& glyphs) {
  if (!isFontFamily(item.analysis.font, kFontFamily)) return false;
  cairo_scaled_font_t* font = ThreadFonts::ofThisThread().fontFor(item.analysis.font);
  if (font == nullptr) return false;
  double baseX = 0;
  double baseY = 0;
  cairo_get_current_point(cr, &baseX, &baseY);
  std::vector<cairo_glyph_t> shown;
  std::vector<cairo_text_cluster_t> clusters;
  int x = 0;
  for (int i = 0; i < glyphs.num_glyphs; ++i) {
    const PangoGlyphInfo& glyph = glyphs.glyphs[i];
    if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return false;
    const int cluster = glyphs.log_clusters[i];
    if (i == 0 || glyphs.log_clusters[i - 1] != cluster) {
      int next = item.length;
      for (int j = i + 1; j < glyphs.num_glyphs; ++j) {
        if (glyphs.log_clusters[j] != cluster) {
          next = glyphs.log_clusters[j];
          break;
        }
      }
      clusters.push_back({next - cluster, 0});
    }
    if (glyph.glyph != PANGO_GLYPH_EMPTY) {
      const double y = glyph.geometry.y_offset == 0
                           ? baseY
                           : baseY + static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE;
      shown.push_back(
          {glyph.glyph, baseX + static_cast<double>(x + glyph.geometry.x_offset) / PANGO_SCALE, y});
      ++clusters.back().num_glyphs;
    }
    x += glyph.geometry.width;
  }
  cairo_save(cr);
  cairo_set_scaled_font(cr, font);
  cairo_show_text_glyphs(cr, text + item.offset, item.length, shown.data(),
                         static_cast<int>(shown.size()), clusters.data(),
                         static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
  cairo_restore(cr);
  return true;
}

// Shapes the text and sets every glyph cluster at its own column: the
// advances of whatever font pango picks are replaced by the grid's.
void drawText(cairo_t* cr, PangoContext* context, const PdfPageGrid& grid, const GridLine& line,
              double baseline) {
  if (line.text.find_first_not_of(' ') == std::string::npos) return;
  const char* text = line.text.c_str();
  const int length = static_cast<int>(line.text.size());
  const OwnedAttributes attributes(pango_attr_list_new());
  GList* items = pango_itemize(context, text, 0, length, attributes.get(), nullptr);
  for (GList* node = items; node != nullptr; node = node->next) {
    const OwnedItem item(static_cast<PangoItem*>(node->data));
    if (item->analysis.font == nullptr) continue;
    const OwnedGlyphs glyphs(pango_glyph_string_new());
    pango_shape_full(text + item->offset, item->length, text, length, &item->analysis,
                     glyphs.get());
    const int firstColumn = line.columnAt[item->offset];
    auto pangoX = [&](int byteOffset) {
      return std::lround((line.columnAt[byteOffset] - firstColumn) * grid.cellWidth * PANGO_SCALE);
    };
    const int count = glyphs->num_glyphs;
    for (int i = 0; i < count; ++i) {
      const int cluster = glyphs->log_clusters[i];
      int next = item->length;
      for (int j = i + 1; j < count; ++j) {
        if (glyphs->log_clusters[j] != cluster) {
          next = glyphs->log_clusters[j];
          break;
        }
      }
      const bool lastOfCluster = i + 1 == count || glyphs->log_clusters[i + 1] != cluster;
      glyphs->glyphs[i].geometry.width =
          lastOfCluster
              ? static_cast<int>(pangoX(item->offset + next) - pangoX(item->offset + cluster))
              : 0;
    }
    cairo_move_to(cr, grid.left + firstColumn * grid.cellWidth, baseline);
    if (showInOwnFont(cr, text, *item, *glyphs)) continue;
    PangoGlyphItem glyphItem{};
    glyphItem.item = item.get();
    glyphItem.glyphs = glyphs.get();
    pango_cairo_show_glyph_item(cr, text, &glyphItem);
  }
  g_list_free(items);
}

// One page: a report's lines on its paper and the grid its writer gave.
struct PageLines {
  PaperSize paper = PaperSize::B4Portrait;
  PdfGrid grid;
  std::vector<GridLine> lines;
};

PdfPageGrid gridOf(const PageLines& page) {
  int columns = std::max(1, page.grid.columns);
  for (const GridLine& line : page.lines) columns = std::max(columns, line.columns);
  const int rows = std::max({1, page.grid.rows, static_cast<int>(page.lines.size())});
  return pdfPageGrid(page.paper, columns, rows);
}

// Draws the page and ends it; false when the font is not the report's.
bool drawPage(cairo_t* cr, PangoContext* context, const PageLines& page, std::string* error) {
  const PdfPageGrid grid = gridOf(page);
  const OwnedFontDescription font(pango_font_description_new());
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_absolute_size(font.get(), grid.fontSize * PANGO_SCALE);
  pango_context_set_font_description(context, font.get());

  // fontconfig answers any family with some font: make sure it is this one.
  const OwnedObject loadedObject(pango_context_load_font(context, font.get()));
  auto* loaded = static_cast<PangoFont*>(loadedObject.get());
  if (!isFontFamily(loaded, kFontFamily)) {
    *error = std::string(kFontFamily) + "がありません";
    return false;
  }
  const OwnedMetrics metrics(pango_font_get_metrics(loaded, nullptr));
  const double ascent = pango_font_metrics_get_ascent(metrics.get()) / double(PANGO_SCALE);
  const double descent = pango_font_metrics_get_descent(metrics.get()) / double(PANGO_SCALE);

  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (std::size_t row = 0; row < page.lines.size(); ++row) {
    const double rowTop = grid.top + static_cast<double>(row) * grid.linePitch;
    drawRules(cr, grid, page.lines[row], rowTop + grid.linePitch / 2);
    drawText(cr, context, grid, page.lines[row],
             rowTop + (grid.linePitch - ascent - descent) / 2 + ascent);
  }
  cairo_show_page(cr);
  return true;
}

}  // namespace

// The surface, its cairo context and the pango context of one document,
// made on its first page: the document's first size is that page's.
struct PdfPagesDocument::Drawing {
  OwnedSurface surface;
  OwnedCairo cr;
  OwnedObject context;
};

PdfPagesDocument::PdfPagesDocument() = default;
PdfPagesDocument::~PdfPagesDocument() = default;

bool PdfPagesDocument::add(const PdfPage& page, std::string* error) {
  if (!error_.empty()) {
    *error = error_;
    return false;
  }
  // A report with a cover sheet is two pages of its paper.
  for (std::vector<GridLine>& lines : splitPages(page.reportBytes)) {
    const PageLines split{page.paper, page.grid, std::move(lines)};
    const PdfPageGrid grid = gridOf(split);
    if (!drawing_) {
      drawing_ = std::make_unique<Drawing>();
      drawing_->surface.reset(cairo_pdf_surface_create_for_stream(appendToString, &pdf_,
                                                                  grid.pageWidth, grid.pageHeight));
      drawing_->cr.reset(cairo_create(drawing_->surface.get()));
      drawing_->context.reset(pango_cairo_create_context(drawing_->cr.get()));
      pango_context_set_base_dir(static_cast<PangoContext*>(drawing_->context.get()),
                                 PANGO_DIRECTION_LTR);
    }
    // Each page on its own paper; the size holds from the page it is set before.
    cairo_pdf_surface_set_size(drawing_->surface.get(), grid.pageWidth, grid.pageHeight);
    if (!drawPage(drawing_->cr.get(), static_cast<PangoContext*>(drawing_->context.get()), split,
                  &error_)) {
      *error = error_;
      return false;
    }
  }
  return true;
}

bool PdfPagesDocument::finish(const PdfMetadata& metadata, std::string* pdf, std::string* error) {
  if (!error_.empty() || !drawing_) {
    *error = error_.empty() ? "PDFを描けません" : error_;
    return false;
  }
  cairo_surface_t* surface = drawing_->surface.get();
  // The document information goes out as the surface finishes.
  const std::string title = metadata.title.empty() ? std::string(kDefaultPdfTitle) : metadata.title;
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  if (!metadata.subject.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, metadata.subject.c_str());
  }
  const cairo_status_t drawn = cairo_status(drawing_->cr.get());
  cairo_surface_finish(surface);
  const cairo_status_t status =
      drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface);
  drawing_.reset();
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = "PDFを描けません";
    return false;
  }
  *pdf = std::move(pdf_);
  return true;
}

PdfPageGrid pdfPageGrid(PaperSize paper, int columns, int rows) {
  const PaperRow& row = paperRow(paper);
  PdfPageGrid grid;
  grid.pageWidth = row.widthMm * kPointsPerMm;
  grid.pageHeight = row.heightMm * kPointsPerMm;
  const double border = kMinBorderMm * kPointsPerMm;
  const double byHeight = (grid.pageHeight - 2 * border) / rows / kLineSpacing;
  const double byWidth = (grid.pageWidth - 2 * border) / columns * 2;
  grid.fontSize = std::min(byHeight, byWidth);
  grid.cellWidth = grid.fontSize / 2;
  grid.linePitch = grid.fontSize * kLineSpacing;
  grid.left = (grid.pageWidth - columns * grid.cellWidth) / 2;
  grid.top = (grid.pageHeight - rows * grid.linePitch) / 2;
  return grid;
}

bool renderReportsPdf(std::span<const PdfPage> pages, const PdfMetadata& metadata, std::string* pdf,
                      std::string* error) {
  PdfPagesDocument document;
  for (const PdfPage& page : pages) {
    if (!document.add(page, error)) return false;
  }
  return document.finish(metadata, pdf, error);
}

bool writeReportsPdf(const std::string& path, std::span<const PdfPage> pages,
                     const PdfMetadata& metadata, std::string* error) {
  std::string pdf;
  if (!renderReportsPdf(pages, metadata, &pdf, error)) return false;
  return writeNewFile(path, pdf, error);
}

bool renderReportPdf(PaperSize paper, PdfGrid grid, std::string_view reportBytes, std::string* pdf,
                     std::string* error) {
  const PdfPage page{paper, grid, reportBytes};
  return renderReportsPdf(std::span(&page, 1), PdfMetadata{}, pdf, error);
}

bool writeReportPdf(const std::string& path, PaperSize paper, PdfGrid grid,
                    std::string_view reportBytes, std::string* error) {
  const PdfPage page{paper, grid, reportBytes};
  return writeReportsPdf(path, std::span(&page, 1), PdfMetadata{}, error);
}
