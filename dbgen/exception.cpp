#include "dbgen/exception.h"

#include "dbgen/module_state.h"
#include "platform/mfc/cwinapp.h"
#include "resources/string_ids.h"

namespace DbGen {

CException::CException(LONG hr) : ::CException(TRUE), m_hr(hr) {}

CException::~CException() = default;

int CException::ReportError(UINT nType, UINT /*nMessageID*/) {
  AFX_MANAGE_STATE(LibraryModuleState());
  return AfxMessageBox(IDS_ERR_GENERAL_DATABASE, nType | MB_ICONERROR, 0);
}

void ThrowException(LONG hr, bool) { throw new CException(hr); }

}  // namespace DbGen
