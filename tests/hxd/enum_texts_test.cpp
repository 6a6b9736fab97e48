// Display texts of the hot-wire enumerations: every listed value in both
// forms, from the built-in table and from the test language library; values
// outside the lists, the laser-flash values among them, leave the text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/language_library.h"
#include "hxd/enum_texts.h"

namespace {

using namespace Hxd;

// One value and the text expected for it in each form. The origin cases have the same plain text
// in both forms, so with the test language their exported form carries the prefix as well.
struct Case {
  const char* name;
  std::function<void(Aux::CStringEx&, const Util::CFormatInfo&)> call;
  const char* display;  // NULL: the text stays as it was
  const char* exported;
};

// The text starts again at "before" for each form, so a call that writes nothing can be told from
// one that clears the text or leaves the other form's result.
void RunCase(const Case& c, bool language) {
  SCOPED_TRACE(std::string(c.name) + (language ? " (test language)" : ""));
  for (bool exportForm : {false, true}) {
    Aux::CStringEx text("before");
    c.call(text, Util::CFormatInfo(exportForm, false));
    const char* expected = exportForm ? c.exported : c.display;
    if (expected == nullptr) {
      EXPECT_STREQ(text, "before");
    } else if (expected[0] == '#' || !language) {
      EXPECT_STREQ(text, expected);
    } else {
      // With the test language "HOX 310" is expected as "[TST] HOX 310", while "#^^HOX_310" takes
      // the branch above and stays bare.
      EXPECT_EQ(std::string(text), std::string("[TST] ") + expected);
    }
  }
}

TEST(HxdEnumTexts, EveryValueInBothFormsFromBothTables) {
  // The int is cast inside the lambda, so a case can pass a number the enumeration does not list,
  // such as 3.
  auto instrument = [](int v) {
    return [v](Aux::CStringEx& t, const Util::CFormatInfo& i) { GetEnumString(t, INSTRUMENT_TYPE(v), i); };
  };
  auto origin = [](int v) {
    return [v](Aux::CStringEx& t, const Util::CFormatInfo& i) { GetEnumString(t, ORIGIN_TYPE(v), i); };
  };
  auto mode = [](int v) {
    return [v](Aux::CStringEx& t, const Util::CFormatInfo& i) { GetEnumString(t, MMENT_MODE(v), i); };
  };
  const Case cases[] = {
      {"instrument 1", instrument(1), "unknown", "#^^unknown"},
      {"instrument 2", instrument(2), "HOX 310", "#^^HOX_310"},
      {"instrument 0", instrument(0), nullptr, nullptr},
      {"instrument 3", instrument(3), nullptr, nullptr},
      {"origin 2", origin(2), "VELDRAN - Windows", "VELDRAN - Windows"},
      {"origin 3", origin(3), "VELDRAN - ASCII import", "VELDRAN - ASCII import"},
      {"origin 4 (a laser-flash value)", origin(4), nullptr, nullptr},
      {"origin 5", origin(5), nullptr, nullptr},
      {"origin 6", origin(6), nullptr, nullptr},
      {"origin 1", origin(1), nullptr, nullptr},
      {"mode 0", mode(0), nullptr, nullptr},
      {"mode 2", mode(2), nullptr, nullptr},
      {"mode 3", mode(3), nullptr, nullptr},
      {"mode -1", mode(-1), nullptr, nullptr},
  };
  for (const Case& c : cases) RunCase(c, false);
  // Built after the first round, which has to see the built-in texts, and kept in scope until the
  // second round is done.
  PyxTest::LanguageLibrary language;
  ASSERT_TRUE(language.Loaded());
  for (const Case& c : cases) RunCase(c, true);
}

}  // namespace
