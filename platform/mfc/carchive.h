// CArchive: the framework's binary archive over a CFile.
//
// The format is the framework's own, so that archives written on either
// platform read on the other. All values are little-endian:
//
//   BYTE, char, bool      1 byte (bool: 0 or 1)
//   WORD, SHORT           2 bytes
//   int, unsigned, LONG,
//   DWORD, float          4 bytes (int and LONG are the same 32-bit type)
//   double, long long     8 bytes
//   count (Read/WriteCount)  WORD n when n < 0xFFFF, else 0xFFFF + DWORD n
//   string (<< CString)   its length, then its bytes (no NUL):
//                           BYTE n                    n < 0xFF
//                           0xFF, WORD n              n < 0xFFFE
//                           0xFF, 0xFFFF, DWORD n     otherwise
//                         The prefix 0xFF 0xFFFE marks a wide (UTF-16)
//                         string, which is read and converted to 8-bit text.
//   object (WriteObject)  a WORD tag:
//                           0x0000        the null object
//                           0xFFFF        a new class: its class record
//                                         (schema WORD, name length WORD,
//                                         name), then the object's data
//                           0x8000 | i    an object of the class entered
//                                         at index i, then its data
//                           i (< 0x7FFF)  a reference to the object entered
//                                         at index i
//                           0x7FFF, DWORD the same two with a 32-bit index
//                                         (0x80000000 | i for a class)
//                         Classes and objects are entered, in the order of
//                         their first appearance, in one table whose index
//                         0 is the null object.
//
// The native `long` is 64 bits here while the stored LONG is 32, so the
// operators for `long` and `unsigned long` are deleted: write LONG, DWORD
// or long long explicitly.
//
// Loading never reads past the data and never trusts a stored length: a
// truncated archive raises CArchiveException endOfFile; a damaged reference
// badIndex; an unknown class, or one that is not derived from the class
// asked for, badClass; a class record whose schema the class does not read,
// badSchema. Lengths and counts larger than what is left of the file fail
// at once, before anything is allocated for them.
//
// Read (raw bytes) returns the number of bytes read, as the framework does;
// every other read raises endOfFile when the data ends early.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The file stays the caller's. `bufSize` is the size of the archive's
  // buffer; `buf` is accepted and not used (the archive owns its buffer). A
  // loading archive over a file in memory (CMemFile) reads its bytes where
  // they lie and needs no buffer: the file must not change while the
  // archive reads it.
  CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // Flushes a storing archive unless bNoFlushOnDelete; a failure of that
  // flush cannot be reported from here: call Close() to see it.
  ~CArchive();

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const;
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes. Read returns how many were read (fewer at the end).
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Storing: writes the buffer to the file. Loading: moves the file back to
  // just after what the archive has used.
  void Flush();
  // Flush, then detach from the file.
  void Close();
  // Detach without flushing and without raising anything.
  void Abort();

  // Lines of text: WriteString writes the text as it is (no NUL, no line
  // break added); ReadString reads up to and including the next "\n" and
  // gives the line without its "\r\n" or "\n". FALSE / NULL at the end.
  void WriteString(const char* text);
  BOOL ReadString(CString& line);
  char* ReadString(char* buffer, UINT max);

  // Objects and classes (see the format above).
  void WriteObject(const CObject* object);
  // A new object (the caller's) of the stored class, an object read before,
  // or NULL for the null object. With `requested`, the stored class must be
  // that class or derived from it.
  CObject* ReadObject(const CRuntimeClass* requested);
  void WriteClass(const CRuntimeClass* classRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                           DWORD* objectTag = nullptr);
  void SerializeClass(const CRuntimeClass* classRef);
  // Enters an object in the table without writing it, so that later writes
  // (storing) refer to it, or later references (loading) resolve to it.
  void MapObject(const CObject* object);
  // The schema of the object being loaded (for VERSIONABLE_SCHEMA classes).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  void WriteCount(DWORD count);
  DWORD ReadCount();

  // Loading: raises endOfFile unless at least `bytes` bytes are left to
  // read. The guard against absurd stored counts and lengths.
  void CheckRemaining(ULONGLONG bytes);

  CArchive& operator<<(BYTE value);
  CArchive& operator<<(char value);
  CArchive& operator<<(signed char value);
  CArchive& operator<<(bool value);
  CArchive& operator<<(WORD value);
  CArchive& operator<<(SHORT value);
  CArchive& operator<<(int value);
  CArchive& operator<<(unsigned value);
  CArchive& operator<<(long long value);
  CArchive& operator<<(unsigned long long value);
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;

  CArchive& operator>>(BYTE& value);
  CArchive& operator>>(char& value);
  CArchive& operator>>(signed char& value);
  CArchive& operator>>(bool& value);
  CArchive& operator>>(WORD& value);
  CArchive& operator>>(SHORT& value);
  CArchive& operator>>(int& value);
  CArchive& operator>>(unsigned& value);
  CArchive& operator>>(long long& value);
  CArchive& operator>>(unsigned long long& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);
  CArchive& operator>>(long&) = delete;
  CArchive& operator>>(unsigned long&) = delete;

  // The file's name, for the exceptions the archive raises.
  CString m_strFileName;

 private:
  struct LoadEntry {
    enum Kind : BYTE { kNull, kClass, kObject, kGone } kind;
    void* pointer;
  };

  void CheckStoring();
  void CheckLoading();
  [[noreturn]] void Throw(int cause) const;
  // Makes `count` bytes available in the buffer, or raises endOfFile.
  void FillBuffer(UINT count);
  // Allocates the archive's own buffer (once).
  void OwnBuffer();
  // Loading from a file in memory: takes the rest of it, where it lies, as
  // the buffer; false for any other file.
  bool ReadInPlace();
  // Loading: fills the used-up buffer anew; false at the end of the file.
  bool RefillBuffer();
  void WriteRaw(const void* data, UINT count);
  void ReadRaw(void* data, UINT count);  // all of it, or endOfFile
  // The table of classes and objects: a loading table starts with the null
  // object; NextMapIndex is the index of the next entry (badIndex when the
  // table is full); WriteReference writes a reference to an entry as `tag` |
  // index, or with the big-index escape as `bigTag` | index.
  void InitMaps();
  DWORD NextMapIndex() const;
  void WriteReference(DWORD index, WORD tag, DWORD bigTag);

  CFile* m_pFile;
  UINT m_nMode;
  UINT m_nObjectSchema = 0xFFFFFFFFu;
  // The archive's own buffer: always when storing, and when loading from a
  // file that is not in memory. A loading archive reads from m_pRead, which
  // is that buffer or the memory of the file.
  std::unique_ptr<BYTE[]> m_buffer;
  std::size_t m_nBufSize = 0;
  const BYTE* m_pRead = nullptr;
  std::size_t m_nCur = 0;  // next byte to use
  std::size_t m_nMax = 0;  // end of the valid bytes (loading) / of the buffer
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
  std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;

  friend CArchive& operator<<(CArchive& ar, const CString& text);
  friend CArchive& operator>>(CArchive& ar, CString& text);
};

// Strings, in the length-prefixed form above.
CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator<<(CArchive& ar, const char* text);
CArchive& operator>>(CArchive& ar, CString& text);

// Objects: WriteObject / ReadObject(NULL) (any registered class).
CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);
