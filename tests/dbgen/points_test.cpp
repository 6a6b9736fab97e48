#include "dbgen/points.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cfile.h"

namespace {

// The arrays carry no data beyond their CArray: they are the stored layout.
static_assert(sizeof(DbGen::CArrFltPoints) == sizeof(CArray<DbGen::CFltPoint, const DbGen::CFltPoint&>));
static_assert(sizeof(DbGen::CArrDblPoints) == sizeof(CArray<DbGen::CDblPoint, const DbGen::CDblPoint&>));

template <class Arr>
Arr MakePoints(int n) {
  Arr a;
  for (int i = 0; i < n; ++i) a.Add({decltype(a[0].x)(i + 0.5), decltype(a[0].x)(-i - 0.25)});
  return a;
}

template <class Arr>
void ExpectSamePoints(const Arr& actual, const Arr& expected) {
  ASSERT_EQ(actual.GetSize(), expected.GetSize());
  for (int i = 0; i < expected.GetSize(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
  }
}

template <class Arr>
class PointArrays : public ::testing::Test {};
using PointArrayTypes = ::testing::Types<DbGen::CArrFltPoints, DbGen::CArrDblPoints>;
TYPED_TEST_SUITE(PointArrays, PointArrayTypes);

TYPED_TEST(PointArrays, CopiesAreDeepAndSelfAssignmentKeepsContents) {
  const TypeParam empty;
  const TypeParam emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetSize(), 0);
  EXPECT_EQ(emptyCopy.GetData(), nullptr);

  const TypeParam five = MakePoints<TypeParam>(5);
  TypeParam copy(five);
  ExpectSamePoints(copy, five);
  EXPECT_NE(copy.GetData(), five.GetData());
  copy[0].x = 99;  // the copy owns its buffer
  EXPECT_NE(five[0].x, copy[0].x);

  // Assignment replaces whatever was there, longer or shorter.
  TypeParam target = MakePoints<TypeParam>(9);
  target = five;
  ExpectSamePoints(target, five);
  target = empty;
  EXPECT_EQ(target.GetSize(), 0);

  TypeParam self = MakePoints<TypeParam>(4);
  TypeParam& alias = self;
  self = alias;
  ExpectSamePoints(self, MakePoints<TypeParam>(4));
}

TYPED_TEST(PointArrays, NewElementsAreZeroPoints) {
  TypeParam a;
  a.SetSize(6, -1);
  ASSERT_EQ(a.GetSize(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(a[i].x, 0);
    EXPECT_EQ(a[i].y, 0);
  }
  // Growing again inside the same buffer zeroes what an earlier shrink left.
  for (int i = 0; i < 6; ++i) a[i] = {7, 8};
  a.SetSize(2, -1);
  a.SetSize(6, -1);
  EXPECT_EQ(a[1].x, 7);
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(a[i].x, 0) << "point " << i;
    EXPECT_EQ(a[i].y, 0) << "point " << i;
  }
}

std::vector<BYTE> Store(CObject& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  const auto n = std::size_t(file.GetLength());
  std::vector<BYTE> bytes(file.GetBufferPtr(), file.GetBufferPtr() + n);
  return bytes;
}

void Load(CObject& object, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

TEST(PointArrayArchive, IsCountThenRawLittleEndianCoordinates) {
  DbGen::CArrDblPoints three;
  three.Add({1.0, -2.0});
  three.Add({0.5, 1e300});
  three.Add({-0.0, 3.25});
  const std::vector<BYTE> bytes = Store(three);
  ASSERT_EQ(bytes.size(), 2u + 48u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0);
  // x then y of each point: 1.0 is 00 00 00 00 00 00 F0 3F.
  const BYTE one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(std::memcmp(&bytes[2], one, 8), 0);
  EXPECT_EQ(std::memcmp(&bytes[2], three.GetData(), 48), 0);

  DbGen::CArrDblPoints loaded = MakePoints<DbGen::CArrDblPoints>(7);  // replaced
  Load(loaded, bytes);
  ExpectSamePoints(loaded, three);

  DbGen::CArrFltPoints floats = MakePoints<DbGen::CArrFltPoints>(2);
  const std::vector<BYTE> fbytes = Store(floats);
  ASSERT_EQ(fbytes.size(), 2u + 16u);
  DbGen::CArrFltPoints floatsBack;
  Load(floatsBack, fbytes);
  ExpectSamePoints(floatsBack, floats);
}

TEST(PointArrayArchive, TruncatedOrOversizedCountsRaiseArchiveExceptions) {
  DbGen::CArrDblPoints three = MakePoints<DbGen::CArrDblPoints>(3);
  const std::vector<BYTE> whole = Store(three);
  const std::vector<std::vector<BYTE>> damaged = {
      {whole.begin(), whole.end() - 1},             // last byte missing
      {whole.begin(), whole.begin() + 1},           // half a count
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2},   // 32-bit count far beyond the data
  };
  for (const auto& bytes : damaged) {
    DbGen::CArrDblPoints a;
    bool raised = false;
    try {
      Load(a, bytes);
    } catch (CArchiveException* e) {
      raised = e->m_cause == CArchiveException::endOfFile;
      e->Delete();
    }
    EXPECT_TRUE(raised) << "archive of " << bytes.size() << " bytes";
  }
}

}  // namespace
