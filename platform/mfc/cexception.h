// The framework's exceptions.
//
// They are thrown as pointers, `throw new CArchiveException(...)` or through
// the AfxThrow... functions, and caught as pointers; the catcher ends each
// one with Delete():
//
//   try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
//
// Delete() frees the object when it was allocated for the throw
// (m_bAutoDelete); the memory exception is one static object that Delete()
// leaves alone, so that it can be raised when memory has run out.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"
#include "platform/win/ui.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  ~CException() override;

  // Ends a caught exception: deletes it when it was allocated for the throw.
  virtual void Delete();

  // The text of the error, NUL-terminated and cut to `maxError` bytes.
  // FALSE (with an empty text) when the exception has no text.
  virtual BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr);

  // Shows GetErrorMessage's text in a message box (AfxMessageBox, style
  // `nType`); without a text, string `nMessageID` of the current resource
  // source, or a general text when that is 0. Returns the box's answer.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,    // writing into an archive that loads
    endOfFile = 3,   // the data ended early
    writeOnly = 4,   // reading from an archive that stores
    badIndex = 5,    // a damaged object or class reference
    badClass = 6,    // an unknown class, or one of a class not asked for
    badSchema = 7,   // a stored schema that the class does not read
  };

  explicit CArchiveException(int cause = none, const char* archiveName = nullptr);
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;

  // The cause for an errno value.
  static int OsErrorToException(LONG osError);
  static void ThrowOsError(LONG osError, const char* fileName = nullptr);

  int m_cause;
  LONG m_lOsError;  // errno, or -1
  CString m_strFileName;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() : CException(FALSE) {}
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException() : CException(TRUE) {}
  BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const char* archiveName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
