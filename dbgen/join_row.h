// Join rows: the row buffers of the join row sets.
//
// A join row is a plain structure of parts, each the complete row of one
// joined table (a table row of a data model, or the side-table row
// RowDef_DbGen::Blob), in the order of the join's SELECT list, and, when the
// join can be filtered, the parameter area `m_Param` last. Parts() names the
// parts in that order.
//
// JoinColumns<R> gives R its column map: one automatic accessor, so that one
// move fetches the whole joined row, binding each part's columns exactly as
// accessor 0 (all columns) of the part's own row binds them, with ordinals
// running on from part to part over the SELECT list. When R has a parameter
// area it also gets the parameter map: ordinal 1, the area's text as a
// string of at most 41 bytes with its status part.
//
// The joins that both data models have are the templates below over the
// model's table rows; a model declares its own join rows only for the joins
// that are its alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "dbgen/blob_table.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/win/types.h"

namespace DbGen {

// The parameter area of a join row: the identifier text of the condition
// (at most 40 characters and a NUL) and its status.
struct JoinParam {
  char szId[41];
  DBSTATUS dwIdStatus;
};

namespace detail {

template <class R>
concept HasJoinParam = requires(R& row) { row.m_Param; };

}  // namespace detail

// Binds the columns of accessor 0 of `part` as the ordinals offset + 1, ...
// of the accessor being collected; answers the offset after them.
template <class Part>
int _BindJoinPart(ATL::_BindCollector& collector, Part& part, int offset) {
  ATL::_BindCollector own;
  Part::_GetBindEntries(own, &part);
  int last = 0;
  for (const ATL::_BindEntry& e : own.GetAccessors().at(0).entries) {
    const DBORDINAL ordinal = DBORDINAL(offset) + e.iOrdinal;
    if (e.bObject)
      collector.AddObject(ordinal, e.object.iid, e.object.dwFlags, e.cbMaxLen, e.pValue, e.pLength, e.pStatus);
    else
      collector.Add(ordinal, e.wType, e.cbMaxLen, e.bPrecision, e.bScale, e.pValue, e.pLength, e.pStatus);
    last = std::max(last, int(e.iOrdinal));
  }
  return offset + last;
}

// The column map (and, with a parameter area, the parameter map) of the join
// row R, which derives from it.
template <class R>
struct JoinColumns {
  static constexpr int _GetNumAccessorsDeclared() { return 1; }
  static void _GetBindEntries(ATL::_BindCollector& collector, R* row) {
    collector.BeginMap(1);
    collector.BeginAccessor(0, true);
    int offset = 0;
    std::apply([&](auto&... part) { ((offset = _BindJoinPart(collector, part, offset)), ...); }, row->Parts());
    collector.EndAccessor();
    collector.EndMap();
  }
  static void _GetParamEntries(ATL::_BindCollector& collector, R* row)
    requires detail::HasJoinParam<R>
  {
    collector.BeginParams();
    collector.SetParamType(DBPARAMIO_INPUT);
    collector.Add(1, DBTYPE_STR, 41, 0, 0, row->m_Param.szId, nullptr, &row->m_Param.dwIdStatus);
    collector.EndMap();
  }
};

// Zeroes the whole row, parameter area included (the join rows'
// constructors: each part's constructor has zeroed it already).
template <class R>
void _ZeroJoinRow(R& row) {
  static_assert(std::is_standard_layout_v<R> && std::is_trivially_copyable_v<R>,
                "a join row is a plain structure of table rows");
  std::memset(static_cast<void*>(&row), 0, sizeof(R));
}

// --- The joins of both models ------------------------------------------------

// Every shot with its sub-step, temperature step, measurement, sample and
// side-table row.
template <class Shot, class SubStep, class TempStep, class Mment, class Sample>
struct JoinRow_Shot : JoinColumns<JoinRow_Shot<Shot, SubStep, TempStep, Mment, Sample>> {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  Sample m_Sample;
  RowDef_DbGen::Blob m_Blob;
  JoinParam m_Param;

  JoinRow_Shot() { _ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Shot, m_SubStep, m_TempStep, m_Mment, m_Sample, m_Blob); }
};

// Every measurement with its sample and side-table row.
template <class Mment, class Sample>
struct JoinRow_Mment : JoinColumns<JoinRow_Mment<Mment, Sample>> {
  Mment m_Mment;
  Sample m_Sample;
  RowDef_DbGen::Blob m_Blob;
  JoinParam m_Param;

  JoinRow_Mment() { _ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Mment, m_Sample, m_Blob); }
};

// Every row of one table with its side-table row (materials, material-data
// tables).
template <class Row>
struct JoinRow_Object : JoinColumns<JoinRow_Object<Row>> {
  Row m_Row;
  RowDef_DbGen::Blob m_Blob;
  JoinParam m_Param;

  JoinRow_Object() { _ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Row, m_Blob); }
};

// Every layer with its sample; no condition.
template <class Layer, class Sample>
struct JoinRow_Layer : JoinColumns<JoinRow_Layer<Layer, Sample>> {
  Layer m_Layer;
  Sample m_Sample;

  JoinRow_Layer() { _ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Layer, m_Sample); }
};

}  // namespace DbGen
