/*
 * Ties each result's name and label to a pointer to member of CostResults, so that a writer can
 * walk the rows and fetch every value from a results object without naming a field. Row order is
 * the column order of the CSV records and the member order of the JSON ones, so moving a row moves
 * its output in both. The static_assert compares only the number of rows with the header's
 * constant. It does not look at the pointers: a new row must set one itself, since the CSV writer
 * takes a row with neither number nor item for a flag.
 */
#include "estimate_file/result_fields.h"

namespace {

using R = CostResults;

// clang-format off
constexpr ResultField kResultFields[] = {
    {"transportBase", "共通運搬費の経費対象額",          &R::transportBase,          nullptr,                     nullptr},
    {"transport", "率による運搬費",              nullptr,                    &R::transport,               nullptr},
    {"transportRatePercent", "運搬費率（%）",   &R::transportRatePercent,   nullptr,                     nullptr},
    {"expenseBase", "準備費・技術管理費の経費対象額",            &R::expenseBase,            nullptr,                     nullptr},
    {"preparation", "率による準備費",            nullptr,                    &R::preparation,             nullptr},
    {"technicalManagement", "技術管理費",    nullptr,                    &R::technicalManagement,     nullptr},
    {"targetAmount", "営繕損料・労務者輸送費・安全費の対象額",           &R::targetAmount,           nullptr,                     nullptr},
    {"siteFacilities", "営繕損料",         nullptr,                    &R::siteFacilities,          nullptr},
    {"workerTransport", "労務者輸送費",        nullptr,                    &R::workerTransport,         nullptr},
    {"safety", "安全費",                 nullptr,                    &R::safety,                  nullptr},
    {"environment", "環境対策費",            nullptr,                    &R::environment,             nullptr},
    {"environmentRatePercent", "環境対策費率（%）", &R::environmentRatePercent, nullptr,                     nullptr},
    {"netConstructionCost", "純工事費",    &R::netConstructionCost,    nullptr,                     nullptr},
    {"commonTemporaryCost", "共通仮設費",    &R::commonTemporaryCost,    nullptr,                     nullptr},
    {"siteManagementTarget", "現場管理費の対象額",   &R::siteManagementTarget,   nullptr,                     nullptr},
    {"siteManagement", "現場管理費",         nullptr,                    &R::siteManagement,          nullptr},
    {"constructionCost", "工事原価",       &R::constructionCost,       nullptr,                     nullptr},
    {"generalAdministration", "一般管理費",  nullptr,                    &R::generalAdministration,   nullptr},
    {"constructionPrice", "工事価格",      &R::constructionPrice,      nullptr,                     nullptr},
};
// clang-format on

static_assert(std::size(kResultFields) == kResultFieldCount);

}  // namespace

// The span views the constant table and copies nothing, so it stays valid for the whole run.
std::span<const ResultField> resultFields() { return kResultFields; }
