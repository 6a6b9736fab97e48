// Accessors: how a command's row buffer is bound.
//
// CAccessor<T> makes the row class T the row buffer: it derives from T, runs
// T's column map over itself to bind T's members to the columns of the row
// set, and T's parameter map (when T declares one) to bind the parameters of
// the command. CNoAccessor binds nothing, for commands without results.
#pragma once

#include <cstddef>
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

// What a column or parameter map reported, with every address kept as an
// offset into the row object. A row class's map always names the same
// members, so it runs once per class and binds every object of the class by
// adding the object's address. A map that names memory outside the row
// object cannot be kept that way (IsRelocatable() false): it runs at every
// bind instead.
class _BindLayout {
 public:
  // `row` is the object the collector's map ran on, `rowSize` its size.
  _BindLayout(_BindCollector& collector, const void* row, std::size_t rowSize);

  bool IsRelocatable() const { return m_relocatable; }

  // The offsets of a binding's value, length and status (-1: no such part).
  struct Offsets {
    std::ptrdiff_t value = -1, length = -1, status = -1;
  };
  // Bindings without addresses, and where each of their parts lies.
  struct Parts {
    std::vector<Oledb::Binding> bindings;
    std::vector<Offsets> offsets;
  };
  struct Accessor {
    bool bAutoAccessor = false;
    Parts parts;
  };

 private:
  friend class CAccessorBase;
  HRESULT m_hr = S_OK;  // the map's own result
  bool m_relocatable = true;
  DBORDINAL m_maxOrdinal = 0;  // the largest column ordinal of the accessors
  std::vector<Accessor> m_accessors;
  Parts m_params;
};

// The part of every accessor that the row set and the command use: the
// numbered accessors bound over the row buffer, and the parameter bindings.
class CAccessorBase {
 public:
  CAccessorBase();
  ~CAccessorBase();
  CAccessorBase(const CAccessorBase&) = delete;
  CAccessorBase& operator=(const CAccessorBase&) = delete;

  ULONG GetNumAccessors() const { return ULONG(m_accessors.size()); }
  bool IsAutoAccessor(ULONG nAccessor) const {
    return nAccessor < m_accessors.size() && m_accessors[nAccessor].bAutoAccessor;
  }

  // Releases, through IUnknown::Release, every interface pointer that a
  // bound column holds (a BLOB stream that a fetch handed out, or one that
  // the caller put into the row for a write). A column whose status part
  // reports no value is skipped; a pointer bound twice is released once.
  // The pointers themselves are left in the row as they are.
  void FreeRecordMemory();

  // Forgets the column and parameter bindings.
  void ReleaseAccessors();

  // The provider's bindings of one accessor (NULL for a number that the
  // column map does not declare) and of the parameters.
  const std::vector<Oledb::Binding>* GetBindings(ULONG nAccessor) const {
    return nAccessor < m_accessors.size() ? &m_accessors[nAccessor].bindings : nullptr;
  }
  const std::vector<Oledb::Binding>& GetParamBindings() const { return m_params; }

 protected:
  // Take over what a map reported; a malformed map gives its error and
  // binds nothing. Column bindings are checked against the row set's
  // columns: an ordinal beyond them gives DB_E_BADORDINAL.
  HRESULT _SetColumnBindings(_BindCollector& collector, const Oledb::Rowset* rowset);
  HRESULT _SetParamBindings(_BindCollector& collector);
  // The same from a kept layout, for the row object at `row`.
  HRESULT _SetColumnBindings(const _BindLayout& layout, void* row, const Oledb::Rowset* rowset);
  HRESULT _SetParamBindings(const _BindLayout& layout, void* row);

 private:
  struct Accessor {
    bool bAutoAccessor = false;
    std::vector<Oledb::Binding> bindings;
  };
  // Notes which column bindings can hold an interface pointer, after every
  // change of m_accessors.
  void NoteObjectBindings();

  std::vector<Accessor> m_accessors;
  std::vector<Oledb::Binding> m_params;
  // The bindings that FreeRecordMemory looks at, in accessor and binding
  // order, and whether two of them share their value part.
  std::vector<const Oledb::Binding*> m_objects;
  bool m_objectsShareValues = false;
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
