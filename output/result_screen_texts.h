// The literals of the result screen, UTF-8. Every item label is 14 columns
// (the safety label 10 and its category letter 4), so the first amount of
// every row ends in column 31.
#pragma once

#include <string_view>

namespace result_screen_texts {

inline constexpr std::string_view kProjectName = "工事名称　";
inline constexpr std::string_view kDirectCost = "直 接 工 事 費";
inline constexpr std::string_view kSecondaryProducts = "  ２次製品費";
inline constexpr std::string_view kTransport = "率による運搬費";
inline constexpr std::string_view kBuiltUpTransport = "積み上げ運搬費";
inline constexpr std::string_view kPreparation = "率による準備費";
inline constexpr std::string_view kBuiltUpPreparation = "積み上げ準備費";
inline constexpr std::string_view kTechnicalManagement = "技 術 管 理 費";
inline constexpr std::string_view kBuiltUpTechnicalManagement = "積上技術管理費";
inline constexpr std::string_view kTemporaryWorks = "仮    設    費";
inline constexpr std::string_view kServices = "役    務    費";
inline constexpr std::string_view kSiteFacilities = "営  繕  損  料";
inline constexpr std::string_view kWorkerTransport = " 労務者輸送費 ";
inline constexpr std::string_view kSafety = "安  全  費";
inline constexpr std::string_view kSafetyA = "  Ａ";
inline constexpr std::string_view kSafetyB = "  Ｂ";
inline constexpr std::string_view kBuiltUpSafety = "積み上げ安全費";
inline constexpr std::string_view kEnvironment = "環境対策費    ";
inline constexpr std::string_view kBuiltUpEnvironment = "積上環境対策費";
inline constexpr std::string_view kCommonTemporary = "共 通 仮 設 費";
inline constexpr std::string_view kNetConstruction = "純  工  事  費";
inline constexpr std::string_view kSiteManagement = "現 場 管 理 費";
inline constexpr std::string_view kConstructionCost = "工  事  原  価";
inline constexpr std::string_view kGeneralAdministration = "一 般 管 理 費";
inline constexpr std::string_view kConstructionPrice = "工  事  価  格";

// Ends the rows of the items that can have a minimum applied.
inline constexpr std::string_view kLimitMark = "  限度額";
inline constexpr std::string_view kNoLimitMark = "        ";

// The environmental cost's cap, shown from a direct cost of 350,000,000.
inline constexpr std::string_view kEnvironmentCap = "　3,955,000円を限度とする。";
inline constexpr std::string_view kUrbanEnvironmentCap = "  5,705,000円を限度とする。";
inline constexpr std::string_view kEnvironmentEnd = " ";

}  // namespace result_screen_texts
