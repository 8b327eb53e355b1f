// The forms in which estimators write a number in a spreadsheet cell,
// beside plain ASCII: full-width digits as an IME types them, and for an
// amount the yen sign before it or 円 after it. They are read as the same
// number written in ASCII; a form that stays refused (a negative written
// with △ or ▲) is refused with what to write instead.
#pragma once

#include <string>
#include <string_view>

// Rewrites text into ASCII for the decimal reader: the full-width digits,
// comma, point, plus and minus (and U+2212) as their ASCII characters; for
// an amount (currency) a yen sign before the number (¥, ￥, or the
// backslash that a Shift-JIS yen sign decodes to) and 円 after it dropped;
// blanks around it, the ideographic space among them, trimmed. false, with
// the reason in Japanese, for a negative written with △ or ▲.
bool asciiNumberText(std::string_view text, bool currency, std::string* ascii, std::string* reason);
