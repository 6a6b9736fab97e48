// The database exception: every failure of the database is raised as a
// DbGen::CException carrying the provider's HRESULT, thrown by pointer. The
// catcher owns it and releases it with Delete().
#pragma once

#include "dbgen/export.h"
#include "platform/mfc/cexception.h"
#include "platform/win/types.h"
#include "platform/win/ui.h"

namespace DbGen {

// It has no runtime class of its own (it reports MFC's CException); handlers
// catch it by its own type.
class PYXDB_EXPORT CException : public ::CException {
 public:
  explicit CException(LONG hr);
  ~CException() override;

  // Shows "General database error." (string 8016) in an application message
  // box of style nType with the error icon added, with the library's module
  // state current; returns the box's answer. nMessageID is not used.
  int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;

  LONG GetHResult() const { return m_hr; }

  LONG m_hr;  // the failing HRESULT
};

// The one raising function: throws a new CException holding hr. The second
// argument has no effect.
[[noreturn]] PYXDB_EXPORT void ThrowException(LONG hr, bool = false);

}  // namespace DbGen
