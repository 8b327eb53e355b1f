// The screens' texts against the columns they must fill: a mistyped blank
// (half-width for full-width or the other way round) changes a width.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/flow_texts.h"
#include "app/input_menu_texts.h"
#include "app/settings_texts.h"
#include "platform/text/sjis.h"

namespace {

// Marks a row whose width is left unchecked; expectTexts still checks its encoding and looks for
// control characters.
constexpr int kAnyWidth = -1;

// The name serves only to tell a failing row apart in the trace. The text is a view and owns
// nothing, so it must point at something that outlives the table, as the constants of the text
// headers do.
struct TextRow {
  const char* name;
  std::string_view text;
  int width;  // columns, or kAnyWidth where only the encoding matters
};

// An option text fills 45 columns and the category value label 11, so where the label follows an
// option the value begins after column 56, whichever group it belongs to. Changing one option's
// width would put its value out of line with the others. The safety options take two rows each,
// and both rows must reach the full 45.
const TextRow kSettingsTexts[] = {
    {"title band", settings_texts::kTitleBand, 78},
    {"title row", settings_texts::kTitleRow, 78},
    {"credit row", settings_texts::kCreditRow, 78},
    {"notice row", settings_texts::kNoticeRow, kAnyWidth},
    {"project name label", settings_texts::kProjectNameLabel, 18},
    {"base heading", settings_texts::kBaseHeading, 18},
    {"base option 1", settings_texts::kBaseOption1, 45},
    {"base option 2", settings_texts::kBaseOption2, 45},
    {"base option 3", settings_texts::kBaseOption3, 45},
    {"transport heading", settings_texts::kTransportHeading, 16},
    {"transport option 1", settings_texts::kTransportOption1, 45},
    {"transport option 2", settings_texts::kTransportOption2, 45},
    {"transport option 3", settings_texts::kTransportOption3, 45},
    {"safety heading", settings_texts::kSafetyHeading, 12},
    {"safety option A, first row", settings_texts::kSafetyOptionA1, 45},
    {"safety option A, second row", settings_texts::kSafetyOptionA2, 45},
    {"safety option B, first row", settings_texts::kSafetyOptionB1, 45},
    {"safety option B, second row", settings_texts::kSafetyOptionB2, 45},
    {"environment heading", settings_texts::kEnvironmentHeading, 16},
    {"environment option 1", settings_texts::kEnvironmentOption1, 45},
    {"environment option 2", settings_texts::kEnvironmentOption2, 45},
    {"environment option 3", settings_texts::kEnvironmentOption3, 45},
    {"category value label", settings_texts::kCategoryValueLabel, 11},
    {"command prompt", settings_texts::kCommandPrompt, 74},
    {"base prompt", settings_texts::kBasePrompt, 57},
    {"transport prompt", settings_texts::kTransportPrompt, 35},
    {"safety prompt", settings_texts::kSafetyPrompt, 35},
    {"environment prompt", settings_texts::kEnvironmentPrompt, 35},
    {"unused key text", settings_texts::kUnusedKeyText, 4},
};

// The ten labels, items 1 to 8 and the rest up to 11, share one width of 30 columns, so a blank
// lost in one of them fails here. The summaries have no column to fill and are checked for their
// characters alone.
const TextRow kInputMenuTexts[] = {
    {"header", input_menu_texts::kHeader, 59},
    {"project label", input_menu_texts::kProjectLabel, 12},
    {"base summary 1", input_menu_texts::kBaseSummaries[0], kAnyWidth},
    {"base summary 2", input_menu_texts::kBaseSummaries[1], kAnyWidth},
    {"base summary 3", input_menu_texts::kBaseSummaries[2], kAnyWidth},
    {"transport summary 1", input_menu_texts::kTransportSummaries[0], kAnyWidth},
    {"transport summary 2", input_menu_texts::kTransportSummaries[1], kAnyWidth},
    {"transport summary 3", input_menu_texts::kTransportSummaries[2], kAnyWidth},
    {"safety summary A", input_menu_texts::kSafetySummaries[0], kAnyWidth},
    {"safety summary B", input_menu_texts::kSafetySummaries[1], kAnyWidth},
    {"environment summary 1", input_menu_texts::kEnvironmentSummaries[0], kAnyWidth},
    {"environment summary 2", input_menu_texts::kEnvironmentSummaries[1], kAnyWidth},
    {"environment summary 3", input_menu_texts::kEnvironmentSummaries[2], kAnyWidth},
    {"item 1", input_menu_texts::kCalculateLabel, 30},
    {"item 2", input_menu_texts::kDirectCostLabel, 30},
    {"item 3", input_menu_texts::kSecondaryProductsLabel, 30},
    {"item 4", input_menu_texts::kBuiltUpTransportLabel, 30},
    {"item 5", input_menu_texts::kBuiltUpPreparationLabel, 30},
    {"item 6", input_menu_texts::kBuiltUpTechnicalManagementLabel, 30},
    {"item 7", input_menu_texts::kTemporaryWorksLabel, 30},
    {"item 8", input_menu_texts::kServicesLabel, 30},
    {"item 9", input_menu_texts::kBuiltUpSafetyLabel, 30},
    {"item 10", input_menu_texts::kBuiltUpEnvironmentLabel, 30},
    {"item 11", input_menu_texts::kCalculateAgainLabel, 30},
    {"item 0 row", input_menu_texts::kItemZeroRow, 39},
    {"command prompt", input_menu_texts::kCommandPrompt, 45},
    {"direct cost message", input_menu_texts::kDirectCostMessage, 33},
};

// The widths count a full-width character as two columns and a half-width one as one. The quit
// goodbye, for example, is four blanks and six full-width characters, 4 + 12 = 16; the final
// goodbye is the same six characters between two and three full-width spaces, 4 + 12 + 6 = 22.
const TextRow kFlowTexts[] = {
    {"print question", flow_texts::kPrintQuestion, 66},
    {"printing notice", flow_texts::kPrintingNotice, 16},
    {"report notice", flow_texts::kReportNotice, 50},
    {"quit notice", flow_texts::kQuitNotice, 32},
    {"quit question", flow_texts::kQuitQuestion, 20},
    {"quit goodbye", flow_texts::kQuitGoodbye, 16},
    {"paper prompt", flow_texts::kPaperPrompt, 47},
    {"margin prompt", flow_texts::kMarginPrompt, 29},
    {"final question", flow_texts::kFinalQuestion, 24},
    {"final goodbye", flow_texts::kFinalGoodbye, 22},
    {"overflow message", flow_texts::kOverflowMessage, 39},
};

// Takes a half-open range, so end is never read. The checks are EXPECTs, not ASSERTs: a bad row
// doesn't hide the ones after it, and one run lists every text that needs mending.
void expectTexts(const TextRow* begin, const TextRow* end) {
  for (const TextRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->name);
    EXPECT_TRUE(isSjisEncodable(row->text));
    EXPECT_FALSE(hasControlCharacters(row->text));
    if (row->width != kAnyWidth) {
      EXPECT_EQ(sjisWidth(row->text), row->width);
    }
  }
}

TEST(ScreenTexts, SettingsTextsFillTheirColumns) {
  // The bounds come from the array itself, so a row added to the table is checked without a count
  // to update.
  expectTexts(std::begin(kSettingsTexts), std::end(kSettingsTexts));
}

TEST(ScreenTexts, InputMenuTextsFillTheirColumns) {
  expectTexts(std::begin(kInputMenuTexts), std::end(kInputMenuTexts));
}

TEST(ScreenTexts, FlowTextsFillTheirColumns) {
  expectTexts(std::begin(kFlowTexts), std::end(kFlowTexts));
}

// Where a full-width and a half-width form look alike, the bytes decide.
TEST(ScreenTexts, AmbiguousCharactersHaveTheirBytes) {
  // The text is UTF-8 as the program holds it; sjis is the whole expected encoding, so a blank too
  // many at either end fails as well.
  struct Row {
    const char* name;
    std::string_view text;
    std::string sjis;
  };
  // Full-width characters give two bytes each, half-width katakana one. For the item 0 row that
  // makes 4 + 8 + 4 + 1 + 1 + 6 + 1 + 5 + 1 + 8 = 39 bytes, the same as its 39 columns above. When
  // editing, remember that a hexadecimal escape swallows every hexadecimal digit after it: a
  // literal must be split before a following 0 to 9 or A to F.
  const Row rows[] = {
      {"unused key text is twice 0x81 0x7C", settings_texts::kUnusedKeyText, "\x81\x7C\x81\x7C"},
      {"item 0 row ends in half-width katakana", input_menu_texts::kItemZeroRow,
       "    \x82\x4F\x81\x44\x8F\x49\x97\xB9    B \x82\xDC\x82\xBD\x82\xCD "
       "\xBD\xCD\xDF\xB0\xBD \x81\x44\x91\x4F\x89\xE6\x96\xCA"},
      {"final goodbye: two full-width spaces, three after", flow_texts::kFinalGoodbye,
       "\x81\x40\x81\x40\x82\xA8\x82\xC2\x82\xA9\x82\xEA\x82\xB3\x82\xDC"
       "\x81\x40\x81\x40\x81\x40"},
      {"quit goodbye: four blanks", flow_texts::kQuitGoodbye,
       "    \x82\xA8\x82\xC2\x82\xA9\x82\xEA\x82\xB3\x82\xDC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(encodeSjis(row.text), row.sjis);
  }
}

// The blanks inside a few texts are the point: their kind is checked
// where they stand.
TEST(ScreenTexts, BlanksAreOfTheirKind) {
  // The part must stand at the given offset exactly; finding it elsewhere in the text isn't
  // enough. Offsets are in bytes, not columns, and a full-width space is three bytes in UTF-8
  // though it fills two columns.
  struct Row {
    const char* name;
    std::string_view text;
    std::string_view part;
    std::size_t at;  // byte offset in the UTF-8 text
  };
  // For the two labels that end in a pair of full-width spaces, the offset is the size less 6, two
  // characters of three bytes. The header's offset is its size less that of the expected ending.
  // The margin prompt's offset is searched for, so that row asks for the mark but not for a fixed
  // place.
  const Row rows[] = {
      {"project label ends with two full-width spaces", settings_texts::kProjectNameLabel, "　　",
       settings_texts::kProjectNameLabel.size() - 6},
      {"transport heading begins with a full-width space", settings_texts::kTransportHeading, "　",
       0},
      {"environment option 2 begins blank, full-width, blank", settings_texts::kEnvironmentOption2,
       " 　 ", 0},
      {"item 9 ends with two full-width spaces", input_menu_texts::kBuiltUpSafetyLabel, "　　",
       input_menu_texts::kBuiltUpSafetyLabel.size() - 6},
      {"menu prompt begins with half-width katakana", input_menu_texts::kCommandPrompt,
       "    ﾌｧﾝｸｼｮﾝｷｰ", 0},
      {"menu header: nine blanks, two full-width, seven blanks", input_menu_texts::kHeader,
       "         　　       Ｖｅｒ　３．０ ",
       input_menu_texts::kHeader.size() -
           std::string_view("         　　       Ｖｅｒ　３．０ ").size()},
      {"margin prompt holds the wave dash 0x81 0x60", flow_texts::kMarginPrompt, "～",
       flow_texts::kMarginPrompt.find("～")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_LE(row.at + row.part.size(), row.text.size());
    EXPECT_EQ(row.text.substr(row.at, row.part.size()), row.part);
  }
  // U+301C and U+FF5E look alike on screen. The row above shows only that the prompt holds the
  // character written here; this line ties that character to its bytes.
  EXPECT_EQ(encodeSjis("～"), "\x81\x60");
}

// The credit names no one: it is the program's subject, 23 columns.
TEST(ScreenTexts, CreditRowHasItsParts) {
  // The row is taken apart as 41 blanks, the credit and the date. In columns that is 41 + 23 + 14
  // = 78, the width the settings table asks of the whole row.
  const std::string_view row = settings_texts::kCreditRow;
  // A blank is one byte and one column, so here the byte count of substr is also the column count.
  EXPECT_EQ(row.substr(0, 41), std::string(41, ' '));
  EXPECT_TRUE(row.ends_with("  平成８年５月"));
  // The cut is made in bytes, hence the date's size and not its width: two blanks and six
  // full-width characters are 20 bytes but 14 columns.
  const std::string_view credit =
      row.substr(41, row.size() - 41 - std::string_view("  平成８年５月").size());
  EXPECT_EQ(sjisWidth(credit), 23);
}

// Every function key's text, with the carriage return, fits its 15 bytes.
TEST(ScreenTexts, KeyWordsFitAFunctionKey) {
  // A word added for a function key on either screen belongs in this list, as nothing here gathers
  // the words by itself.
  for (std::string_view word :
       {settings_texts::kNameWord, settings_texts::kBaseWord, settings_texts::kTransportWord,
        settings_texts::kSafetyWord, settings_texts::kEnvironmentWord,
        settings_texts::kUnusedKeyText, settings_texts::kNextScreenWord,
        input_menu_texts::kCalculateWord, input_menu_texts::kDirectCostWord,
        input_menu_texts::kSecondaryProductsWord, input_menu_texts::kBuiltUpTransportWord,
        input_menu_texts::kBuiltUpPreparationWord,
        input_menu_texts::kBuiltUpTechnicalManagementWord, input_menu_texts::kTemporaryWorksWord,
        input_menu_texts::kServicesWord, input_menu_texts::kBuiltUpSafetyWord,
        input_menu_texts::kBuiltUpEnvironmentWord}) {
    SCOPED_TRACE(std::string(word));
    EXPECT_EQ(sjisWidth(word), 4);
    // Two full-width characters take 6 bytes in UTF-8, and the carriage return makes 7. The limit
    // is on bytes, so the width check above can't stand in for it.
    EXPECT_LE(word.size() + 1, 15u);
  }
}

}  // namespace
