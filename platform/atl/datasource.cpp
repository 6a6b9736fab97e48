#include "platform/atl/datasource.h"

#include <string>

#include "platform/oledb/provider.h"
#include "platform/win/text.h"

namespace ATL {

CDataSource::CDataSource() = default;

CDataSource::~CDataSource() { Close(); }

void CDataSource::Close() {
  if (m_spInit) m_spInit->Close();
  m_spInit.reset();
}

HRESULT CDataSource::OpenProvider(const WCHAR* szProgID, DBPROPSET* pPropSet, ULONG nPropertySets) {
  Close();
  if (!szProgID) return E_INVALIDARG;
  auto source = std::make_unique<Oledb::DataSource>();
  const HRESULT hr = source->Open(szProgID, pPropSet, pPropSet ? nPropertySets : 0);
  if (FAILED(hr)) return hr;
  m_spInit = std::move(source);
  return hr;
}

HRESULT CDataSource::Open(const char* szProgID, DBPROPSET* pPropSet, ULONG nPropertySets) {
  if (!szProgID) return OpenProvider(nullptr, pPropSet, nPropertySets);
  const std::u16string progID = Win::AnsiToWide(szProgID);
  return OpenProvider(progID.c_str(), pPropSet, nPropertySets);
}

HRESULT CDataSource::Open(const WCHAR* szProgID, DBPROPSET* pPropSet, ULONG nPropertySets) {
  return OpenProvider(szProgID, pPropSet, nPropertySets);
}

HRESULT CDataSource::Open(HWND hWnd, DBPROMPTOPTIONS dwPromptOptions) {
  Close();
  auto source = std::make_unique<Oledb::DataSource>();
  const HRESULT hr = Oledb::PromptDataLink(hWnd, dwPromptOptions, source.get());
  if (FAILED(hr)) return hr;
  m_spInit = std::move(source);
  return hr;
}

HRESULT CDataSource::OpenFromInitializationString(const WCHAR* szInitializationString,
                                                  bool /*fPromptForInfo*/) {
  Close();
  if (!szInitializationString) return E_INVALIDARG;
  auto source = std::make_unique<Oledb::DataSource>();
  const HRESULT hr = source->OpenFromInitializationString(szInitializationString);
  if (FAILED(hr)) return hr;
  m_spInit = std::move(source);
  return hr;
}

HRESULT CDataSource::GetInitializationString(BSTR* pInitializationString,
                                             bool bIncludePassword) const {
  if (!pInitializationString) return E_POINTER;
  *pInitializationString = nullptr;
  if (!m_spInit) return E_UNEXPECTED;
  std::u16string text;
  const HRESULT hr = m_spInit->GetInitializationString(bIncludePassword, &text);
  if (FAILED(hr)) return hr;
  *pInitializationString = SysAllocStringLen(text.data(), UINT(text.size()));
  return *pInitializationString ? hr : E_OUTOFMEMORY;
}

}  // namespace ATL
