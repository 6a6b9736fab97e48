// Enumeration texts from a table: listed values, values between and outside
// the listed ones, values without token, a value listed twice.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/language_library.h"
#include "dbgen/enum_text.h"
#include "resources/string_ids.h"

namespace {

const DbGen::EnumText kTexts[] = {
    {1, "#^^One", IDS_YES},
    {3, "#^^Three", IDS_NO},
    {4, nullptr, IDS_UNIT_MM},  // the text also on export
    {5, "#^^Five", IDS_UNIT_MM2_PER_S},
    {1, "#^^Shadowed", IDS_NO},  // a later entry of a listed value
    {INT_MIN, "#^^Lowest", IDS_UNIT_V},
};

std::string Text(std::int32_t value, bool exportForm, std::span<const DbGen::EnumText> table = kTexts) {
  Aux::CStringEx text = "(old)";
  Aux::CStringEx& result = DbGen::GetEnumText(text, value, table, Util::CFormatInfo(exportForm, true));
  EXPECT_EQ(&result, &text);
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << "the caller's state is back";
  return std::string(text);
}

TEST(EnumText, ByTableInBothFormsAndBothTables) {
  const struct {
    const char* name;
    std::int32_t value;
    const char* display;
    const char* exported;
    const char* languageDisplay;
    const char* languageExported;
  } cases[] = {
      {"first listed", 1, "Yes", "#^^One", "[TST] Yes", "#^^One"},
      {"between listed", 2, "(old)", "(old)", "(old)", "(old)"},
      {"listed", 3, "No", "#^^Three", "[TST] No", "#^^Three"},
      {"no token", 4, "mm", "mm", "[TST] mm", "[TST] mm"},
      {"id the language library lacks", 5, "mm^2/s", "#^^Five", "mm^2/s", "#^^Five"},
      {"listed at INT_MIN", INT_MIN, "V", "#^^Lowest", "[TST] V", "#^^Lowest"},
      {"below", 0, "(old)", "(old)", "(old)", "(old)"},
      {"above", 6, "(old)", "(old)", "(old)", "(old)"},
      {"INT_MAX", INT_MAX, "(old)", "(old)", "(old)", "(old)"},
      {"negative", -1, "(old)", "(old)", "(old)", "(old)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.value, false), c.display) << c.name;
    EXPECT_EQ(Text(c.value, true), c.exported) << c.name;
  }
  PyxTest::LanguageLibrary language;
  ASSERT_TRUE(language.Loaded());
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.value, false), c.languageDisplay) << c.name;
    EXPECT_EQ(Text(c.value, true), c.languageExported) << c.name;
  }
}

TEST(EnumText, FirstEntryOfAValueCountsAndAnEmptyTableLeavesTheText) {
  EXPECT_EQ(DbGen::FindEnumText(kTexts, 1), &kTexts[0]);
  EXPECT_EQ(DbGen::FindEnumText(kTexts, 2), nullptr);
  EXPECT_EQ(Text(1, true), "#^^One");
  EXPECT_EQ(Text(1, false, {}), "(old)");
  EXPECT_EQ(Text(1, true, {}), "(old)");
}

}  // namespace
