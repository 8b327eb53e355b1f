// The widths of the result screen's and the report's literals: every
// amount ends in its column only while each label keeps its width, so a
// mistyped blank or full-width space shows here first.
#include <gtest/gtest.h>

#include <string_view>

#include "output/report_texts.h"
#include "output/result_screen_texts.h"
#include "platform/text/sjis.h"

namespace {

struct Width {
  std::string_view text;
  int columns;
};

void expectWidths(std::initializer_list<Width> rows) {
  for (const Width& row : rows) {
    SCOPED_TRACE(std::string(row.text));
    EXPECT_EQ(sjisWidth(row.text), row.columns);
    const auto sjis = encodeSjis(row.text);
    ASSERT_TRUE(sjis.has_value());
    EXPECT_EQ(static_cast<int>(sjis->size()), row.columns);
    EXPECT_FALSE(hasControlCharacters(row.text));
  }
}

TEST(ResultScreenTexts, LabelsAreFourteenColumns) {
  namespace t = result_screen_texts;
  expectWidths({
      {t::kDirectCost, 14},
      {t::kTransport, 14},
      {t::kBuiltUpTransport, 14},
      {t::kPreparation, 14},
      {t::kBuiltUpPreparation, 14},
      {t::kTechnicalManagement, 14},
      {t::kBuiltUpTechnicalManagement, 14},
      {t::kTemporaryWorks, 14},
      {t::kServices, 14},
      {t::kSiteFacilities, 14},
      {t::kWorkerTransport, 14},
      {t::kBuiltUpSafety, 14},
      {t::kEnvironment, 14},
      {t::kBuiltUpEnvironment, 14},
      {t::kCommonTemporary, 14},
      {t::kNetConstruction, 14},
      {t::kSiteManagement, 14},
      {t::kConstructionCost, 14},
      {t::kGeneralAdministration, 14},
      {t::kConstructionPrice, 14},
      // The safety label and its category letter share the fourteen.
      {t::kSafety, 10},
      {t::kSafetyA, 4},
      {t::kSafetyB, 4},
  });
}

TEST(ResultScreenTexts, PiecesAfterTheAmounts) {
  namespace t = result_screen_texts;
  expectWidths({
      {t::kProjectName, 10},
      {t::kSecondaryProducts, 12},
      {t::kLimitMark, 8},
      {t::kNoLimitMark, 8},
      {t::kEnvironmentCap, 27},
      {t::kUrbanEnvironmentCap, 27},
  });
  EXPECT_EQ(encodeSjis(t::kEnvironmentCap)->substr(0, 2), "\x81\x40");  // a full-width blank
  EXPECT_EQ(t::kUrbanEnvironmentCap.substr(0, 2), "  ");
}

TEST(ReportTexts, ItemLabelsAreEighteenColumns) {
  namespace t = report_texts;
  expectWidths({
      {t::kDirectCost, 18},
      {t::kTransport, 18},
      {t::kBuiltUpTransport, 18},
      {t::kPreparation, 18},
      {t::kBuiltUpPreparation, 18},
      {t::kTechnicalManagement, 18},
      {t::kBuiltUpTechnicalManagement, 18},
      {t::kTemporaryWorks, 18},
      {t::kServices, 18},
      {t::kSiteFacilities, 18},
      {t::kWorkerTransport, 18},
      {t::kBuiltUpSafety, 18},
      {t::kEnvironment, 18},
      {t::kBuiltUpEnvironment, 18},
      {t::kCommonTemporary, 18},
      {t::kNetConstruction, 18},
      {t::kSiteManagement, 18},
      {t::kConstructionCost, 18},
      {t::kGeneralAdministration, 18},
      {t::kConstructionPrice, 18},
      {t::kSafety, 14},
      {t::kSafetyA, 4},
      {t::kSafetyB, 4},
  });
}

TEST(ReportTexts, HeadingAndTails) {
  namespace t = report_texts;
  expectWidths({
      {t::kProjectName, 14},
      {t::kOpenCutSiteManagement, 15},
      {t::kSecondaryProducts, 12},
      {t::kLimitMark, 8},
      {t::kPercent, 2},
  });
  // The full-width blanks the report spells with: after 工事名称, inside
  // 役務費 and 工事価格, and in front of 積み上げ安全費.
  EXPECT_EQ(encodeSjis(t::kProjectName)->substr(12), "\x81\x40");
  EXPECT_EQ(encodeSjis(t::kServices)->substr(6, 4), "\x81\x40\x81\x40");
  EXPECT_EQ(encodeSjis(t::kBuiltUpSafety)->substr(0, 4), "\x81\x40\x81\x40");
  EXPECT_EQ(std::string(t::kOpenCutSiteManagement), std::string(15, ' '));
}

}  // namespace
