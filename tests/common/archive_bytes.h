// Archive helpers of the identifier tests: the bytes a memory file holds,
// the pieces of the framework's archive form (words, identifiers, classes), storing into a file and the
// cause of the exception a load raises.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "platform/support/aux_uuid.h"
#include "platform/win/types.h"

namespace PyxTest {

inline std::vector<BYTE> Bytes(CMemFile& file) {
  const ULONGLONG length = file.GetLength();
  std::vector<BYTE> bytes(static_cast<std::size_t>(length));
  file.SeekToBegin();
  file.Read(bytes.data(), UINT(length));
  file.SeekToBegin();
  return bytes;
}

inline void AppendWord(std::vector<BYTE>& out, WORD w) {
  out.push_back(BYTE(w));
  out.push_back(BYTE(w >> 8));
}

// The archive form of a CAuxUUID: the GUID's Data1, Data2, Data3
// little-endian, then Data4.
inline void AppendGuid(std::vector<BYTE>& out, const char* text) {
  GUID guid;
  ASSERT_TRUE(CAuxUUID::Parse(text, guid));
  const BYTE d1[] = {BYTE(guid.Data1), BYTE(guid.Data1 >> 8), BYTE(guid.Data1 >> 16), BYTE(guid.Data1 >> 24),
                     BYTE(guid.Data2), BYTE(guid.Data2 >> 8), BYTE(guid.Data3), BYTE(guid.Data3 >> 8)};
  out.insert(out.end(), d1, d1 + 8);
  out.insert(out.end(), guid.Data4, guid.Data4 + 8);
}

// A new-class tag with schema 0 and the class name.
inline void AppendClass(std::vector<BYTE>& out, const char* name) {
  AppendWord(out, 0xFFFF);
  AppendWord(out, 0);
  AppendWord(out, WORD(std::strlen(name)));
  out.insert(out.end(), name, name + std::strlen(name));
}

template <class Body>
void Store(CMemFile& file, Body body) {
  CArchive ar(&file, CArchive::store);
  body(ar);
  ar.Close();
  file.SeekToBegin();
}

// Runs `body` on a loading archive over `file` (named "ids.arc") and gives
// the cause of the CArchiveException it raises (-1: none); the exception
// carries the archive's file name.
template <class Body>
int LoadCause(CMemFile& file, Body body) {
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  ar.m_strFileName = "ids.arc";
  try {
    body(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    EXPECT_EQ(std::string(e->m_strFileName), "ids.arc");
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace PyxTest
