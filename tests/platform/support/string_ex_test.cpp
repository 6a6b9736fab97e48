#include "platform/support/string_ex.h"

#include <gtest/gtest.h>

#include "platform/mfc/carray.h"

namespace {

TEST(StringEx, ConstructAssignFormatFind) {
  const CString base("base");
  Aux::CStringEx a, b("text"), c(base), d(b), n(static_cast<const char*>(nullptr));
  EXPECT_EQ(a, "");
  EXPECT_EQ(n, "");
  EXPECT_EQ(c, "base");
  EXPECT_EQ(d, "text");
  a = "x";
  EXPECT_EQ(a, "x");
  a = base;
  EXPECT_EQ(a, "base");
  a = b;
  EXPECT_EQ(a, "text");

  a.Format("SELECT * FROM %s WHERE n=%d AND f=%.1f", "Shot", 3, 2.25);
  EXPECT_EQ(a, "SELECT * FROM Shot WHERE n=3 AND f=2.2");
  std::string longText(1000, 'z');
  a.Format("%s!", longText.c_str());
  EXPECT_EQ(a.GetLength(), 1001);

  const struct {
    const char* text;
    const char* set;
    int index;
  } finds[] = {{"a;b=c", "=;", 1}, {"abc", "xyz", -1}, {"", "a", -1}, {"abc", "", -1}};
  for (const auto& f : finds) EXPECT_EQ(Aux::CStringEx(f.text).FindOneOf(f.set), f.index) << f.text;

  // An id that no table holds: FALSE and an empty string.
  a = "stays?";
  EXPECT_FALSE(a.LoadString(7777));
  EXPECT_EQ(a, "");
}

TEST(StringEx, WorksAsArrayElement) {
  CArray<Aux::CStringEx, const char*> array;
  for (int i = 0; i < 100; ++i) {
    Aux::CStringEx s;
    s.Format("item %d with some length to leave the small buffer", i);
    array.Add(s);  // through const char*
  }
  array.SetSize(150, -1);  // new elements are empty strings
  ASSERT_EQ(array.GetSize(), 150);
  EXPECT_EQ(array[0], "item 0 with some length to leave the small buffer");
  EXPECT_EQ(array[99], "item 99 with some length to leave the small buffer");
  EXPECT_EQ(array[149], "");
  array.RemoveAt(0, 50);
  EXPECT_EQ(array[0], "item 50 with some length to leave the small buffer");
  array.InsertAt(0, "first");
  EXPECT_EQ(array[0], "first");
  EXPECT_EQ(array.GetSize(), 101);
  array.RemoveAll();
  EXPECT_EQ(array.GetSize(), 0);
}

}  // namespace
