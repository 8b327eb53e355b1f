// The literals of the printed report, UTF-8; they are encoded to Shift-JIS
// as they are sent. Columns are Shift-JIS bytes.
#pragma once

#include <string_view>

namespace report_texts {

// The screen notice while the report is sent (50 columns).
inline constexpr std::string_view kNotice = "   ***  印  刷  中  ***   ちょっとお待ちください。";

// The heading: the project and the categories.
inline constexpr std::string_view kProjectName = "    工事名称　";
inline constexpr std::string_view kBaseCategory1 =
    "    経費対象額は直接工事費＋仮設費（運搬費率のみ）";
inline constexpr std::string_view kBaseCategory2 = "    経費対象額は直接工事費";
inline constexpr std::string_view kBaseCategory3 = "    経費対象額は直接工事費＋仮設費";
inline constexpr std::string_view kTransportCategory1 = "    共通運搬費の区分　開削工事";
inline constexpr std::string_view kTransportCategory2 = "    共通運搬費の区分　推進工事（郊外）A";
inline constexpr std::string_view kTransportCategory3 = "    共通運搬費の区分　推進工事（市街）B";
inline constexpr std::string_view kSafetyCategory1 = "    安全費の区分　A";
inline constexpr std::string_view kSafetyCategory2 = "    安全費の区分　B";
inline constexpr std::string_view kEnvironmentCategory1 = "    環境対策費計上しない。";
inline constexpr std::string_view kEnvironmentCategory2 = "    環境対策費計上する。";
inline constexpr std::string_view kEnvironmentCategory3 = "    環境対策費（市街地）計上する。";
// The site management table of open cut is named by a line of 15 blanks.
inline constexpr std::string_view kOpenCutSiteManagement = "               ";
inline constexpr std::string_view kTunnelSiteManagement = "    現場管理費の区分　トンネル";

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
