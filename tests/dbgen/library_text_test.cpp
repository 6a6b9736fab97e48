// The library's texts by id: built-in table, language library, and the
// built-in text where the language library lacks an id.
#include <gtest/gtest.h>

#include <string>

#include "common/language_library.h"
#include "dbgen/library_text.h"
#include "resources/string_ids.h"

namespace {

std::string Text(UINT id) {
  Aux::CStringEx text = "(old)";
  Aux::CStringEx& result = DbGen::LoadLibraryText(text, id);
  EXPECT_EQ(&result, &text);
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << "the caller's state is back";
  return std::string(text);
}

// Called from the host's module state throughout.
TEST(LibraryText, ComesFromTheLibraryWhoeverCalls) {
  const struct {
    UINT id;
    const char* builtIn;
    const char* language;
  } cases[] = {
      {IDS_UNIT_MM, "mm", "[TST] mm"},
      {IDS_FMT_TEMP_CELSIUS, "%.1f \xB0" "C", "[TST] %.1f \xB0" "C"},
      // Added after the language library was made: the built-in text.
      {IDS_UNIT_MM2_PER_S, "mm^2/s", "mm^2/s"},
      // In neither table.
      {8003, "", ""},
      {8100, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.id), c.builtIn) << c.id;
  PyxTest::LanguageLibrary language;
  ASSERT_TRUE(language.Loaded());
  for (const auto& c : cases) EXPECT_EQ(Text(c.id), c.language) << c.id << " from the language library";
}

}  // namespace
