// CSession: a session on an open data source, with its local transaction.
#pragma once

#include <memory>

#include "platform/oledb/oledb.h"
#include "platform/win/types.h"

namespace Oledb {
class Session;
}  // namespace Oledb

namespace ATL {

class CDataSource;

class CSession {
 public:
  CSession();
  ~CSession();
  // Sessions are handed around by pointer; a copy would share the
  // provider's transaction state without owning it.
  CSession(const CSession&) = delete;
  CSession& operator=(const CSession&) = delete;

  // Opens a session on an open data source; a session that is open is
  // closed first. The provider has no session properties: pPropSet is
  // accepted and not used. E_UNEXPECTED when the data source is not open.
  HRESULT Open(const CDataSource& ds, DBPROPSET* pPropSet = nullptr, ULONG ulPropSets = 1);
  // Ends the session; a transaction still running is rolled back.
  void Close();

  // Local transactions. Without an open session each gives E_UNEXPECTED.
  // pOtherOptions (transaction options) is not supported and must be NULL.
  HRESULT StartTransaction(ISOLEVEL isoLevel = ISOLATIONLEVEL_READCOMMITTED, ULONG isoFlags = 0,
                           void* pOtherOptions = nullptr,
                           ULONG* pulTransactionLevel = nullptr) const;
  HRESULT Commit(BOOL bRetaining = FALSE, DWORD grfTC = XACTTC_SYNC, DWORD grfRM = 0) const;
  HRESULT Abort(BOID* pboidReason = nullptr, BOOL bRetaining = FALSE, BOOL bAsync = FALSE) const;

  // The provider's object; NULL while closed.
  std::unique_ptr<Oledb::Session> m_spOpenRowset;
};

}  // namespace ATL
