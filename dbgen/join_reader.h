// The join layer: what every join row set does, whatever its data model,
// over the join rows of dbgen/join_row.h.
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
#include "dbgen/join_row.h"
#include "dbgen/object_keeper.h"
#include "dbgen/rowset.h"
#include "dbgen/row_conv.h"
#include "dbgen/rowset_keeper.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

// One filter argument of a join open: the identifier (NULL when not given)
// and the condition it brings (" WHERE <table>.Id=?").
struct JoinFilter {
  const CAuxUUID* pId;
  const char* condition;
};

namespace detail {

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
inline CAuxUUID _JoinId(const char (&column)[41]) { return RowConv::GetId(column); }

// The identifier of a nullable link column: unknown when its status says
// NULL, else the column's text.
inline CAuxUUID _JoinLinkId(DBSTATUS status, const char (&column)[41]) {
  return status == DBSTATUS_S_ISNULL ? CAuxUUID("") : RowConv::GetId(column);
}

// The host object of the row's side-table part: a stored object replaces
// the one the keeper held; a row without one leaves the keeper as it was.
// A damaged image raises CArchiveException with the keeper unchanged.
PYXDB_EXPORT void _JoinObject(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper);

// _JoinObject, then Init with `record` on the object the keeper holds
// (whether or not this row brought it); nothing when the keeper is empty.
PYXDB_EXPORT void _JoinObjectInit(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper, const _Data& record);

// --- The joins of both models ------------------------------------------------
//
// The texts are used exactly as they stand; the conditions begin with a
// blank. The opens take the identifier arguments in their order.

inline constexpr const char* kJoinText_Mment =
    "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = "
    "BMment.Id) ON Sample.Id = Mment.IdSample";
inline constexpr const char* kJoinText_Material =
    "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id";
inline constexpr const char* kJoinText_MatData =
    "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id";
inline constexpr const char* kJoinText_Layer =
    "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample";

inline constexpr const char* kJoinBySample = " WHERE Sample.Id=?";
inline constexpr const char* kJoinByMment = " WHERE Mment.Id=?";
inline constexpr const char* kJoinByTempStep = " WHERE TempStep.Id=?";
inline constexpr const char* kJoinBySubStep = " WHERE SubStep.Id=?";
inline constexpr const char* kJoinByShot = " WHERE Shot.Id=?";
inline constexpr const char* kJoinByMaterial = " WHERE Material.Id=?";
inline constexpr const char* kJoinByMatData = " WHERE MatData.Id=?";

// The shot join of a model's text, by sample, measurement, temperature step
// or shot.
template <class R>
void _OpenShotJoin(ATL::CSession* session, CRowsetKeeper& keeper, const char* joinText, const CAuxUUID* sample,
                   const CAuxUUID* mment, const CAuxUUID* tempStep, const CAuxUUID* shot) {
  _OpenJoin<R>(session, keeper, joinText,
               {{sample, kJoinBySample}, {mment, kJoinByMment}, {tempStep, kJoinByTempStep}, {shot, kJoinByShot}});
}

template <class R>
void _OpenMmentJoin(ATL::CSession* session, CRowsetKeeper& keeper, const CAuxUUID* sample, const CAuxUUID* mment) {
  _OpenJoin<R>(session, keeper, kJoinText_Mment, {{sample, kJoinBySample}, {mment, kJoinByMment}});
}

template <class R>
void _OpenMaterialJoin(ATL::CSession* session, CRowsetKeeper& keeper, const CAuxUUID* material) {
  _OpenJoin<R>(session, keeper, kJoinText_Material, {{material, kJoinByMaterial}});
}

template <class R>
void _OpenMatDataJoin(ATL::CSession* session, CRowsetKeeper& keeper, const CAuxUUID* matData) {
  _OpenJoin<R>(session, keeper, kJoinText_MatData, {{matData, kJoinByMatData}});
}

template <class R>
void _OpenLayerJoin(ATL::CSession* session, CRowsetKeeper& keeper) {
  _OpenJoin<R>(session, keeper, kJoinText_Layer, {});
}

// The record of one part through its table row's row-to-record conversion.
template <class Part, class Record>
void _JoinRecord(Part& part, Record& record) {
  Part::ExchangeFields(part, record, true);
}

// The shot join (JoinRow_Shot): the shot's identifier, the five records and
// the shot's host object (no Init); `more(row)` hands out what a model adds.
template <class R, class IidShot, class DShot, class DSubStep, class DTempStep, class DMment, class DSample,
          class More>
bool _ReadShotJoin(CRowsetKeeper& keeper, IidShot& shot, DShot& dShot, DSubStep& dSubStep, DTempStep& dTempStep,
                   DMment& dMment, DSample& dSample, CI_ObjectKeeper& object, More&& more) {
  return _ReadJoinRow<R>(keeper, [&](R& row) {
    shot = IidShot(_JoinId(row.m_Shot.Id));
    more(row);
    _JoinRecord(row.m_Shot, dShot);
    _JoinRecord(row.m_SubStep, dSubStep);
    _JoinRecord(row.m_TempStep, dTempStep);
    _JoinRecord(row.m_Mment, dMment);
    _JoinRecord(row.m_Sample, dSample);
    _JoinObject(row.m_Blob, object);
  });
}

// The measurement join (JoinRow_Mment): the measurement's identifier, the
// identifier of the joined sample (not the measurement's link), both
// records, then the host object and Init with the measurement's record.
template <class R, class IidMment, class IidSample, class DMment, class DSample>
bool _ReadMmentJoin(CRowsetKeeper& keeper, IidMment& mment, IidSample& sample, DMment& dMment, DSample& dSample,
                    CI_ObjectKeeper& object) {
  return _ReadJoinRow<R>(keeper, [&](R& row) {
    mment = IidMment(_JoinId(row.m_Mment.Id));
    sample = IidSample(_JoinId(row.m_Sample.Id));
    _JoinRecord(row.m_Mment, dMment);
    _JoinRecord(row.m_Sample, dSample);
    _JoinObjectInit(row.m_Blob, object, dMment);
  });
}

// A join of a table with its side table (JoinRow_Object): the row's
// identifier, its record, `more(row)` (what a model adds), then the host
// object and Init with the record.
template <class R, class Iid, class Record, class More>
bool _ReadObjectJoin(CRowsetKeeper& keeper, Iid& id, Record& record, CI_ObjectKeeper& object, More&& more) {
  return _ReadJoinRow<R>(keeper, [&](R& row) {
    id = Iid(_JoinId(row.m_Row.Id));
    _JoinRecord(row.m_Row, record);
    more(row);
    _JoinObjectInit(row.m_Blob, object, record);
  });
}

// The layer join (JoinRow_Layer): the layer's identifier made of its
// sample's identifier (the layer's link) and its index (widened with its
// sign), its record where the model's layer row has one, and the joined
// sample's record.
template <class R, class IidSample, class IidLayer, class DLayer, class DSample>
bool _ReadLayerJoin(CRowsetKeeper& keeper, IidLayer& layer, DLayer& dLayer, DSample& dSample) {
  return _ReadJoinRow<R>(keeper, [&](R& row) {
    layer = IidLayer(IidSample(_JoinId(row.m_Layer.IdSample)), static_cast<int>(row.m_Layer.nIndex));
    using LayerRow = decltype(row.m_Layer);
    if constexpr (requires { LayerRow::ExchangeFields(row.m_Layer, dLayer, true); }) _JoinRecord(row.m_Layer, dLayer);
    _JoinRecord(row.m_Sample, dSample);
  });
}

}  // namespace DbGen
