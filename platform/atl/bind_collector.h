// The collector that column and parameter maps (platform/atl/column_map.h)
// report their entries to, and the C++-type-to-OLE-DB-type table of
// COLUMN_ENTRY.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/oledb/oledb.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

namespace ATL {

// One entry of a map, with the absolute addresses of its parts in the row
// object that the map was run on. pLength and pStatus are NULL when the
// entry has no such part.
struct _BindEntry {
  DBORDINAL iOrdinal = 0;
  DBTYPE wType = DBTYPE_EMPTY;
  DBLENGTH cbMaxLen = 0;
  BYTE bPrecision = 0;
  BYTE bScale = 0;
  void* pValue = nullptr;
  ULONG* pLength = nullptr;
  DBSTATUS* pStatus = nullptr;
  bool bObject = false;  // bound through a storage object (BLOB_ENTRY)
  DBOBJECT object = {};
  DBPARAMIO eParamIO = DBPARAMIO_NOTPARAM;
};

// The entries of one numbered accessor of a column map.
struct _AccessorEntries {
  bool bDeclared = false;
  bool bAutoAccessor = false;
  std::vector<_BindEntry> entries;
};

class _BindCollector {
 public:
  // Column maps.
  void BeginMap(int nAccessors);
  void BeginAccessor(int nAccessor, bool bAuto);
  void EndAccessor();
  // Parameter maps.
  void BeginParams();
  void SetParamType(DBPARAMIO eParamIO) { m_paramIO = eParamIO; }
  // Both.
  void EndMap();

  void Add(DBORDINAL iOrdinal, DBTYPE wType, DBLENGTH cbMaxLen, BYTE bPrecision, BYTE bScale,
           void* pValue, ULONG* pLength, DBSTATUS* pStatus);
  void AddObject(DBORDINAL iOrdinal, REFIID iid, DWORD dwFlags, DBLENGTH cbMaxLen, void* pValue,
                 ULONG* pLength, DBSTATUS* pStatus);

  // S_OK, or DB_E_BADBINDINFO when the map was not well formed (an entry
  // outside an accessor, an accessor number outside the declared count or
  // given twice, an ordinal of 0).
  HRESULT GetResult() const { return m_hr; }
  std::vector<_AccessorEntries>& GetAccessors() { return m_accessors; }
  std::vector<_BindEntry>& GetParams() { return m_params; }

 private:
  enum class State { kIdle, kColumnMap, kAccessor, kParams, kDone };
  void Fail() { m_hr = DB_E_BADBINDINFO; }

  State m_state = State::kIdle;
  int m_current = -1;
  DBPARAMIO m_paramIO = DBPARAMIO_INPUT;
  HRESULT m_hr = S_OK;
  std::vector<_AccessorEntries> m_accessors;
  std::vector<_BindEntry> m_params;
};

// OLE DB type of a member type, for COLUMN_ENTRY and friends.
template <class T>
struct _OleDbType {
  static_assert(sizeof(T) == 0,
                "no OLE DB type for this member; use COLUMN_ENTRY_TYPE or COLUMN_ENTRY_TYPE_SIZE");
};
template <DBTYPE type>
struct _OleDbTypeIs {
  static constexpr DBTYPE value = type;
};
template <std::size_t N>
struct _OleDbType<char[N]> : _OleDbTypeIs<DBTYPE_STR> {};
template <std::size_t N>
struct _OleDbType<unsigned char[N]> : _OleDbTypeIs<DBTYPE_BYTES> {};
template <std::size_t N>
struct _OleDbType<char16_t[N]> : _OleDbTypeIs<DBTYPE_WSTR> {};
template <>
struct _OleDbType<signed char> : _OleDbTypeIs<DBTYPE_I1> {};
template <>
struct _OleDbType<unsigned char> : _OleDbTypeIs<DBTYPE_UI1> {};
template <>
struct _OleDbType<std::int16_t> : _OleDbTypeIs<DBTYPE_I2> {};
template <>
struct _OleDbType<std::uint16_t> : _OleDbTypeIs<DBTYPE_UI2> {};
template <>
struct _OleDbType<std::int32_t> : _OleDbTypeIs<DBTYPE_I4> {};
template <>
struct _OleDbType<std::uint32_t> : _OleDbTypeIs<DBTYPE_UI4> {};
template <>
struct _OleDbType<std::int64_t> : _OleDbTypeIs<DBTYPE_I8> {};
template <>
struct _OleDbType<std::uint64_t> : _OleDbTypeIs<DBTYPE_UI8> {};
template <>
struct _OleDbType<float> : _OleDbTypeIs<DBTYPE_R4> {};
template <>
struct _OleDbType<double> : _OleDbTypeIs<DBTYPE_R8> {};
template <>
struct _OleDbType<GUID> : _OleDbTypeIs<DBTYPE_GUID> {};
template <>
struct _OleDbType<IUnknown*> : _OleDbTypeIs<DBTYPE_IUNKNOWN> {};

template <class T>
constexpr DBTYPE _OleDbTypeOf(T*) {
  return _OleDbType<std::remove_cv_t<T>>::value;
}

// The text of DEFINE_COMMAND as wide text.
std::u16string _CommandTextToWide(const char* text);
std::u16string _CommandTextToWide(const char16_t* text);
std::u16string _CommandTextToWide(const wchar_t* text);

}  // namespace ATL
