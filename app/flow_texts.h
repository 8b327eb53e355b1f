// The texts of the program loop's questions and notices.
#pragma once

#include <string_view>

#include "platform/terminal/line_input.h"

namespace flow_texts {

// Asked on row 24, below the result screen.
inline constexpr std::string_view kPrintQuestion =
    "用紙をプリンターにセットしてください。印刷しますか。Y / N / B / Q ";
inline constexpr std::string_view kPrintingNotice = "    印刷します。";
// After "Q" at the print question, on a cleared screen.
inline constexpr std::string_view kQuitNotice = "    終了します。ご苦労様でした。";
inline constexpr std::string_view kQuitQuestion = "終了しますか。Y / N ";
// After "Y" at the quit question: four blanks, 16 columns.
inline constexpr std::string_view kQuitGoodbye = "    おつかれさま";
inline constexpr std::string_view kPaperPrompt = "    Ｂ４縦 --1,　Ａ４横 --2　選択してください。";
inline constexpr std::string_view kMarginPrompt = "    上部余白文字数[ 1～5 ] ＝";
// The screen while the report is sent (50 columns).
inline constexpr std::string_view kReportNotice =
    "   ***  印  刷  中  ***   ちょっとお待ちください。";
// Asked after printing.
inline constexpr std::string_view kFinalQuestion = "終了しますか。Y / N / B ";
// After printing: two full-width spaces before, three after; 22 columns.
inline constexpr std::string_view kFinalGoodbye = "　　おつかれさま　　　";
// Shown instead of the result screen when a result is not finite: the
// message of a number too large for its line.
inline constexpr std::string_view kOverflowMessage = ::kOverflowMessage;

}  // namespace flow_texts
