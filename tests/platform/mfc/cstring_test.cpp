#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/cstring.h"

namespace {

TEST(CString, ExtractionClampsToTheString) {
  const CString s("abcdef");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(2), "cdef"},      {s.Mid(2, 2), "cd"},   {s.Mid(4, 99), "ef"}, {s.Mid(6), ""},
      {s.Mid(-3, 2), "ab"},    {s.Mid(1, -1), ""},    {s.Left(3), "abc"},   {s.Left(99), "abcdef"},
      {s.Left(-1), ""},        {s.Right(2), "ef"},    {s.Right(99), "abcdef"}, {s.Right(0), ""},
      {s.SpanIncluding("abx"), "ab"}, {s.SpanExcluding("dc"), "ab"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(CString, Searching) {
  const CString s("a;b;c=d");
  EXPECT_EQ(s.Find(';'), 1);
  EXPECT_EQ(s.Find(';', 2), 3);
  EXPECT_EQ(s.Find(';', 4), -1);
  EXPECT_EQ(s.Find(';', 99), -1);
  EXPECT_EQ(s.Find("c="), 4);
  EXPECT_EQ(s.Find("", 7), 7);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.ReverseFind(';'), 3);
  EXPECT_EQ(s.ReverseFind('x'), -1);
  EXPECT_EQ(s.FindOneOf("=c"), 4);
  EXPECT_EQ(s.FindOneOf(""), -1);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, EditingInPlace) {
  CString s("  \t\"value\";; \r\n");
  EXPECT_STREQ(s.Trim(), "\"value\";;");
  EXPECT_STREQ(s.TrimRight(";\""), "\"value");
  EXPECT_STREQ(s.TrimLeft('"'), "value");

  CString r("a.b.c");
  EXPECT_EQ(r.Replace('.', '/'), 2);
  EXPECT_STREQ(r, "a/b/c");
  EXPECT_EQ(r.Replace("/", "::"), 2);
  EXPECT_STREQ(r, "a::b::c");
  EXPECT_EQ(r.Replace("zz", "y"), 0);
  EXPECT_EQ(r.Remove(':'), 4);
  EXPECT_STREQ(r, "abc");
  EXPECT_EQ(r.Insert(1, "XY"), 5);
  EXPECT_EQ(r.Insert(99, '!'), 6);
  EXPECT_STREQ(r, "aXYbc!");
  EXPECT_EQ(r.Delete(1, 2), 4);
  EXPECT_EQ(r.Delete(3, 10), 3);
  EXPECT_STREQ(r, "abc");

  // Assigning a text that lies inside the string itself, long (on the heap)
  // and short.
  CString t("0123456789abcdefghijklmnopqrstuvwxyz");
  t = t.GetString() + 2;
  EXPECT_STREQ(t, "23456789abcdefghijklmnopqrstuvwxyz");
  t = t.GetString() + 8;
  EXPECT_STREQ(t, "abcdefghijklmnopqrstuvwxyz");
  t = t.GetString();
  EXPECT_STREQ(t, "abcdefghijklmnopqrstuvwxyz");
  t = t.GetString() + 20;
  EXPECT_STREQ(t, "uvwxyz");
  t = static_cast<const char*>(nullptr);
  EXPECT_TRUE(t.IsEmpty());
}

TEST(CString, CaseFollowsTheEightBitCodePage) {
  // e acute, A grave, S caron, Y diaeresis; sharp s and micro have no pair.
  CString s("e\xE9\xC0\x8A\xFF\xDF\xB5z");
  CString upper(s), lower(s);
  upper.MakeUpper();
  lower.MakeLower();
  EXPECT_STREQ(upper, "E\xC9\xC0\x8A\x9F\xDF\xB5Z");
  EXPECT_STREQ(lower, "e\xE9\xE0\x9A\xFF\xDF\xB5z");
  EXPECT_EQ(upper.CompareNoCase(lower), 0);
  EXPECT_NE(upper.Compare(lower), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_TRUE(CString("x") < "y");
  EXPECT_TRUE("x" == CString("x"));
}

TEST(CString, FormatAndBuffers) {
  CString s;
  s.Format("%d-%s-%.2f", 42, "x", 1.5);
  EXPECT_STREQ(s, "42-x-1.50");
  const std::string longText(1000, 'q');
  s.Format("[%s]", longText.c_str());
  EXPECT_EQ(s.GetLength(), 1002);
  s.AppendFormat("%03d", 7);
  EXPECT_EQ(s.Right(4), CString("]007"));

  CString b("abc");
  char* p = b.GetBuffer(10);
  EXPECT_STREQ(p, "abc");
  std::snprintf(p, 11, "0123456789");
  b.ReleaseBuffer();
  EXPECT_STREQ(b, "0123456789");
  p = b.GetBufferSetLength(3);
  p[0] = 'X';
  b.ReleaseBuffer(2);
  EXPECT_STREQ(b, "X1");
  EXPECT_STREQ(CString("left") + "-" + CString('r', 2) + 'x', "left-rrx");
  EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_STREQ(CString("abc\0def", 7), "abc");
}

}  // namespace
