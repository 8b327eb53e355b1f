#include "platform/text/japanese_date.h"

#include <locale.h>
#include <time.h>

#include <array>
#include <ctime>

#include "platform/text/utf8.h"

namespace {

// The locale of the era data, made once; null when it is not installed.
locale_t japaneseLocale() {
  static const locale_t locale = [] {
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.utf8"}) {
      if (locale_t made = ::newlocale(LC_TIME_MASK, name, nullptr)) return made;
    }
    return locale_t{};
  }();
  return locale;
}

std::tm dayOf(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  return tm;
}

std::string formatted(const char* format, int year, int month, int day, locale_t locale) {
  const std::tm tm = dayOf(year, month, day);
  std::array<char, 128> text{};
  const std::size_t size = ::strftime_l(text.data(), text.size(), format, &tm, locale);
  return std::string(text.data(), size);
}

// ASCII digits for full-width ones, and no blanks: strptime then reads
// the era form as the locale writes it.
std::string normalised(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (cp >= U'０' && cp <= U'９') {
      out += static_cast<char>('0' + (cp - U'０'));
    } else if (cp != U' ' && cp != U'　' && cp != U'\t') {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace

bool isCalendarDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool japaneseErasAvailable() { return japaneseLocale() != nullptr; }

std::string formatJapaneseDate(int year, int month, int day) {
  if (locale_t locale = japaneseLocale()) {
    // "-" drops the zeros in front, within the era's own year form too.
    return formatted("%-EY%-m月%-d日", year, month, day, locale);
  }
  return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

bool parseJapaneseDate(std::string_view text, int* year, int* month, int* day,
                       std::string* reason) {
  const locale_t locale = japaneseLocale();
  if (locale == nullptr) {
    *reason = "和暦を読むための ja_JP.UTF-8 ロケールがありません";
    return false;
  }
  const std::string given = normalised(text);
  std::tm tm{};
  tm.tm_mday = 0;
  const char* end = ::strptime_l(given.c_str(), "%EY%m月%d日", &tm, locale);
  if (end == nullptr || *end != '\0') {
    *reason = "日付として読めません（2026-04-01 か 令和8年4月1日 の形で書きます）";
    return false;
  }
  const int y = tm.tm_year + 1900;
  const int m = tm.tm_mon + 1;
  const int d = tm.tm_mday;
  if (!isCalendarDate(y, m, d)) {
    *reason = "暦にない日付です";
    return false;
  }
  // strptime counts the year within the era named, whether or not the day
  // lies in that era: the era of the day itself must be the one written.
  const std::string era = formatted("%EC", y, m, d, locale);
  if (era.empty() || given.compare(0, era.size(), era) != 0) {
    *reason = "その元号の期間にない日付です";
    return false;
  }
  *year = y;
  *month = m;
  *day = d;
  return true;
}
