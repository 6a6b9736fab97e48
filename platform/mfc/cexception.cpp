#include "platform/mfc/cexception.h"

#include <cerrno>

#include "platform/mfc/cwinapp.h"
#include "platform/win/text.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace {

// Copies `text` into the caller's buffer, cut to fit; a NULL text leaves the
// buffer empty. TRUE when there was a text and a buffer to take it.
BOOL CopyMessage(const char* text, char* error, UINT maxError) {
  if (!error || maxError == 0) return FALSE;
  Win::CopyText(text ? text : "", error, maxError);
  return text != nullptr;
}

// A framework text with "%1" standing for the file's name.
BOOL FileMessage(UINT id, const CString& fileName, char* error, UINT maxError) {
  CString text;
  if (!text.LoadString(id)) return CopyMessage(nullptr, error, maxError);
  CString name = fileName;
  if (name.IsEmpty()) name.LoadString(AFX_IDS_UNNAMED_FILE);
  text.Replace("%1", name);
  return CopyMessage(text, error, maxError);
}

}  // namespace

CException::~CException() = default;

void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

BOOL CException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  CopyMessage(nullptr, error, maxError);
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char message[512];
  UINT helpContext = 0;
  if (GetErrorMessage(message, sizeof(message), &helpContext))
    return AfxMessageBox(message, nType, helpContext);
  return AfxMessageBox(nMessageID ? nMessageID : AFX_IDP_NO_ERROR_AVAILABLE, nType, helpContext);
}

CArchiveException::CArchiveException(int cause, const char* archiveName)
    : m_cause(cause), m_strFileName(archiveName) {}

BOOL CArchiveException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
  return FileMessage(AFX_IDP_ARCH_NONE + UINT(cause), m_strFileName, error, maxError);
}

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

BOOL CFileException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  const int cause = m_cause >= none && m_cause <= endOfFile ? m_cause : genericException;
  return FileMessage(AFX_IDP_FILE_NONE + UINT(cause), m_strFileName, error, maxError);
}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG osError, const char* fileName) {
  if (osError != 0) AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CMemoryException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  return CopyMessage(AfxFindString(AFX_IDS_MEMORY_EXCEPTION), error, maxError);
}

BOOL CNotSupportedException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  return CopyMessage(AfxFindString(AFX_IDS_NOT_SUPPORTED_EXCEPTION), error, maxError);
}

void AfxThrowArchiveException(int cause, const char* archiveName) {
  throw new CArchiveException(cause, archiveName);
}

void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}

void AfxThrowMemoryException() {
  // One object, never deleted: raising it needs no memory.
  static CMemoryException memoryException;
  throw &memoryException;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
