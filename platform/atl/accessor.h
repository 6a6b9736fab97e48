// Accessors: how a command's row buffer is bound.
//
// CAccessor<T> makes the row class T the row buffer: it derives from T, runs
// T's column map over itself to bind T's members to the columns of the row
// set, and T's parameter map (when T declares one) to bind the parameters of
// the command. CNoAccessor binds nothing, for commands without results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/atl/bind_collector.h"
#include "platform/atl/column_map.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
#include "platform/oledb/provider.h"
#include "platform/win/types.h"

namespace ATL {

// What a column or parameter map reported, as the provider's bindings of the
// object the map ran on. A row class's map always names the same members,
// so it runs once per class, and every object of the class is bound by the
// same bindings with a shift: the distance from that first object
// (Oledb::PartAt). A map that names memory outside the row object cannot be
// shared that way (IsRelocatable() false): it runs at every bind instead,
// into a layout of its own whose bindings hold the very addresses.
class _BindLayout {
 public:
  // `row` is the object the collector's map ran on, `rowSize` its size.
  _BindLayout(_BindCollector& collector, const void* row, std::size_t rowSize);
  _BindLayout(const _BindLayout&) = delete;
  _BindLayout& operator=(const _BindLayout&) = delete;

  bool IsRelocatable() const { return m_relocatable; }
  // The shift that places the bindings over the object at `row`.
  std::ptrdiff_t ShiftTo(const void* row) const {
    return std::ptrdiff_t(reinterpret_cast<std::uintptr_t>(row) - m_origin);
  }

 private:
  friend class CAccessorBase;
  struct Accessor {
    bool bAutoAccessor = false;
    std::vector<Oledb::Binding> bindings;
    std::size_t first = 0;  // where its bindings start among those of all accessors
    DBORDINAL lastColumn = 0;  // Oledb::Rowset::LastColumn of the bindings
  };

  HRESULT m_hr = S_OK;  // the map's own result
  bool m_relocatable = true;
  bool m_hasAutoAccessor = false;  // one of the accessors is automatic
  std::uintptr_t m_origin = 0;  // the object the map ran on
  DBORDINAL m_maxOrdinal = 0;   // the largest column ordinal of the accessors
  std::size_t m_columnBindings = 0;  // the bindings of all accessors
  std::vector<Accessor> m_accessors;
  std::vector<Oledb::Binding> m_params;
  // The column bindings that can hold an interface pointer, for
  // FreeRecordMemory, in accessor and binding order, and whether two of them
  // share their value part.
  std::vector<const Oledb::Binding*> m_objects;
  bool m_objectsShareValues = false;
};

// The part of every accessor that the row set and the command use: the
// numbered accessors bound over the row buffer, and the parameter bindings.
// Binding copies nothing: the accessor refers to its class's layout and
// keeps the shift to this object.
class CAccessorBase {
 public:
  CAccessorBase() = default;
  ~CAccessorBase() = default;
  CAccessorBase(const CAccessorBase&) = delete;
  CAccessorBase& operator=(const CAccessorBase&) = delete;

  ULONG GetNumAccessors() const { return m_columns ? ULONG(m_columns->m_accessors.size()) : 0; }
  bool IsAutoAccessor(ULONG nAccessor) const {
    return nAccessor < GetNumAccessors() && m_columns->m_accessors[nAccessor].bAutoAccessor;
  }
  // Whether a move fetches anything: one of the accessors is automatic.
  bool HasAutoAccessor() const { return m_columns && m_columns->m_hasAutoAccessor; }

  // Releases, through IUnknown::Release, every interface pointer that a
  // bound column holds (a BLOB stream that a fetch handed out, or one that
  // the caller put into the row for a write). A column whose status part
  // reports no value is skipped; a pointer bound twice is released once.
  // The pointers themselves are left in the row as they are.
  void FreeRecordMemory();

  // Forgets the column and parameter bindings.
  void ReleaseAccessors() {
    m_columns = nullptr;
    m_fetches = 0;
    m_placed = false;
    m_params = nullptr;
    m_columnShift = 0;
    m_paramShift = 0;
  }

  // The provider's bindings of one accessor (NULL for a number that the
  // column map does not declare) and of the parameters, and the shifts that
  // place them over this row object (Oledb::Binding).
  const std::vector<Oledb::Binding>* GetBindings(ULONG nAccessor) const {
    return nAccessor < GetNumAccessors() ? &m_columns->m_accessors[nAccessor].bindings : nullptr;
  }
  std::ptrdiff_t GetColumnShift() const { return m_columnShift; }
  const std::vector<Oledb::Binding>& GetParamBindings() const;
  std::ptrdiff_t GetParamShift() const { return m_paramShift; }
  // The parameter bindings as a command executes with them: NULL and 0
  // without any.
  const Oledb::Binding* _ParamBindings(ULONG* count) const {
    const std::vector<Oledb::Binding>* params = m_params ? &m_params->m_params : nullptr;
    *count = params ? ULONG(params->size()) : 0;
    return *count ? params->data() : nullptr;
  }

  // What a fetch through one accessor hands the provider.
  struct _Fetch {
    const Oledb::Binding* bindings;
    ULONG count;
    std::ptrdiff_t shift;
    DBORDINAL lastColumn;  // Oledb::Rowset::LastColumn of the bindings
  };
  // The bindings that a fetch through accessor nAccessor hands over, and
  // their shift; false for a number that the column map does not declare.
  // From the second fetch of an open on, they are the layout's bindings
  // placed over this object once, with no shift: a row set walked row by row
  // has no part placed per row.
  // Over the object the map ran on (no shift) the layout's own bindings
  // serve as they are.
  bool _FetchBindings(ULONG nAccessor, _Fetch* fetch) {
    if (nAccessor < GetNumAccessors() && (m_placed || m_columnShift == 0)) {
      const _BindLayout::Accessor& a = m_columns->m_accessors[nAccessor];
      *fetch = {m_placed ? m_placedBindings.data() + a.first : a.bindings.data(), ULONG(a.bindings.size()), 0,
                a.lastColumn};
      return true;
    }
    return _FirstFetchBindings(nAccessor, fetch);
  }

 protected:
  // Take over what a map reported; a malformed map gives its error and
  // binds nothing. Column bindings are checked against the row set's
  // columns: an ordinal beyond them gives DB_E_BADORDINAL.
  HRESULT _SetColumnBindings(_BindCollector& collector, const Oledb::Rowset* rowset);
  HRESULT _SetParamBindings(_BindCollector& collector);
  // The same from a kept layout, which outlives the bindings, for the row
  // object at `row`.
  HRESULT _SetColumnBindings(const _BindLayout& layout, void* row, const Oledb::Rowset* rowset) {
    m_columns = nullptr;
    m_columnShift = 0;
    m_fetches = 0;
    m_placed = false;
    if (FAILED(layout.m_hr)) return layout.m_hr;
    if (rowset && layout.m_maxOrdinal > rowset->ColumnCount()) return DB_E_BADORDINAL;
    m_columns = &layout;
    m_columnShift = layout.ShiftTo(row);
    return S_OK;
  }
  HRESULT _SetParamBindings(const _BindLayout& layout, void* row) {
    m_params = nullptr;
    m_paramShift = 0;
    if (FAILED(layout.m_hr)) return layout.m_hr;
    m_params = &layout;
    m_paramShift = layout.ShiftTo(row);
    return S_OK;
  }

 private:
  bool _FirstFetchBindings(ULONG nAccessor, _Fetch* fetch);

  const _BindLayout* m_columns = nullptr;
  const _BindLayout* m_params = nullptr;
  std::ptrdiff_t m_columnShift = 0;
  std::ptrdiff_t m_paramShift = 0;
  // The layouts of maps that name memory outside the row object.
  std::unique_ptr<_BindLayout> m_ownColumns;
  std::unique_ptr<_BindLayout> m_ownParams;
  // The column bindings of every accessor placed over this object, once
  // the row set fetches a second time.
  ULONG m_fetches = 0;
  bool m_placed = false;
  std::vector<Oledb::Binding> m_placedBindings;
};

namespace detail {
template <class T>
concept HasColumnMap = requires(_BindCollector& c, T* p) { T::_GetBindEntries(c, p); };
template <class T>
concept HasParamMap = requires(_BindCollector& c, T* p) { T::_GetParamEntries(c, p); };
template <class T>
concept HasDefaultCommand = requires(LPCWSTR* p) { T::GetDefaultCommand(p); };
}  // namespace detail

template <class T>
class CAccessor : public T, public CAccessorBase {
 public:
  // True when T (or a base of T) declares a parameter map.
  static constexpr bool HasParameters() { return detail::HasParamMap<T>; }

  static HRESULT GetDefaultCommand(LPCWSTR* ppszCommand) {
    if constexpr (detail::HasDefaultCommand<T>) {
      return T::GetDefaultCommand(ppszCommand);
    } else {
      *ppszCommand = nullptr;
      return DB_E_NOCOMMAND;
    }
  }

  // Binds T's column map over this row object.
  HRESULT BindColumns(const Oledb::Rowset* rowset) {
    T* row = static_cast<T*>(this);
    static const _BindLayout layout = ColumnLayout(row);
    if (layout.IsRelocatable()) return _SetColumnBindings(layout, row, rowset);
    _BindCollector collector;
    if constexpr (detail::HasColumnMap<T>) T::_GetBindEntries(collector, row);
    return _SetColumnBindings(collector, rowset);
  }

  // Binds T's parameter map over this row object.
  HRESULT BindParameters() {
    T* row = static_cast<T*>(this);
    static const _BindLayout layout = ParamLayout(row);
    if (layout.IsRelocatable()) return _SetParamBindings(layout, row);
    _BindCollector collector;
    if constexpr (detail::HasParamMap<T>) T::_GetParamEntries(collector, row);
    return _SetParamBindings(collector);
  }

 private:
  static _BindLayout ColumnLayout(T* row) {
    _BindCollector collector;
    if constexpr (detail::HasColumnMap<T>) T::_GetBindEntries(collector, row);
    return _BindLayout(collector, row, sizeof(T));
  }
  static _BindLayout ParamLayout(T* row) {
    _BindCollector collector;
    if constexpr (detail::HasParamMap<T>) T::_GetParamEntries(collector, row);
    return _BindLayout(collector, row, sizeof(T));
  }
};

class CNoAccessor : public CAccessorBase {
 public:
  static constexpr bool HasParameters() { return false; }
  static HRESULT GetDefaultCommand(LPCWSTR* ppszCommand) {
    *ppszCommand = nullptr;
    return DB_E_NOCOMMAND;
  }
  HRESULT BindColumns(const Oledb::Rowset*) { return S_OK; }
  HRESULT BindParameters() { return S_OK; }
};

}  // namespace ATL
