#include <gtest/gtest.h>

#include <ctime>

#include "platform/mfc/coledatetime.h"

namespace {

TEST(COleDateTime, KnownDatesBothWays) {
  const struct {
    int y, mo, d, h, mi, s;
    DATE date;
    const char* text;
    int dayOfWeek;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, "30.12.1899 00:00:00", 7},
      {1899, 12, 31, 0, 0, 0, 1.0, "31.12.1899 00:00:00", 1},
      {1900, 1, 1, 0, 0, 0, 2.0, "01.01.1900 00:00:00", 2},
      {1899, 12, 30, 18, 0, 0, 0.75, "30.12.1899 18:00:00", 7},
      {1899, 12, 29, 6, 0, 0, -1.25, "29.12.1899 06:00:00", 6},
      {1899, 12, 28, 12, 0, 0, -2.5, "28.12.1899 12:00:00", 5},
      {1970, 1, 1, 0, 0, 0, 25569.0, "01.01.1970 00:00:00", 5},
      {2000, 1, 1, 12, 0, 0, 36526.5, "01.01.2000 12:00:00", 7},
      {2024, 2, 29, 18, 30, 15, 45351.0 + 66615.0 / 86400.0, "29.02.2024 18:30:15", 5},
      {100, 1, 1, 0, 0, 0, -657434.0, "01.01.100 00:00:00", 6},  // %Y does not pad
      {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399.0 / 86400.0, "31.12.9999 23:59:59", 6},
  };
  for (const auto& c : cases) {
    const COleDateTime built(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(built.GetStatus(), COleDateTime::valid) << c.text;
    EXPECT_NEAR(DATE(built), c.date, 1e-9) << c.text;
    const COleDateTime read(c.date);
    EXPECT_EQ(read.GetYear(), c.y) << c.text;
    EXPECT_EQ(read.GetMonth(), c.mo) << c.text;
    EXPECT_EQ(read.GetDay(), c.d) << c.text;
    EXPECT_EQ(read.GetHour(), c.h) << c.text;
    EXPECT_EQ(read.GetMinute(), c.mi) << c.text;
    EXPECT_EQ(read.GetSecond(), c.s) << c.text;
    EXPECT_EQ(read.GetDayOfWeek(), c.dayOfWeek) << c.text;
    EXPECT_STREQ(read.Format("%d.%m.%Y %H:%M:%S"), c.text);
    EXPECT_STREQ(read.Format(), c.text);
  }
}

TEST(COleDateTime, RoundingFormatsAndStatus) {
  // Half a second before midnight rounds into the next day.
  const COleDateTime late(1.0 - 0.4 / 86400.0);
  EXPECT_STREQ(late.Format(), "31.12.1899 00:00:00");
  EXPECT_EQ(COleDateTime(45351.5).GetDayOfYear(), 60);

  const COleDateTime t(2024, 3, 5, 7, 8, 9);
  EXPECT_STREQ(t.Format(VAR_DATEVALUEONLY), "05.03.2024");
  EXPECT_STREQ(t.Format(VAR_TIMEVALUEONLY), "07:08:09");
  EXPECT_STREQ(t.Format("%#d.%#m.%y %j %%"), "5.3.24 065 %");
  EXPECT_STREQ(t.Format(""), "");

  COleDateTime bad(2023, 2, 29, 0, 0, 0);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(bad.GetYear(), AFX_OLE_DATETIME_ERROR);
  EXPECT_FALSE(bad.Format().IsEmpty());
  const struct {
    int y, mo, d, h, mi, s;
  } invalid[] = {{99, 12, 31, 0, 0, 0}, {10000, 1, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
                 {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, -1}, {1900, 2, 29, 0, 0, 0}};
  for (const auto& c : invalid) {
    COleDateTime d;
    EXPECT_EQ(d.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 1) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
  }
  EXPECT_EQ(COleDateTime(2000, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
  EXPECT_EQ(COleDateTime(3e6).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(-657434.5).GetStatus(), COleDateTime::valid);  // 0100-01-01 12:00

  COleDateTime nothing;
  nothing.SetStatus(COleDateTime::null);
  EXPECT_TRUE(nothing.Format().IsEmpty());
  EXPECT_EQ(nothing.GetDay(), AFX_OLE_DATETIME_ERROR);

  COleDateTime timeOnly;
  EXPECT_EQ(timeOnly.SetTime(12, 30, 0), 0);
  EXPECT_DOUBLE_EQ(DATE(timeOnly), 0.5208333333333334);
}

TEST(COleDateTime, ComparisonsFollowTime) {
  // Before the epoch a larger fraction is later in the day.
  EXPECT_TRUE(COleDateTime(-1.25) > COleDateTime(-1.0));
  EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-0.5));
  EXPECT_TRUE(COleDateTime(-0.5) == COleDateTime(0.5));  // both 1899-12-30 12:00
  EXPECT_TRUE(COleDateTime(2.0) >= COleDateTime(2.0));
  EXPECT_TRUE(COleDateTime(1.0) != COleDateTime(2.0));

  const COleDateTime now = COleDateTime::GetCurrentTime();
  ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_GE(now.GetYear(), 2024);
  EXPECT_LE(now.GetYear(), local.tm_year + 1900);
}

}  // namespace
