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

// Whether `p` is NULL or lies in the object [row, row + size).
bool InObject(const void* p, const void* row, std::size_t size) {
  if (!p) return true;
  const auto at = reinterpret_cast<std::uintptr_t>(p), base = reinterpret_cast<std::uintptr_t>(row);
  return at >= base && at < base + size;
}

const std::vector<Oledb::Binding> kNoBindings;

}  // namespace

_BindLayout::_BindLayout(_BindCollector& collector, const void* row, std::size_t rowSize)
    : m_origin(reinterpret_cast<std::uintptr_t>(row)) {
  m_hr = collector.GetResult();
  if (FAILED(m_hr)) return;
  auto take = [&](const std::vector<_BindEntry>& entries, std::vector<Oledb::Binding>* bindings) {
    bindings->reserve(entries.size());
    for (const _BindEntry& e : entries) {
      if (!InObject(e.pValue, row, rowSize) || !InObject(e.pLength, row, rowSize) ||
          !InObject(e.pStatus, row, rowSize))
        m_relocatable = false;
      bindings->push_back(ToProvider(e));
    }
  };
  m_accessors.reserve(collector.GetAccessors().size());
  for (const _AccessorEntries& entries : collector.GetAccessors()) {
    Accessor& a = m_accessors.emplace_back();
    a.bAutoAccessor = entries.bAutoAccessor;
    m_hasAutoAccessor = m_hasAutoAccessor || entries.bAutoAccessor;
    a.first = m_columnBindings;
    take(entries.entries, &a.bindings);
    a.lastColumn = Oledb::Rowset::LastColumn(a.bindings.data(), ULONG(a.bindings.size()));
    m_columnBindings += a.bindings.size();
    for (const Oledb::Binding& b : a.bindings) m_maxOrdinal = std::max(m_maxOrdinal, b.ordinal);
  }
  for (const _BindEntry& e : collector.GetParams())
    if ((e.eParamIO & DBPARAMIO_INPUT) == 0) m_hr = DB_E_BADBINDINFO;
  take(collector.GetParams(), &m_params);

  // The vectors are complete: their elements stay where they are.
  for (const Accessor& a : m_accessors) {
    for (const Oledb::Binding& b : a.bindings) {
      if ((b.type & ~DBTYPE_BYREF) != DBTYPE_IUNKNOWN || !b.value) continue;
      for (const Oledb::Binding* earlier : m_objects)
        if (earlier->value == b.value) m_objectsShareValues = true;
      m_objects.push_back(&b);
    }
  }
}

const std::vector<Oledb::Binding>& CAccessorBase::GetParamBindings() const {
  return m_params ? m_params->m_params : kNoBindings;
}

bool CAccessorBase::_FirstFetchBindings(ULONG nAccessor, _Fetch* fetch) {
  if (nAccessor >= GetNumAccessors()) return false;
  const _BindLayout::Accessor& own = m_columns->m_accessors[nAccessor];
  if (m_columnShift == 0 || ++m_fetches < 2) {
    *fetch = {own.bindings.data(), ULONG(own.bindings.size()), m_columnShift, own.lastColumn};
    return true;
  }
  // The row set is walked: the bindings of every accessor are placed over
  // this object once, in the room of an earlier open.
  m_placedBindings.clear();
  m_placedBindings.reserve(m_columns->m_columnBindings);
  for (const _BindLayout::Accessor& a : m_columns->m_accessors)
    for (const Oledb::Binding& b : a.bindings) m_placedBindings.push_back(Oledb::Placed(b, m_columnShift));
  m_placed = true;
  return _FetchBindings(nAccessor, fetch);
}

HRESULT CAccessorBase::_SetColumnBindings(_BindCollector& collector, const Oledb::Rowset* rowset) {
  m_columns = nullptr;
  m_columnShift = 0;
  // The addresses as the map gave them, with no shift.
  m_ownColumns = std::make_unique<_BindLayout>(collector, nullptr, 0);
  return _SetColumnBindings(*m_ownColumns, nullptr, rowset);
}

HRESULT CAccessorBase::_SetParamBindings(_BindCollector& collector) {
  m_params = nullptr;
  m_paramShift = 0;
  m_ownParams = std::make_unique<_BindLayout>(collector, nullptr, 0);
  return _SetParamBindings(*m_ownParams, nullptr);
}

// Runs once per row fetched: it looks only at the bindings noted by the
// layout.
void CAccessorBase::FreeRecordMemory() {
  if (!m_columns) return;
  std::vector<void*> released;
  for (const Oledb::Binding* b : m_columns->m_objects) {
    const DBSTATUS* status = Oledb::PartAt(b->status, m_columnShift);
    if (status && *status == DBSTATUS_S_ISNULL) continue;
    void* value = Oledb::PartAt(b->value, m_columnShift);
    IUnknown* unknown = *static_cast<IUnknown**>(value);
    if (!unknown) continue;
    if (m_columns->m_objectsShareValues) {
      if (std::find(released.begin(), released.end(), value) != released.end()) continue;
      released.push_back(value);
    }
    unknown->Release();
  }
}

}  // namespace ATL
