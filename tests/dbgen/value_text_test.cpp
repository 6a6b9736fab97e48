// Texts of values: the undefined value, the Celsius format, date-times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/language_library.h"
#include "dbgen/module_state.h"
#include "dbgen/value_text.h"
#include "platform/mfc/cwinapp.h"

namespace {

using PyxTest::LanguageLibrary;

// Checks texts made by the value formatters, with the built-in strings and while a LanguageLibrary
// is alive, whose texts start with "[TST]". The undefined text follows that library as it comes
// and goes, but the display form of the Celsius format is kept from its first fetch, so the order
// of fetches within a process decides what the tests see. The date-time tests run tables of cases
// through the two overloads of _FmtVal_DateTime. Buffers start out as "old", so a formatter that
// appends or writes nothing is caught.
std::string Undefined(bool parentheses) {
  Aux::CStringEx text = "old";
  DbGen::MakeUndefinedText(text, parentheses);
  return std::string(text);
}

// Called from the host's module state: the function switches to the
// library's itself.
TEST(ValueText, MakeUndefinedText) {
  EXPECT_EQ(Undefined(false), "undefined");
  EXPECT_EQ(Undefined(true), "(undefined)");
  {
    // The block ends the library's life before the last checks, which expect the built-in texts
    // again: a text cached here, as the Celsius format is, would fail them.
    LanguageLibrary language;
    ASSERT_TRUE(language.Loaded());
    EXPECT_EQ(Undefined(false), "[TST] undefined");
    EXPECT_EQ(Undefined(true), "([TST] undefined)");
  }
  EXPECT_EQ(Undefined(false), "undefined");
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << "the caller's state is back";
}

TEST(ValueText, TempCelsiusFormat) {
  // The degree sign and the C stand in separate literals because C is a hex digit: in one literal,
  // \xB0C would be read as a single escape.
  const struct {
    const char* name;
    bool exportForm;
    bool unit;
    const char* format;
  } plain[] = {
      {"units off", false, false, "%.1f"},
      {"units off, export", true, false, "%.1f"},
      {"export", true, true, "%.1f \xB0" "C"},
  };
  // The callers make the library's state current; so does this test.
  AFX_MANAGE_STATE(DbGen::LibraryModuleState());
  for (const auto& c : plain) {
    EXPECT_STREQ(DbGen::_GetTempCelsiusFormat(Util::CFormatInfo(c.exportForm, c.unit)), c.format) << c.name;
  }

  const Util::CFormatInfo display(false, true);
  // This has to be the process's first fetch of the display form. Made after the language library
  // is up, it would keep the "[TST]" text for good.
  const char* const first = DbGen::_GetTempCelsiusFormat(display);
  EXPECT_STREQ(first, "%.1f \xB0" "C") << "the table's text";
  LanguageLibrary language;
  ASSERT_TRUE(language.Loaded());
  // Shows that the language library does supply a different text; without this, a function that
  // reloads the format could pass the checks below unnoticed.
  Aux::CStringEx fromLanguage;
  fromLanguage.LoadString(8079);
  ASSERT_EQ(std::string(fromLanguage), "[TST] %.1f \xB0" "C");
  const char* const second = DbGen::_GetTempCelsiusFormat(display);
  // Compares the pointers, not the characters; the next check compares the text.
  EXPECT_EQ(second, first) << "loaded once, kept";
  EXPECT_STREQ(second, "%.1f \xB0" "C");
  EXPECT_STREQ(DbGen::_GetTempCelsiusFormat(Util::CFormatInfo(true, true)), "%.1f \xB0" "C");
}

// The format is kept for the process, so each case runs in a fresh process
// whose first call comes from the host's module state: the text must still
// come from the library's resource source.
TEST(ValueText, TempCelsiusFormatFirstLoadedFromTheHost) {
  // The threadsafe style starts the test program anew for each EXPECT_EXIT. A plain fork would
  // inherit a format that an earlier test had already made this process keep.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in the child process, so the exit status is what carries the verdict back to the parent.
  const auto firstCallFromHost = [](bool withLanguage, const std::string& expected) {
    bool same = false;
    {
      // The inner block destroys the library before std::exit, which does not run the destructors
      // of local objects.
      std::optional<LanguageLibrary> language;
      if (withLanguage) language.emplace();
      const std::string format = DbGen::_GetTempCelsiusFormat(Util::CFormatInfo(false, true));
      same = format == expected && AfxGetModuleState() == AfxGetAppModuleState();
      if (!same) std::fprintf(stderr, "format \"%s\"\n", format.c_str());
    }
    std::exit(same ? 0 : 1);
  };
  EXPECT_EXIT(firstCallFromHost(false, "%.1f \xB0" "C"), testing::ExitedWithCode(0), "") << "built-in table";
  EXPECT_EXIT(firstCallFromHost(true, "[TST] %.1f \xB0" "C"), testing::ExitedWithCode(0), "")
      << "language library";
}

TEST(ValueText, DateTimeByOptions) {
  const COleDateTime date(2023, 4, 5, 6, 7, 8);
  // Taken from the same locale call instead of written out, since the date's form depends on the
  // user's settings. The time is expected as fixed text.
  const std::string localeDate(date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
  const std::string time = "06:07:08";
  const std::string both = localeDate + " " + time;
  ASSERT_EQ(localeDate.find(time), std::string::npos);

  struct Options {
    bool first, second, special;
    const char* format;
  };
  // The cases fix the precedence: special format, then date only, then time only, then both. With
  // the special switch on and an empty format, the part switches are still passed over, and the
  // result is date and time.
  const struct {
    const char* name;
    Options options;
    std::string text;
  } cases[] = {
      {"default", {false, false, false, ""}, both},
      {"only the date", {true, false, false, ""}, localeDate},
      {"only the time", {false, true, false, ""}, time},
      {"only-date wins over only-time", {true, true, false, ""}, localeDate},
      {"special format", {false, false, true, "%Y-%m-%d"}, "2023-04-05"},
      {"special format wins over both", {true, true, true, "%H|%M"}, "06|07"},
      {"empty special format gives the default", {true, true, true, ""}, both},
      {"special format off", {false, false, false, "%Y"}, both},
  };
  for (const auto& c : cases) {
    Util::CFormatInfo info;
    info.Set1stPartOnly(c.options.first);
    info.Set2ndPartOnly(c.options.second);
    info.SetSpecFmt(c.options.special, c.options.format);
    Aux::CStringEx text = "old";
    Aux::CStringEx& result = DbGen::_FmtVal_DateTime(date, text, info);
    EXPECT_EQ(&result, &text) << c.name;
    EXPECT_EQ(std::string(text), c.text) << c.name;
  }
}

TEST(ValueText, DateTimeByFlags) {
  const COleDateTime date(2023, 4, 5, 6, 7, 8);
  const std::string localeDate(date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
  const std::string localeTime(date.Format(VAR_TIMEVALUEONLY, LANG_USER_DEFAULT));
  const std::string time = "06:07:08";
  // With all bits set the format decides, or the second flags when there is none. That value also
  // contains the date and time bits, so it must be recognised before they are tested singly. With
  // just those two bits set the time wins, whereas in the options overload the date does.
  const struct {
    const char* name;
    ULONG flags1;
    const char* format;
    ULONG flags2;
    std::string text;
  } cases[] = {
      {"0: date and time", 0, "%Y", VAR_DATEVALUEONLY, localeDate + " " + time},
      {"all bits: the format", 0xFFFFFFFFu, "%d/%m", 0, "05/04"},
      {"all bits, no format: second flags", 0xFFFFFFFFu, nullptr, VAR_DATEVALUEONLY, localeDate},
      {"all bits, empty format: second flags", 0xFFFFFFFFu, "", VAR_TIMEVALUEONLY, localeTime},
      {"date only", VAR_DATEVALUEONLY, "%Y", 0, localeDate},
      {"time only", VAR_TIMEVALUEONLY, "%Y", 0, time},
      {"bit 0 wins", VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY, nullptr, 0, time},
  };
  for (const auto& c : cases) {
    Aux::CStringEx text = "old";
    EXPECT_EQ(&DbGen::_FmtVal_DateTime(date, text, c.flags1, c.format, c.flags2), &text) << c.name;
    EXPECT_EQ(std::string(text), c.text) << c.name;
  }
}

}  // namespace
