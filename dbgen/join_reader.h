// The join layer: what every join row set does, whatever its data model.
//
// A join row R is a plain structure made of table rows placed one after
// another in the order of the join's SELECT list, optionally followed by a
// side-table row (RowDef_DbGen::Blob) and, when the join can be filtered, by
// the parameter area `m_Param` (JoinParam) as its last member. Its column
// map has one automatic accessor (BEGIN_COLUMN_MAP), so that one move fetches
// the whole joined row; its parameter map is DBGEN_JOIN_PARAM_MAP.
//
// The row set lives in a row-set keeper as CAuxObject*. Every operation casts
// it back to CRowSet<R> with a checked cast first: a keeper that holds no row
// set, or one of another kind, raises std::bad_cast before anything runs.
//
// Outer joins bring rows whose partner is missing. Its columns arrive NULL;
// those without a status part are left as the buffer held them and the fetch
// warns with DB_S_ERRORSOCCURRED. Such a row is delivered: the row's parts
// are cleared before each move, so the missing partner reads as the unknown
// identifier and a zeroed record, never as the previous row's values. Any
// other result of a move (the end of the rows, a failure) ends the walk.
//
// Every stream that a fetched row holds is released before the reader
// returns, on every way out, an exception included.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "dbgen/blob_table.h"
#include "dbgen/data.h"
#include "dbgen/exception.h"
#include "dbgen/export.h"
#include "dbgen/object_keeper.h"
#include "dbgen/rowset.h"
#include "dbgen/rowset_keeper.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

// The parameter area of a join row: the identifier text of the condition
// (at most 40 characters and a NUL) and its status.
struct JoinParam {
  char szId[41];
  DBSTATUS dwIdStatus;
};

// The parameter map of a join row: ordinal 1, the parameter area's text as
// a string of at most 41 bytes with its status part.
#define DBGEN_JOIN_PARAM_MAP(R)                                                            \
  BEGIN_PARAM_MAP(R)                                                                       \
    SET_PARAM_TYPE(DBPARAMIO_INPUT)                                                        \
    COLUMN_ENTRY_TYPE_SIZE_STATUS(1, DBTYPE_STR, 41, m_Param.szId, m_Param.dwIdStatus)     \
  END_PARAM_MAP()

// One filter argument of a join open: the identifier (NULL when not given)
// and the condition it brings (" WHERE <table>.Id=?").
struct JoinFilter {
  const CAuxUUID* pId;
  const char* condition;
};

namespace detail {

template <class R>
concept HasJoinParam = requires(R& row) { row.m_Param; };

// Bytes of the row before its parameter area: the parts that a fetch fills.
template <class R>
constexpr std::size_t JoinPartsSize() {
  if constexpr (HasJoinParam<R>)
    return offsetof(R, m_Param);
  else
    return sizeof(R);
}

template <class R>
void CheckJoinRow() {
  static_assert(std::is_standard_layout_v<R> && std::is_trivially_copyable_v<R>,
                "a join row is a plain structure of table rows");
  if constexpr (HasJoinParam<R>)
    static_assert(offsetof(R, m_Param) + sizeof(JoinParam) <= sizeof(R), "the parameter area comes last");
}

// The I-th type of Rows (1-based).
template <unsigned I, class First, class... Rest>
CAuxObject* NewJoinRowSet(unsigned type) {
  if (type == I) return new CRowSet<First>;
  if constexpr (sizeof...(Rest) > 0)
    return NewJoinRowSet<I + 1, Rest...>(type);
  else
    return nullptr;
}

}  // namespace detail

// Zeroes the whole row, parameter area included (a join row's constructor).
template <class R>
void _ZeroJoinRow(R& row) {
  detail::CheckJoinRow<R>();
  std::memset(static_cast<void*>(&row), 0, sizeof(R));
}

// Zeroes the row's parts, leaving the parameter area as it is.
template <class R>
void _ClearJoinParts(R& row) {
  detail::CheckJoinRow<R>();
  std::memset(static_cast<void*>(&row), 0, detail::JoinPartsSize<R>());
}

// The keeper's row set as a join row set over R; std::bad_cast when the
// keeper holds none or one of another kind.
template <class R>
CRowSet<R>& _CastJoinRowSet(CRowsetKeeper& keeper) {
  if (keeper.m_pRowset == nullptr) throw std::bad_cast();
  return dynamic_cast<CRowSet<R>&>(*keeper.m_pRowset);
}

// A model keeper's SetRowset: type 0 empties the keeper, type i (1 to the
// number of Rows) gives it a new, closed row set over the i-th row of Rows
// (deleting the one held before), and any other value changes nothing.
template <class... Rows>
void _SetJoinRowSet(CRowsetKeeper& keeper, unsigned type) {
  if (type == 0) {
    keeper.SetRowset(nullptr);
    return;
  }
  if (type > sizeof...(Rows)) return;
  keeper.SetRowset(detail::NewJoinRowSet<1, Rows...>(type));
}

// Opens the join on the keeper's row set: the join text, then the condition
// of the last filter that gives an identifier, whose text becomes the
// parameter (earlier ones leave no trace); without one the whole join is
// read. Raises std::bad_cast for a wrong keeper (before anything else),
// CException(E_UNEXPECTED) without a session (a closed accessor) and
// CException with the provider's failure when the open fails; the keeper
// keeps its row set in every case.
template <class R>
void _OpenJoin(ATL::CSession* session, CRowsetKeeper& keeper, const char* joinText,
               std::initializer_list<JoinFilter> filters) {
  CRowSet<R>& rs = _CastJoinRowSet<R>(keeper);
  if (session == nullptr) ThrowException(E_UNEXPECTED, true);
  const JoinFilter* last = nullptr;
  for (const JoinFilter& filter : filters)
    if (filter.pId != nullptr) last = &filter;
  Aux::CStringEx command(joinText);
  if (last != nullptr) {
    if constexpr (detail::HasJoinParam<R>) {
      std::strncpy(rs.m_Param.szId, last->pId->GetString(), sizeof(rs.m_Param.szId));
      rs.m_Param.szId[40] = '\0';
      rs.m_Param.dwIdStatus = DBSTATUS_S_OK;
      command += last->condition;
    }
  }
  const HRESULT hr = rs.Open(*session, command);
  if (FAILED(hr)) ThrowException(hr, true);
}

// Releases, when it goes out of scope, every stream the fetched row holds
// and clears the row's parts (so no stream pointer stays behind).
template <class R>
class JoinRowRelease {
 public:
  explicit JoinRowRelease(CRowSet<R>& rs) : m_rs(rs) {}
  ~JoinRowRelease() {
    m_rs.FreeRecordMemory();
    _ClearJoinParts<R>(m_rs);
  }
  JoinRowRelease(const JoinRowRelease&) = delete;
  JoinRowRelease& operator=(const JoinRowRelease&) = delete;

 private:
  CRowSet<R>& m_rs;
};

// One move of the keeper's join row set. A row (S_OK, or the warning of a
// missing partner) goes to `deliver(R&)` and the answer is true; the end of
// the rows or a failed move answers false with nothing delivered. The row's
// streams are released on every way out; what `deliver` raises passes.
// Raises std::bad_cast for a wrong keeper.
template <class R, class Deliver>
bool _ReadJoinRow(CRowsetKeeper& keeper, Deliver&& deliver) {
  CRowSet<R>& rs = _CastJoinRowSet<R>(keeper);
  _ClearJoinParts<R>(rs);
  const HRESULT hr = rs.MoveNext();
  JoinRowRelease<R> release(rs);
  if (hr != S_OK && hr != DB_S_ERRORSOCCURRED) return false;
  deliver(static_cast<R&>(rs));
  return true;
}

// The identifier of an Id column (the empty text: the unknown identifier).
PYXDB_EXPORT CAuxUUID _JoinId(const char (&column)[41]);

// The identifier of a nullable link column: unknown when its status says
// NULL, else the column's text.
PYXDB_EXPORT CAuxUUID _JoinLinkId(DBSTATUS status, const char (&column)[41]);

// The host object of the row's side-table part: a stored object replaces
// the one the keeper held; a row without one leaves the keeper as it was.
// A damaged image raises CArchiveException with the keeper unchanged.
PYXDB_EXPORT void _JoinObject(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper);

// _JoinObject, then Init with `record` on the object the keeper holds
// (whether or not this row brought it); nothing when the keeper is empty.
PYXDB_EXPORT void _JoinObjectInit(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper, const _Data& record);

}  // namespace DbGen
