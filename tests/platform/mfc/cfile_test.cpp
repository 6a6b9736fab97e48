#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/temp_dir.h"
#include "platform/mfc/cfile.h"

namespace {

TEST(CMemFile, GrowsSeeksAndHandsOverItsMemory) {
  CMemFile file(16);
  const char text[] = "0123456789abcdefXYZ";
  file.Write(text, 19);
  EXPECT_EQ(file.GetLength(), 19u);
  EXPECT_EQ(file.GetPosition(), 19u);
  file.Seek(-3, CFile::end);
  char buf[8] = {};
  EXPECT_EQ(file.Read(buf, 8), 3u);
  EXPECT_STREQ(buf, "XYZ");
  EXPECT_EQ(file.Read(buf, 8), 0u);

  // Writing past the end fills the gap with zeros.
  file.Seek(25, CFile::begin);
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 26u);
  file.Seek(19, CFile::begin);
  char gap[6];
  ASSERT_EQ(file.Read(gap, 6), 6u);
  EXPECT_EQ(std::string(gap, 6), std::string(6, '\0'));

  CFileException* error = nullptr;
  try {
    file.Seek(-1, CFile::begin);
  } catch (CFileException* e) {
    error = e;
  }
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->m_cause, CFileException::badSeek);
  error->Delete();

  const ULONGLONG length = file.GetLength();
  BYTE* memory = file.Detach();
  EXPECT_EQ(std::memcmp(memory, text, 19), 0);
  EXPECT_EQ(length, 26u);
  EXPECT_EQ(file.GetLength(), 0u);
  std::free(memory);
}

TEST(CMemFile, AttachedBuffers) {
  // The caller's fixed buffer: readable at once, cannot grow.
  BYTE fixed[4] = {1, 2, 3, 4};
  CMemFile file(fixed, 4);
  EXPECT_EQ(file.GetLength(), 4u);
  file.Seek(2, CFile::begin);
  file.Write("\x09", 1);
  EXPECT_EQ(fixed[2], 9);
  bool refused = false;
  try {
    file.Write("abc", 3);
  } catch (CMemoryException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
  file.Close();
  EXPECT_EQ(fixed[0], 1);  // still the caller's

  // A malloc'ed buffer with a grow step becomes the file's.
  BYTE* owned = static_cast<BYTE*>(std::malloc(2));
  CMemFile growing(owned, 2, 8);
  EXPECT_EQ(growing.GetLength(), 0u);
  growing.Write("0123456789", 10);
  EXPECT_EQ(growing.GetLength(), 10u);
}

TEST(CMemFile, ReadInPlaceGivesTheRestWhereItLies) {
  BYTE fixed[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  CMemFile file(fixed, 6);
  file.Seek(2, CFile::begin);
  const BYTE* bytes = nullptr;
  SIZE_T count = 99;
  ASSERT_TRUE(file.ReadInPlace(&bytes, &count));
  EXPECT_EQ(bytes, fixed + 2);  // no copy
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(file.GetPosition(), 6u);  // as if read
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0u);
  // At the end, and past it: nothing, and the position stays.
  ASSERT_TRUE(file.ReadInPlace(&bytes, &count));
  EXPECT_EQ(count, 0u);
  file.Seek(9, CFile::begin);
  ASSERT_TRUE(file.ReadInPlace(&bytes, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file.GetPosition(), 9u);
  // A file on disk does not lie in memory.
  const PyxTest::TempDir temp;
  CFile disk(temp.File("in-place.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  disk.Write("xyz", 3);
  disk.SeekToBegin();
  EXPECT_FALSE(disk.ReadInPlace(&bytes, &count));
  EXPECT_EQ(disk.GetPosition(), 0u);
}

TEST(CFile, DiskFileRoundTripAndErrors) {
  const PyxTest::TempDir temp;
  const std::string dir = temp.Path();
  const std::string path = temp.File("data.bin");

  CFileException error;
  CFile missing;
  EXPECT_FALSE(missing.Open((dir + "/none/x.bin").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

  bool thrown = false;
  try {
    CFile direct((dir + "/absent.bin").c_str(), CFile::modeRead);
  } catch (CFileException* e) {
    thrown = e->m_cause == CFileException::fileNotFound;
    e->Delete();
  }
  EXPECT_TRUE(thrown);

  {
    CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write("hello world", 11);
    EXPECT_EQ(out.GetLength(), 11u);
    EXPECT_STREQ(out.GetFileName(), "data.bin");
    EXPECT_STREQ(out.GetFileTitle(), "data");
    EXPECT_STREQ(out.GetFilePath(), path.c_str());
  }
  CFile in;
  ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
  in.Seek(6, CFile::begin);
  char buf[16] = {};
  EXPECT_EQ(in.Read(buf, sizeof(buf)), 5u);
  EXPECT_STREQ(buf, "world");
  in.Close();
}

}  // namespace
