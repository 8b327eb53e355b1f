// The literals of the cover sheet (工事費総括表), UTF-8; encoded to Shift-JIS
// as they are sent. Columns are Shift-JIS bytes.
#pragma once

#include <string_view>

#include "output/report_texts.h"

namespace cover_sheet_texts {

// The title, centred over the 90 columns of the rules.
inline constexpr std::string_view kTitle = "                                    工 事 費 総 括 表";

// The header's labels: 14 columns each, ending in a full-width space, as
// the report's project name line is.
inline constexpr std::string_view kRevision = "    設計区分　";
inline constexpr std::string_view kProjectNumber = "    工事番号　";
inline constexpr std::string_view kProjectName = report_texts::kProjectName;
inline constexpr std::string_view kLocation = "    工事場所　";
inline constexpr std::string_view kPeriod = "    工　　期　";
inline constexpr std::string_view kClient = "    発 注 者　";
inline constexpr std::string_view kPreparedOn = "    作 成 日　";
inline constexpr std::string_view kPreparedBy = "    作 成 者　";

// 設計区分: revision 0, and the words around n for 第n回変更.
inline constexpr std::string_view kOriginalDesign = "当初";
inline constexpr std::string_view kRevisionBefore = "第";
inline constexpr std::string_view kRevisionAfter = "回変更";

// Between and after the dates of the period.
inline constexpr std::string_view kPeriodFrom = " から";
inline constexpr std::string_view kPeriodTo = " まで";

// The summary's labels, 18 columns as the report's, so that the point of
// every amount stands in column 35.
inline constexpr std::string_view kDirectCost = report_texts::kDirectCost;
inline constexpr std::string_view kCommonTemporary = report_texts::kCommonTemporary;
inline constexpr std::string_view kNetConstruction = report_texts::kNetConstruction;
inline constexpr std::string_view kSiteManagement = report_texts::kSiteManagement;
inline constexpr std::string_view kConstructionCost = report_texts::kConstructionCost;
inline constexpr std::string_view kGeneralAdministration = report_texts::kGeneralAdministration;
inline constexpr std::string_view kConstructionPrice = report_texts::kConstructionPrice;
inline constexpr std::string_view kConsumptionTax = "    消費税相当額  ";
inline constexpr std::string_view kContractPrice = "    請 負 工 事 費";
// After the tax: the rate it was charged at, "  （税率 10%）".
inline constexpr std::string_view kRateBefore = "  （税率 ";
inline constexpr std::string_view kRateAfter = "%）";

}  // namespace cover_sheet_texts
