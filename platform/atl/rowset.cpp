#include "platform/atl/rowset.h"

#include "platform/atl/accessor.h"
#include "platform/oledb/provider.h"

namespace ATL {

bool CRowset::HasCurrentRow() const { return m_spRowset && m_spRowset->HasCurrentRow(); }

HRESULT CRowset::Bindings(int nAccessor, const std::vector<Oledb::Binding>** bindings) const {
  *bindings = nullptr;
  if (!m_spRowset) return E_UNEXPECTED;
  if (!m_pAccessor || nAccessor < 0) return DB_E_BADACCESSORHANDLE;
  *bindings = m_pAccessor->GetBindings(ULONG(nAccessor));
  return *bindings ? S_OK : DB_E_BADACCESSORHANDLE;
}

HRESULT CRowset::GetData() {
  if (!m_spRowset) return E_UNEXPECTED;
  if (!m_pAccessor || !m_pAccessor->HasAutoAccessor()) return S_OK;
  // A failure ends the fetch; a warning of one accessor is the result
  // unless a later one fails.
  HRESULT result = S_OK;
  for (ULONG i = 0; i < m_pAccessor->GetNumAccessors(); ++i) {
    if (!m_pAccessor->IsAutoAccessor(i)) continue;
    const HRESULT hr = GetData(int(i));
    if (FAILED(hr)) return hr;
    if (hr != S_OK) result = hr;
  }
  return result;
}

HRESULT CRowset::SetData(int nAccessor) {
  const std::vector<Oledb::Binding>* bindings;
  const HRESULT hr = Bindings(nAccessor, &bindings);
  if (FAILED(hr)) return hr;
  return m_spRowset->SetData(bindings->data(), ULONG(bindings->size()), m_pAccessor->GetColumnShift());
}

HRESULT CRowset::Insert(int nAccessor, bool bGetHRow) {
  const std::vector<Oledb::Binding>* bindings;
  HRESULT hr = Bindings(nAccessor, &bindings);
  if (FAILED(hr)) return hr;
  hr = m_spRowset->Insert(bindings->data(), ULONG(bindings->size()), m_pAccessor->GetColumnShift());
  if (SUCCEEDED(hr) && bGetHRow) m_spRowset->ReleaseRows();
  return hr;
}

HRESULT CRowset::Delete() {
  if (!m_spRowset) return E_UNEXPECTED;
  return m_spRowset->Delete();
}

HRESULT CRowset::ReleaseRows() {
  if (!m_spRowset) return S_OK;
  return m_spRowset->ReleaseRows();
}

void CRowset::FreeRecordMemory() {
  if (m_pAccessor) m_pAccessor->FreeRecordMemory();
}

}  // namespace ATL
