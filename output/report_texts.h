// The literals of the printed report, UTF-8; they are encoded to Shift-JIS
// as they are sent. Columns are Shift-JIS bytes.
#pragma once

#include <string_view>

#include "output/category_texts.h"

namespace report_texts {

// The heading: the project and the categories (the category lines are those
// of category_texts.h, as the input menu lists them).
inline constexpr std::string_view kProjectName = "    工事名称　";
inline constexpr auto& kBaseCategories = category_texts::kBaseSummaries;
inline constexpr auto& kTransportCategories = category_texts::kTransportSummaries;
inline constexpr auto& kSafetyCategories = category_texts::kSafetySummaries;
inline constexpr auto& kEnvironmentCategories = category_texts::kEnvironmentSummaries;
// The site management table of open cut is named by a line of 15 blanks.
inline constexpr std::string_view kOpenCutSiteManagement = "               ";
inline constexpr std::string_view kTunnelSiteManagement = "    現場管理費の区分　トンネル";
// By transportCategory: the table of open cut, then of pipe jacking twice.
inline constexpr std::string_view kSiteManagementCategories[] = {
    kOpenCutSiteManagement, kTunnelSiteManagement, kTunnelSiteManagement};

// Item labels: 18 columns each (the safety label 14 and its letter 4), so the
// point of every first amount stands in column 35.
inline constexpr std::string_view kDirectCost = "    直 接 工 事 費";
inline constexpr std::string_view kSecondaryProducts = "  ２次製品費";
inline constexpr std::string_view kTransport = "    率による運搬費";
inline constexpr std::string_view kBuiltUpTransport = "    積み上げ運搬費";
inline constexpr std::string_view kPreparation = "    率による準備費";
inline constexpr std::string_view kBuiltUpPreparation = "    積み上げ準備費";
inline constexpr std::string_view kTechnicalManagement = "    技 術 管 理 費";
inline constexpr std::string_view kBuiltUpTechnicalManagement = "    積上技術管理費";
inline constexpr std::string_view kTemporaryWorks = "    仮    設    費";
inline constexpr std::string_view kServices = "    役　　務　　費";
inline constexpr std::string_view kSiteFacilities = "    営  繕  損  料";
inline constexpr std::string_view kWorkerTransport = "     労務者輸送費 ";
inline constexpr std::string_view kSafety = "    安  全  費";
inline constexpr std::string_view kSafetyA = "  Ａ";
inline constexpr std::string_view kSafetyB = "  Ｂ";
// By safetyCategory.
inline constexpr std::string_view kSafetyLetters[] = {kSafetyA, kSafetyB};
inline constexpr std::string_view kBuiltUpSafety = "　　積み上げ安全費";
inline constexpr std::string_view kEnvironment = "    環 境 対 策 費";
inline constexpr std::string_view kBuiltUpEnvironment = "    積上環境対策費";
inline constexpr std::string_view kCommonTemporary = "    共 通 仮 設 費";
inline constexpr std::string_view kNetConstruction = "    純  工  事  費";
inline constexpr std::string_view kSiteManagement = "    現 場 管 理 費";
inline constexpr std::string_view kConstructionCost = "    工  事  原  価";
inline constexpr std::string_view kGeneralAdministration = "    一 般 管 理 費";
inline constexpr std::string_view kConstructionPrice = "    工　事　価　格";

// Stands where the base amount stands when a minimum or limit was applied.
inline constexpr std::string_view kLimitMark = "  限度額";

// Follows a rate in percent.
inline constexpr std::string_view kPercent = " %";

// The environmental cost at its cap (a direct cost of 350,000,000 or more).
inline constexpr std::string_view kEnvironmentCap =
    "  直接工事費3.5億円限度、i=111.4*P1^-0.2334=1.13 %";
inline constexpr std::string_view kUrbanEnvironmentCap =
    "  直接工事費3.5億円限度、i=111.4*P1^-0.2334+0.5=1.63 %";

}  // namespace report_texts
