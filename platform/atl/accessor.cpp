#include "platform/atl/accessor.h"

#include <algorithm>
#include <cstdint>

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

// The offset of `p` in the object [row, row + size), or -1 for NULL; false
// when p lies outside the object.
bool OffsetIn(const void* p, const void* row, std::size_t size, std::ptrdiff_t* offset) {
  if (!p) {
    *offset = -1;
    return true;
  }
  const auto at = reinterpret_cast<std::uintptr_t>(p), base = reinterpret_cast<std::uintptr_t>(row);
  if (at < base || at >= base + size) return false;
  *offset = std::ptrdiff_t(at - base);
  return true;
}

void* At(void* row, std::ptrdiff_t offset) { return offset < 0 ? nullptr : static_cast<char*>(row) + offset; }

}  // namespace

_BindLayout::_BindLayout(_BindCollector& collector, const void* row, std::size_t rowSize) {
  m_hr = collector.GetResult();
  if (FAILED(m_hr)) return;
  auto take = [&](const std::vector<_BindEntry>& entries, Parts* parts) {
    parts->bindings.reserve(entries.size());
    parts->offsets.reserve(entries.size());
    for (const _BindEntry& e : entries) {
      Oledb::Binding b = ToProvider(e);
      b.value = nullptr;
      b.length = nullptr;
      b.status = nullptr;
      Offsets o;
      if (!OffsetIn(e.pValue, row, rowSize, &o.value) || !OffsetIn(e.pLength, row, rowSize, &o.length) ||
          !OffsetIn(e.pStatus, row, rowSize, &o.status))
        m_relocatable = false;
      parts->bindings.push_back(b);
      parts->offsets.push_back(o);
    }
  };
  m_accessors.reserve(collector.GetAccessors().size());
  for (const _AccessorEntries& entries : collector.GetAccessors()) {
    Accessor a;
    a.bAutoAccessor = entries.bAutoAccessor;
    take(entries.entries, &a.parts);
    for (const Oledb::Binding& b : a.parts.bindings) m_maxOrdinal = std::max(m_maxOrdinal, b.ordinal);
    m_accessors.push_back(std::move(a));
  }
  for (const _BindEntry& e : collector.GetParams())
    if ((e.eParamIO & DBPARAMIO_INPUT) == 0) m_hr = DB_E_BADBINDINFO;
  take(collector.GetParams(), &m_params);
}

namespace {

void Rebase(const _BindLayout::Parts& parts, void* row, std::vector<Oledb::Binding>* out) {
  out->clear();
  out->reserve(parts.bindings.size());
  for (std::size_t i = 0; i < parts.bindings.size(); ++i) {
    Oledb::Binding b = parts.bindings[i];
    const _BindLayout::Offsets& o = parts.offsets[i];
    b.value = At(row, o.value);
    b.length = static_cast<DBLENGTH*>(At(row, o.length));
    b.status = static_cast<DBSTATUS*>(At(row, o.status));
    out->push_back(b);
  }
}

}  // namespace

HRESULT CAccessorBase::_SetColumnBindings(const _BindLayout& layout, void* row, const Oledb::Rowset* rowset) {
  if (FAILED(layout.m_hr)) {
    m_accessors.clear();
    NoteObjectBindings();
    return layout.m_hr;
  }
  if (rowset && layout.m_maxOrdinal > rowset->ColumnCount()) {
    m_accessors.clear();
    NoteObjectBindings();
    return DB_E_BADORDINAL;
  }
  m_accessors.resize(layout.m_accessors.size());
  for (std::size_t i = 0; i < m_accessors.size(); ++i) {
    m_accessors[i].bAutoAccessor = layout.m_accessors[i].bAutoAccessor;
    Rebase(layout.m_accessors[i].parts, row, &m_accessors[i].bindings);
  }
  NoteObjectBindings();
  return S_OK;
}

HRESULT CAccessorBase::_SetParamBindings(const _BindLayout& layout, void* row) {
  if (FAILED(layout.m_hr)) {
    m_params.clear();
    return layout.m_hr;
  }
  Rebase(layout.m_params, row, &m_params);
  return S_OK;
}

CAccessorBase::CAccessorBase() = default;
CAccessorBase::~CAccessorBase() = default;

void CAccessorBase::ReleaseAccessors() {
  m_accessors.clear();
  m_params.clear();
  NoteObjectBindings();
}

HRESULT CAccessorBase::_SetColumnBindings(_BindCollector& collector, const Oledb::Rowset* rowset) {
  m_accessors.clear();
  NoteObjectBindings();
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
  NoteObjectBindings();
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

void CAccessorBase::NoteObjectBindings() {
  m_objects.clear();
  m_objectsShareValues = false;
  for (const Accessor& a : m_accessors) {
    for (const Oledb::Binding& b : a.bindings) {
      if ((b.type & ~DBTYPE_BYREF) != DBTYPE_IUNKNOWN || !b.value) continue;
      for (const Oledb::Binding* earlier : m_objects)
        if (earlier->value == b.value) m_objectsShareValues = true;
      m_objects.push_back(&b);
    }
  }
}

// Runs once per row fetched: it looks only at the bindings noted above.
void CAccessorBase::FreeRecordMemory() {
  std::vector<void*> released;
  for (const Oledb::Binding* b : m_objects) {
    if (b->status && *b->status == DBSTATUS_S_ISNULL) continue;
    IUnknown* unknown = *static_cast<IUnknown**>(b->value);
    if (!unknown) continue;
    if (m_objectsShareValues) {
      if (std::find(released.begin(), released.end(), b->value) != released.end()) continue;
      released.push_back(b->value);
    }
    unknown->Release();
  }
}

}  // namespace ATL
