// Binary files: CFile on a file of the file system, CMemFile in memory.
//
// Failures raise CFileException (CMemFile: CMemoryException when it cannot
// grow), except Open, which answers FALSE and fills the optional exception
// object it is given. Read returns the number of bytes read, fewer at the
// end of the file.
#pragma once

#include "platform/mfc/cexception.h"
#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  // Opens at once; throws CFileException on failure.
  CFile(const char* fileName, UINT openFlags);
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  ~CFile() override;  // closes, ignoring errors

  // The share flags are accepted and not enforced: files are shared as the
  // file system shares them.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  virtual void Abort();  // closes without reporting errors
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  // For a file whose bytes lie in memory: gives the bytes from the position
  // to the end (`*count` of them, possibly none) and moves the position to
  // the end, as a Read of all of them would; true. False for other files,
  // which are left alone.
  virtual bool ReadInPlace(const BYTE** bytes, SIZE_T* count);

  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;   // the name after the last '/'
  virtual CString GetFileTitle() const;  // the name without its extension
  virtual void SetFilePath(const char* path) { m_strFileName = path; }

  int m_hFile = hFileNull;  // the file descriptor

 protected:
  CString m_strFileName;

 private:
  // Raises CFileException invalidFile unless the file is open.
  void RequireOpen() const;
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  // An empty file that grows in steps of `growBytes`.
  explicit CMemFile(UINT growBytes = 1024);
  // A file over the caller's buffer; see Attach.
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  // Makes `buffer` the file's memory. With growBytes 0 the buffer stays the
  // caller's, the file holds its `bufferSize` bytes and cannot grow (writing
  // past it raises CMemoryException). Otherwise the file starts empty and
  // takes the buffer over: it must come from malloc, and the file reallocs
  // and frees it.
  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  // Hands the memory (from malloc; the caller frees it) to the caller and
  // leaves the file empty. Call GetLength() first for the data's size.
  BYTE* Detach();

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  void Close() override;
  void Abort() override { Close(); }
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  bool ReadInPlace(const BYTE** bytes, SIZE_T* count) override;

  // The memory itself (valid until the file grows or is detached).
  const BYTE* GetBufferPtr() const { return m_lpBuffer; }

 private:
  void GrowFile(SIZE_T newLength);

  UINT m_nGrowBytes;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;  // the memory is the file's own
};
