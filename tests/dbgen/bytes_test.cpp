#include "dbgen/bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cfile.h"

namespace {

static_assert(sizeof(DbGen::CArrBytes) == sizeof(CArray<unsigned char, unsigned char>));

DbGen::CArrBytes MakeBytes(int n) {
  DbGen::CArrBytes a;
  a.SetSize(n, -1);
  for (int i = 0; i < n; ++i) a[i] = BYTE(i * 7 + 1);
  return a;
}

TEST(ByteArray, CopyAssignAndReset) {
  const DbGen::CArrBytes source = MakeBytes(300);
  DbGen::CArrBytes copy(source);
  ASSERT_EQ(copy.GetSize(), 300);
  EXPECT_NE(copy.GetData(), source.GetData());
  for (int i = 0; i < 300; ++i) ASSERT_EQ(copy[i], source[i]) << i;

  DbGen::CArrBytes& alias = copy;
  copy = alias;
  EXPECT_EQ(copy.GetSize(), 300);
  EXPECT_EQ(copy[299], source[299]);

  // Reset leaves nothing: no elements and no buffer.
  copy.Reset();
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_EQ(copy.GetData(), nullptr);
  EXPECT_EQ(source.GetSize(), 300);
  copy.Reset();  // on an empty array as well
  EXPECT_EQ(copy.GetSize(), 0);
}

// The count takes 2 bytes below 0xFFFF elements and 0xFFFF plus 4 bytes from
// there on; the elements follow as they are.
TEST(ByteArray, ArchiveCountFormsAndRoundTrip) {
  struct Case {
    int count;
    std::vector<BYTE> prefix;
  };
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {5, {0x05, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x10001, {0xFF, 0xFF, 0x01, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    DbGen::CArrBytes source = MakeBytes(c.count);
    CMemFile out;
    {
      CArchive ar(&out, CArchive::store);
      source.Serialize(ar);
      ar.Close();
    }
    const BYTE* data = out.GetBufferPtr();
    const std::size_t size = std::size_t(out.GetLength());
    ASSERT_EQ(size, c.prefix.size() + std::size_t(c.count)) << c.count;
    EXPECT_EQ(std::vector<BYTE>(data, data + c.prefix.size()), c.prefix) << c.count;

    std::vector<BYTE> bytes(data, data + size);
    CMemFile in(bytes.data(), UINT(bytes.size()));
    CArchive ar(&in, CArchive::load);
    DbGen::CArrBytes loaded = MakeBytes(3);
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetSize(), c.count);
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(loaded[i], source[i]) << c.count << " at " << i;
  }
}

}  // namespace
