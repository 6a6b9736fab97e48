#include "platform/atl/session.h"

#include "platform/atl/datasource.h"
#include "platform/oledb/provider.h"

namespace ATL {

CSession::CSession() = default;

CSession::~CSession() { Close(); }

void CSession::Close() { m_spOpenRowset.reset(); }

HRESULT CSession::Open(const CDataSource& ds, DBPROPSET* /*pPropSet*/, ULONG /*ulPropSets*/) {
  Close();
  if (!ds.m_spInit || !ds.m_spInit->IsOpen()) return E_UNEXPECTED;
  std::unique_ptr<Oledb::Session> session;
  const HRESULT hr = ds.m_spInit->CreateSession(&session);
  if (FAILED(hr)) return hr;
  if (!session) return E_FAIL;
  m_spOpenRowset = std::move(session);
  return hr;
}

HRESULT CSession::StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, void* pOtherOptions,
                                   ULONG* pulTransactionLevel) const {
  if (!m_spOpenRowset) return E_UNEXPECTED;
  if (pOtherOptions) return XACT_E_NOTSUPPORTED;
  return m_spOpenRowset->StartTransaction(isoLevel, isoFlags, pulTransactionLevel);
}

HRESULT CSession::Commit(BOOL bRetaining, DWORD grfTC, DWORD grfRM) const {
  if (!m_spOpenRowset) return E_UNEXPECTED;
  return m_spOpenRowset->Commit(bRetaining != FALSE, grfTC, grfRM);
}

HRESULT CSession::Abort(BOID* pboidReason, BOOL bRetaining, BOOL bAsync) const {
  if (!m_spOpenRowset) return E_UNEXPECTED;
  return m_spOpenRowset->Abort(pboidReason, bRetaining != FALSE, bAsync != FALSE);
}

}  // namespace ATL
