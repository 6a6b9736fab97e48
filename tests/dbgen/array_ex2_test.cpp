#include "dbgen/array_ex2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/mfc/afx.h"

namespace {

// Exposes the room and the grow step.
template <class T, class ARG = const T&>
class Probe : public CArrayEx2<T, ARG, T> {
 public:
  int Max() const { return this->m_nMaxSize; }
  int Step() const { return this->m_nGrowBy; }
  bool Large() const { return std::size_t(Max()) * sizeof(T) >= _CArrayLarge::kMinBytes; }
};

// Its constructor leaves the members alone: what they hold comes from the
// zeroing before construction.
struct Raw {
  int a;
  double b;
  Raw() {}
};

TEST(CArrayEx2, AppendNewZeroesAndBuildsEachElement) {
  Probe<Raw> raw;
  raw.SetSize(6, 3);
  for (int i = 0; i < 6; ++i) raw[i].a = 9;
  raw.SetSize(2);  // the slots behind stay in the buffer, written
  Raw& added = raw.AppendNew();
  EXPECT_EQ(&added, &raw[2]);
  EXPECT_EQ(added.a, 0);
  EXPECT_EQ(added.b, 0.0);
  EXPECT_EQ(raw.GetSize(), 3);
  EXPECT_EQ(raw[1].a, 9);
  EXPECT_EQ(raw.Step(), 3);

  // Appended to a full buffer: the earlier elements move along.
  Probe<CString, const char*> texts;
  texts.Add("first");
  ASSERT_EQ(texts.Max(), 1);
  texts.AppendNew() = "second";
  EXPECT_EQ(texts.GetSize(), 2);
  EXPECT_STREQ(texts[0], "first");
  EXPECT_STREQ(texts[1], "second");
  EXPECT_EQ(texts.Step(), 0);
}

using Texts = CArrayEx2<CString, const char*, CString>;

TEST(CArrayEx2, AppendedListsMoveOnlyWhileSmall) {
  // Strings that own memory, appended one at a time far past 1 MiB: once
  // past a few kilobytes the buffer is a large one and never moves again;
  // the grow step set before is the one after, and so Add goes on by it.
  Probe<CString, const char*> a;
  a.SetSize(0, 7);
  const int kCount = 60000;
  char text[32];
  const CString* large = nullptr;
  int moves = 0, movesWhileLarge = 0;
  const CString* data = nullptr;
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(text, sizeof text, i % 2 ? "%d" : "a longer text number %d", i);
    a.AppendNew() = text;
    if (a.GetData() != data) ++moves;
    data = a.GetData();
    if (a.Large()) {
      if (large && large != data) ++movesWhileLarge;
      large = data;
    } else {
      EXPECT_LE(std::size_t(a.GetSize()) * sizeof(CString), Texts::kAppendHeapBytes);
    }
  }
  EXPECT_EQ(movesWhileLarge, 0);
  ASSERT_NE(large, nullptr);
  EXPECT_LT(moves, 16);
  EXPECT_EQ(a.Step(), 7);
  ASSERT_EQ(a.GetSize(), kCount);
  for (int i = 0; i < kCount; i += 997) {
    std::snprintf(text, sizeof text, i % 2 ? "%d" : "a longer text number %d", i);
    EXPECT_STREQ(a[i], text) << i;
  }
  // Copies and removal see an ordinary array.
  Texts copy(a);
  EXPECT_EQ(copy.GetSize(), kCount);
  EXPECT_STREQ(copy[kCount - 1], a[kCount - 1]);
  a.RemoveAt(1, kCount - 2);
  a.FreeExtra();
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_STREQ(a[1], copy[kCount - 1]);
  a.Add("added");
  EXPECT_EQ(a.Max(), 2 + 7);
}

}  // namespace
