#include "platform/text/japanese_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each era's first and last days, 元年 on the first year, and a day of
// today's era; read back from the written form to the same day.
TEST(JapaneseDateTest, EraDatesWrittenAndReadBack) {
  if (!japaneseErasAvailable()) GTEST_SKIP() << "no ja_JP locale (scripts/install-deps.sh test)";
  struct Case {
    int year, month, day;
    const char* written;
  } cases[] = {
      {1989, 1, 7, "昭和64年1月7日"},     {1989, 1, 8, "平成元年1月8日"},
      {1989, 12, 31, "平成元年12月31日"}, {1990, 1, 1, "平成2年1月1日"},
      {2019, 4, 30, "平成31年4月30日"},   {2019, 5, 1, "令和元年5月1日"},
      {2019, 12, 31, "令和元年12月31日"}, {2020, 1, 1, "令和2年1月1日"},
      {2026, 4, 1, "令和8年4月1日"},      {2026, 12, 21, "令和8年12月21日"},
      {2028, 2, 29, "令和10年2月29日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(formatJapaneseDate(c.year, c.month, c.day), c.written);
    int year = 0, month = 0, day = 0;
    std::string reason;
    ASSERT_TRUE(parseJapaneseDate(c.written, &year, &month, &day, &reason)) << reason;
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(JapaneseDateTest, CalendarKnowsItsLeapYears) {
  EXPECT_TRUE(isCalendarDate(2024, 2, 29));
  EXPECT_TRUE(isCalendarDate(2000, 2, 29));
  EXPECT_FALSE(isCalendarDate(1900, 2, 29));
  EXPECT_FALSE(isCalendarDate(2026, 2, 29));
  EXPECT_FALSE(isCalendarDate(2026, 4, 31));
  EXPECT_FALSE(isCalendarDate(2026, 0, 1));
  EXPECT_FALSE(isCalendarDate(0, 1, 1));
}

}  // namespace
