#include <gtest/gtest.h>

#include <string>

#include "dbgen/module_state.h"
#include "platform/mfc/cwinapp.h"
#include "resources/string_ids.h"

namespace {

// The built-in table of the library's own module, whatever language library
// the configuration may have installed over it. The texts below are the
// ones whose exact bytes are easy to get wrong: line breaks with their
// blanks, and the single-byte degree and micro signs.
TEST(BuiltInStrings, HoldTheExactTexts) {
  const HINSTANCE library = DbGen::LibraryModuleState()->m_hCurrentInstanceHandle;
  ASSERT_NE(library, nullptr);
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {IDS_ASK_USE_FOREIGN_DATABASE,
       "The database doesn't contain PYX information. \nAre you sure you want to use it for PYX ?"},
      {IDS_DATABASE_CAPTION, "PYX Database"},
      {IDS_ERR_GENERAL_DATABASE, "General database error."},
      {IDS_ERR_ACCESS_DATABASE,
       "Error while accessing database. \nPossible reason(s) : \n   - file is write-protected \n"
       "   - file has incorrect format \n   - file is corrupted "},
      {IDS_UNDEFINED, "undefined"},
      {IDS_FMT_TEMP_CELSIUS, "%.1f \xB0" "C"},
      {IDS_UNIT_CELSIUS, "\xB0" "C"},
      {IDS_FMT_ACQ_TIME, "%.1f \xB5s"},
      {IDS_INSTRUMENT_HOX_310, "HOX 310"},
      {IDS_UNIT_MM2_PER_S, "mm^2/s"},
  };
  for (const Case& c : cases) {
    const char* text = AfxFindStringInModule(library, c.id);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_EQ(std::string(text), c.text) << c.id;
  }
  // Ids that no text of the library uses are not in the table.
  for (UINT id : {8003u, 8052u, 8082u, 8100u}) EXPECT_EQ(AfxFindStringInModule(library, id), nullptr) << id;
}

}  // namespace
