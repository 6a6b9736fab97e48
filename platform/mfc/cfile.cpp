#include "platform/mfc/cfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() { CFile::Abort(); }

void CFile::RequireOpen() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = fileName;
  int flags = O_CLOEXEC;
  switch (openFlags & 3u) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  const int fd = fileName && *fileName ? ::open(fileName, flags, 0666) : (errno = ENOENT, -1);
  if (fd < 0) {
    if (error) {
      error->m_lOsError = errno;
      error->m_cause = CFileException::OsErrorToException(errno);
      error->m_strFileName = fileName;
    }
    return FALSE;
  }
  m_hFile = fd;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  m_hFile = hFileNull;
  if (::close(fd) != 0 && errno != EINTR) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) ::close(m_hFile);
  m_hFile = hFileNull;
}

UINT CFile::Read(void* buffer, UINT count) {
  RequireOpen();
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_hFile, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    if (n == 0) break;
    done += UINT(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  RequireOpen();
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_hFile, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += UINT(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  RequireOpen();
  const int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  const off_t pos = ::lseek(m_hFile, off_t(offset), whence);
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const {
  RequireOpen();
  const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const {
  RequireOpen();
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName);
  return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  RequireOpen();
  if (::ftruncate(m_hFile, off_t(newLength)) != 0) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (::fdatasync(m_hFile) != 0 && errno != EINVAL) CFileException::ThrowOsError(errno, m_strFileName);
}

bool CFile::ReadInPlace(const BYTE**, SIZE_T*) { return false; }

CString CFile::GetFileName() const {
  const int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_nGrowBytes(0) {
  Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  Close();
  m_nGrowBytes = growBytes;
  m_nPosition = 0;
  m_lpBuffer = buffer;
  m_nBufferSize = buffer ? bufferSize : 0;
  m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
  // A growable buffer is the file's from now on (it may be realloc'ed).
  m_bAutoDelete = growBytes != 0;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return buffer;
}

void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

void CMemFile::GrowFile(SIZE_T newLength) {
  if (newLength <= m_nBufferSize) return;
  if (m_nGrowBytes == 0 || !m_bAutoDelete) AfxThrowMemoryException();
  SIZE_T size = m_nBufferSize;
  while (size < newLength) {
    if (size > std::numeric_limits<SIZE_T>::max() - m_nGrowBytes) AfxThrowMemoryException();
    size += m_nGrowBytes;
  }
  BYTE* grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
  if (!grown) AfxThrowMemoryException();
  std::memset(grown + m_nBufferSize, 0, size - m_nBufferSize);
  m_lpBuffer = grown;
  m_nBufferSize = size;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_nPosition >= m_nFileSize || count == 0) return 0;
  const SIZE_T n = std::min<SIZE_T>(count, m_nFileSize - m_nPosition);
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return UINT(n);
}

bool CMemFile::ReadInPlace(const BYTE** bytes, SIZE_T* count) {
  const SIZE_T left = m_nPosition < m_nFileSize ? m_nFileSize - m_nPosition : 0;
  *bytes = left ? m_lpBuffer + m_nPosition : nullptr;
  *count = left;
  if (left) m_nPosition = m_nFileSize;
  return true;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (m_nPosition + count > m_nBufferSize) GrowFile(m_nPosition + count);
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition += count;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  if (from == current)
    base = LONGLONG(m_nPosition);
  else if (from == end)
    base = LONGLONG(m_nFileSize);
  const LONGLONG pos = base + offset;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  m_nPosition = SIZE_T(pos);
  return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > m_nBufferSize) GrowFile(SIZE_T(newLength));
  if (newLength > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, SIZE_T(newLength) - m_nFileSize);
  if (m_nPosition > newLength) m_nPosition = SIZE_T(newLength);
  m_nFileSize = SIZE_T(newLength);
}
