#include "platform/format/format_info.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/format/util_init.h"

namespace {

TEST(FormatInfo, OptionsAreWhatTheHostSet) {
  Util::CFormatInfo info;
  EXPECT_FALSE(info.IsExport());
  EXPECT_TRUE(info.IsUnit());
  EXPECT_FALSE(info.Is1stPartOnly());
  EXPECT_FALSE(info.Is2ndPartOnly());
  EXPECT_FALSE(info.IsSpecFmt());
  EXPECT_STREQ(info.GetSpecFmt(), "");

  info.SetExport(true);
  info.SetUnit(false);
  info.Set1stPartOnly(true);
  info.Set2ndPartOnly(true);
  info.SetSpecFmt(true, "%Y-%m-%d");
  const Util::CFormatInfo& view = info;  // the library sees it const
  EXPECT_TRUE(view.IsExport());
  EXPECT_FALSE(view.IsUnit());
  EXPECT_TRUE(view.Is1stPartOnly());
  EXPECT_TRUE(view.Is2ndPartOnly());
  EXPECT_TRUE(view.IsSpecFmt());
  EXPECT_STREQ(view.GetSpecFmt(), "%Y-%m-%d");
  info.SetSpecFmt(true, nullptr);
  EXPECT_STREQ(view.GetSpecFmt(), "");

  const Util::CFormatInfo exportNoUnit(true, false);
  EXPECT_TRUE(exportNoUnit.IsExport());
  EXPECT_FALSE(exportNoUnit.IsUnit());

  Util_InitExtDll();
  Util_InitExtDll();
  EXPECT_TRUE(Util::IsExtDllInitialized());
}

TEST(FormatInfo, FormatValueWritesByTheFormatAndReturnsTheText) {
  const Util::CFormatInfo info;
  const struct {
    const char* format;
    int value;
    const char* expected;
  } ints[] = {
      {"%d", 42, "42"},
      {"%d", -1, "-1"},
      {"%03d", 7, "007"},
      {"#%x", 255, "#ff"},
      {"%hd", 65537, "1"},
      {"no conversion", 5, "no conversion"},
      {"100%% %d", 3, "100% 3"},
      // Formats that would read a wrong or missing argument fall back to %d.
      {"%s", 12, "12"},
      {"%d %d", 12, "12"},
      {"%f", 12, "12"},
      {"%ld", 12, "12"},
      {"%n", 12, "12"},
      {"%*d", 12, "12"},
      {"%1000d", 12, "12"},
      {"%", 12, "12"},
      {nullptr, 12, "12"},
  };
  for (const auto& c : ints) {
    Aux::CStringEx text("old");
    Aux::CStringEx& result = info.FormatValue(text, c.format, c.value);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.expected) << (c.format ? c.format : "(null)");
  }

  const struct {
    const char* format;
    double value;
    const char* expected;
  } doubles[] = {
      {"%.1f", 25.04, "25.0"},
      {"%.4f mm", 1.5, "1.5000 mm"},
      {"%.1f \xB0" "C", 20.0, "20.0 \xB0" "C"},
      {"%.2e", 12345.0, "1.23e+04"},
      {"%lf", 0.5, "0.500000"},
      {"%+.3g", 2.0, "+2"},
      {"%d", 2.5, "2.5"},
      {"%s", 2.5, "2.5"},
      {"%Lf", 2.5, "2.5"},
      {"%.1f %.1f", 2.5, "2.5"},
      {"%.9999f", 2.5, "2.5"},
  };
  for (const auto& c : doubles) {
    Aux::CStringEx text;
    EXPECT_EQ(info.FormatValue(text, c.format, c.value), c.expected) << c.format;
  }
}

TEST(FormatInfo, TwoFormatsChooseByTheUnitOption) {
  const struct {
    bool unit;
    bool exportForm;
    const char* expected;
  } cases[] = {
      {true, false, "1.250 mm"},
      {true, true, "1.250 mm"},
      {false, false, "1.250"},
      {false, true, "1.250"},
  };
  for (const auto& c : cases) {
    const Util::CFormatInfo info(c.exportForm, c.unit);
    Aux::CStringEx text;
    EXPECT_EQ(info.FormatValue(text, "%.3f mm", "%.3f", 1.25), c.expected);
    EXPECT_EQ(info.FormatInvalidValue(text), "---");
  }
}

}  // namespace
