#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/afx.h"

// Strings are stored in the archive's string form, one after the other.
void SerializeElements(CArchive& ar, CString* elements, int count) {
  for (int i = 0; i < count; ++i) {
    if (ar.IsStoring())
      ar << elements[i];
    else
      ar >> elements[i];
  }
}

namespace {

// Exposes the capacity, which the growth rule decides.
template <class T, class ARG = const T&>
class Probe : public CArray<T, ARG> {
 public:
  int Max() const { return this->m_nMaxSize; }
};

TEST(CArray, GrowthRule) {
  // The default step is an eighth of the element count, 4 to 1024.
  Probe<int, int> a;
  const struct {
    int adds;  // elements after one Add at a time
    int max;
  } steps[] = {{1, 1}, {2, 5}, {5, 5}, {6, 9}, {33, 33}, {34, 37}, {41, 41}, {42, 46}};
  for (const auto& s : steps) {
    while (a.GetSize() < s.adds) a.Add(a.GetSize());
    EXPECT_EQ(a.Max(), s.max) << "after " << s.adds;
  }
  // A request beyond the step takes exactly what it asks.
  a.SetSize(100);
  EXPECT_EQ(a.Max(), 100);
  EXPECT_EQ(a[41], 41);

  Probe<BYTE, BYTE> big;
  big.SetSize(8192);
  EXPECT_EQ(big.Max(), 8192);
  big.Add(1);
  EXPECT_EQ(big.Max(), 8192 + 1024);
  big.SetSize(20000);
  big.Add(1);
  EXPECT_EQ(big.Max(), 20000 + 1024);  // capped at 1024

  // An explicit step stays until changed; -1 keeps it.
  Probe<int, int> stepped;
  stepped.SetSize(0, 10);
  stepped.Add(1);
  EXPECT_EQ(stepped.Max(), 1);  // the first buffer is exact
  stepped.Add(2);
  EXPECT_EQ(stepped.Max(), 11);
  stepped.SetSize(12, -1);
  EXPECT_EQ(stepped.Max(), 21);
  stepped.RemoveAll();
  EXPECT_EQ(stepped.Max(), 0);
  EXPECT_EQ(stepped.GetData(), nullptr);
}

// Its constructor leaves the members alone: what they hold comes from the
// zeroing before construction.
struct Raw {
  int a;
  double b;
  Raw() {}
};
struct RawWithText {
  int a;
  std::string text;
  RawWithText() {}
};

TEST(CArray, NewElementsAreZeroedBeforeConstruction) {
  CArray<Raw, const Raw&> raw;
  raw.SetSize(6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(raw[i].a, 0);
    EXPECT_EQ(raw[i].b, 0.0);
    raw[i].a = 9;
  }
  raw.SetSize(2);  // within the buffer: shrinking and growing again
  raw.SetSize(6);
  EXPECT_EQ(raw[1].a, 9);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(raw[i].a, 0);
  Raw last;
  last.a = 1;
  last.b = 1;
  raw.SetAtGrow(40, last);
  EXPECT_EQ(raw[20].a, 0);

  CArray<RawWithText, const RawWithText&> mixed;
  mixed.SetSize(3);
  RawWithText inserted;
  inserted.a = 5;
  mixed.InsertAt(1, inserted, 2);
  ASSERT_EQ(mixed.GetSize(), 5);
  const int want[] = {0, 5, 5, 0, 0};
  for (int i = 0; i < mixed.GetSize(); ++i) {
    EXPECT_EQ(mixed[i].a, want[i]) << i;
    EXPECT_TRUE(mixed[i].text.empty());
  }
}

TEST(CArray, ElementsWithOwnMemoryMoveSafely) {
  // Strings long and short (held inside the object) across many moves of
  // the buffer, checked against a vector.
  CArray<CString, const char*> a;
  std::vector<std::string> model;
  for (int i = 0; i < 300; ++i) {
    const std::string s = i % 3 ? std::to_string(i) : std::string(40, char('a' + i % 26));
    a.Add(s.c_str());
    model.push_back(s);
  }
  a.InsertAt(0, "front", 3);
  model.insert(model.begin(), 3, "front");
  a.InsertAt(150, "middle");
  model.insert(model.begin() + 150, "middle");
  a.RemoveAt(5, 10);
  model.erase(model.begin() + 5, model.begin() + 15);
  // Arguments that live in the array itself, while the buffer moves.
  a.FreeExtra();
  a.Add(a[0]);
  model.push_back(model[0]);
  a.FreeExtra();
  a.InsertAt(1, a[a.GetUpperBound()]);
  model.insert(model.begin() + 1, model.back());
  a.FreeExtra();
  a.SetAtGrow(a.GetSize(), a[2]);
  model.push_back(model[2]);
  ASSERT_EQ(a.GetSize(), int(model.size()));
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i].str(), model[std::size_t(i)]) << i;

  CArray<CString, const char*> copy;
  copy.Copy(a);
  copy.Append(copy);
  ASSERT_EQ(copy.GetSize(), 2 * a.GetSize());
  EXPECT_EQ(copy[a.GetSize()], a[0]);
  copy.InsertAt(2, &a);
  EXPECT_EQ(copy.GetSize(), 3 * a.GetSize());
  EXPECT_EQ(copy[2], a[0]);
}

TEST(CArray, LargeBuffersGrowInPlaceAndKeepEveryElement) {
  // Past 1 MiB an array grows without moving (the step rule is unchanged);
  // strings that own memory keep their values through growth, shrinking
  // back to a small buffer and removal.
  Probe<CString, const char*> a;
  const int kCount = 60000;  // far beyond 1 MiB of CString elements
  char text[32];
  const CString* large = nullptr;
  int movedWhileLarge = 0;
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(text, sizeof text, i % 2 ? "%d" : "a longer text number %d", i);
    a.Add(text);
    if (std::size_t(a.Max()) * sizeof(CString) >= (std::size_t(1) << 20)) {
      if (large && large != a.GetData()) ++movedWhileLarge;
      large = a.GetData();
    }
  }
  EXPECT_EQ(movedWhileLarge, 0);
  ASSERT_NE(large, nullptr);
  EXPECT_LT(a.Max() - a.GetSize(), 1024);  // still the step rule's capacity
  a.RemoveAt(10, kCount - 20);
  a.FreeExtra();  // back to a small buffer
  ASSERT_EQ(a.GetSize(), 20);
  for (int i = 0; i < 20; ++i) {
    const int n = i < 10 ? i : kCount - 20 + i;
    std::snprintf(text, sizeof text, n % 2 ? "%d" : "a longer text number %d", n);
    EXPECT_STREQ(a[i], text) << i;
  }
  // Trivial elements: a large buffer set in one call, then grown past it.
  Probe<int, int> numbers;
  numbers.SetSize(1 << 19);
  for (int i = 0; i < numbers.GetSize(); ++i) numbers[i] = i;
  const int* before = numbers.GetData();
  for (int i = 0; i < 5000; ++i) numbers.Add(-i);
  EXPECT_EQ(numbers.GetData(), before);
  EXPECT_EQ(numbers[(1 << 19) - 1], (1 << 19) - 1);
  EXPECT_EQ(numbers[numbers.GetUpperBound()], -4999);
  numbers.RemoveAll();
  EXPECT_EQ(numbers.GetData(), nullptr);
}

TEST(CArray, FreedLargeBuffersAreTakenAgainCleanAndOnce) {
  // A freed large buffer is kept for the next one: its old bytes never show
  // in new elements, it serves one array only, and it grows past the pages
  // it had.
  const int kCount = (1 << 20) / int(sizeof(int)) + 1000;
  auto all = [](const CArray<int, int>& a, int value) {
    for (int i = 0; i < a.GetSize(); ++i)
      if (a[i] != value) return false;
    return true;
  };
  for (int round = 0; round < 3; ++round) {
    {
      CArray<int, int> dirty;
      dirty.SetSize(kCount + round * 5000);
      std::memset(dirty.GetData(), 0xA5, std::size_t(dirty.GetSize()) * sizeof(int));
    }
    CArray<int, int> first, second;
    first.SetSize(kCount);
    second.SetSize(kCount);
    ASSERT_NE(first.GetData(), second.GetData());
    EXPECT_TRUE(all(first, 0)) << round;
    EXPECT_TRUE(all(second, 0)) << round;
    for (int i = 0; i < kCount; ++i) first[i] = 1;
    for (int i = 0; i < kCount; ++i) second[i] = 2;
    first.SetSize(kCount * 8);  // far past the pages the kept buffer had
    EXPECT_TRUE(all(second, 2)) << round;
    for (int i = 0; i < kCount * 8; ++i) ASSERT_EQ(first[i], i < kCount ? 1 : 0) << round << " " << i;
  }
}

struct Point {
  double x, y;
};

std::vector<BYTE> StoreArray(CObject& array) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  array.Serialize(ar);
  ar.Close();
  std::vector<BYTE> out(std::size_t(file.GetLength()));
  file.SeekToBegin();
  file.Read(out.data(), UINT(out.size()));
  return out;
}

void LoadArray(CObject& array, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  array.Serialize(ar);
}


TEST(CArray, SerializeWritesTheCountThenTheElements) {
  CArray<Point, const Point&> points;
  points.Add({1.0, 2.0});
  points.Add({3.0, 4.0});
  points.Add({-1.0, 0.5});
  const std::vector<BYTE> bytes = StoreArray(points);
  ASSERT_EQ(bytes.size(), 2u + 48u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0);
  double first;
  std::memcpy(&first, &bytes[2], 8);
  EXPECT_EQ(first, 1.0);
  CArray<Point, const Point&> back;
  back.Add({9.0, 9.0});  // replaced by the load
  LoadArray(back, bytes);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[2].x, -1.0);
  EXPECT_EQ(back[2].y, 0.5);

  CArray<BYTE, BYTE> many;
  many.SetSize(0xFFFF);
  many[0xFFFE] = 0xAB;
  const std::vector<BYTE> manyBytes = StoreArray(many);
  ASSERT_EQ(manyBytes.size(), 6u + 0xFFFF);
  EXPECT_EQ(std::vector<BYTE>(manyBytes.begin(), manyBytes.begin() + 6),
            (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
  CArray<BYTE, BYTE> manyBack;
  LoadArray(manyBack, manyBytes);
  EXPECT_EQ(manyBack.GetSize(), 0xFFFF);
  EXPECT_EQ(manyBack[0xFFFE], 0xAB);

  // An element type with its own serializer.
  CArray<CString, const char*> texts;
  texts.Add("ab");
  texts.Add("");
  const std::vector<BYTE> textBytes = StoreArray(texts);
  EXPECT_EQ(textBytes, (std::vector<BYTE>{0x02, 0x00, 0x02, 'a', 'b', 0x00}));
  CArray<CString, const char*> textsBack;
  LoadArray(textsBack, textBytes);
  ASSERT_EQ(textsBack.GetSize(), 2);
  EXPECT_STREQ(textsBack[0], "ab");
}

class CItem : public CObject {
 public:
  explicit CItem(int n) : m_n(n) {}
  int m_n;
};

TEST(CTypedPtrArray, TypedAccess) {
  CItem one(1), two(2), three(3);
  CTypedPtrArray<CPtrArray, CItem*> items;
  items.Add(&one);
  items.Add(&three);
  items.InsertAt(1, &two);
  ASSERT_EQ(items.GetSize(), 3);
  EXPECT_EQ(items[1]->m_n, 2);
  EXPECT_EQ(items.GetAt(2), &three);
  items[0] = &three;
  EXPECT_EQ(items.GetData()[0]->m_n, 3);
  items.RemoveAt(0);
  EXPECT_EQ(items[0], &two);
  EXPECT_TRUE(items.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

}  // namespace
