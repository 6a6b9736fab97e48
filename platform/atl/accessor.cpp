#include "platform/atl/accessor.h"

#include <algorithm>

namespace ATL {

namespace {

Oledb::Binding ToProvider(const _BindEntry& e) {
  Oledb::Binding b;
  b.ordinal = e.iOrdinal;
  b.type = e.wType;
  b.maxLength = e.cbMaxLen;
  b.value = e.pValue;
  b.length = e.pLength;
  b.status = e.pStatus;
  b.isObject = e.bObject;
  if (e.bObject) b.object = e.object;
  return b;
}

}  // namespace

CAccessorBase::CAccessorBase() = default;
CAccessorBase::~CAccessorBase() = default;

void CAccessorBase::ReleaseAccessors() {
  m_accessors.clear();
  m_params.clear();
}

HRESULT CAccessorBase::_SetColumnBindings(_BindCollector& collector, const Oledb::Rowset* rowset) {
  m_accessors.clear();
  if (FAILED(collector.GetResult())) return collector.GetResult();
  const DBORDINAL columns = rowset ? rowset->ColumnCount() : 0;
  std::vector<Accessor> accessors;
  accessors.reserve(collector.GetAccessors().size());
  for (const _AccessorEntries& entries : collector.GetAccessors()) {
    Accessor a;
    a.bAutoAccessor = entries.bAutoAccessor;
    a.bindings.reserve(entries.entries.size());
    for (const _BindEntry& e : entries.entries) {
      if (rowset && e.iOrdinal > columns) return DB_E_BADORDINAL;
      a.bindings.push_back(ToProvider(e));
    }
    accessors.push_back(std::move(a));
  }
  m_accessors = std::move(accessors);
  return S_OK;
}

HRESULT CAccessorBase::_SetParamBindings(_BindCollector& collector) {
  m_params.clear();
  if (FAILED(collector.GetResult())) return collector.GetResult();
  std::vector<Oledb::Binding> params;
  params.reserve(collector.GetParams().size());
  for (const _BindEntry& e : collector.GetParams()) {
    // The provider takes input parameters only.
    if ((e.eParamIO & DBPARAMIO_INPUT) == 0) return DB_E_BADBINDINFO;
    params.push_back(ToProvider(e));
  }
  m_params = std::move(params);
  return S_OK;
}

void CAccessorBase::FreeRecordMemory() {
  std::vector<void*> released;
  for (const Accessor& a : m_accessors) {
    for (const Oledb::Binding& b : a.bindings) {
      if ((b.type & ~DBTYPE_BYREF) != DBTYPE_IUNKNOWN || !b.value) continue;
      if (b.status && *b.status == DBSTATUS_S_ISNULL) continue;
      IUnknown* unknown = *static_cast<IUnknown**>(b.value);
      if (!unknown) continue;
      if (std::find(released.begin(), released.end(), b.value) != released.end()) continue;
      released.push_back(b.value);
      unknown->Release();
    }
  }
}

}  // namespace ATL
