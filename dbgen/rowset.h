// Row sets over a row definition and the SQL frame around them.
//
// A row definition R is the row buffer: CRowSet<R> derives (through the
// command's accessor) from R, so the columns that R's column map binds are
// fetched into and written from R's fields, and the parameters that R's
// parameter map declares are read from R's fields when the command executes.
// Table rows bind every column through accessor 0 and the key columns through
// accessor 1, neither automatic; join rows have one automatic accessor.
//
// Every command is opened with the same four row-set properties, whatever it
// does, and no value is ever written into a statement: keys and search
// arguments travel as "?" parameters bound to the row.
#pragma once

#include <cstring>
#include <type_traits>

#include "dbgen/exception.h"
#include "dbgen/points.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/aux_object.h"
#include "platform/support/string_ex.h"

namespace DbGen {

// Fills `propSet` with the row-set properties of every open: changes,
// deletions and inserts allowed, storage objects written at once, single-row
// locks; each required.
inline void _BuildRowSetProperties(ATL::CDBPropSet& propSet) {
  propSet.SetGUID(DBPROPSET_ROWSET);
  propSet.AddProperty(DBPROP_IRowsetChange, true, DBPROPOPTIONS_REQUIRED);
  propSet.AddProperty(DBPROP_UPDATABILITY, static_cast<LONG>(DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT),
                      DBPROPOPTIONS_REQUIRED);
  propSet.AddProperty(DBPROP_DELAYSTORAGEOBJECTS, false, DBPROPOPTIONS_REQUIRED);
  propSet.AddProperty(DBPROP_LOCKMODE, static_cast<LONG>(DBPROPVAL_LM_SINGLEROW), DBPROPOPTIONS_REQUIRED);
}

// One required row-set property of a boolean (VT_BOOL) or a LONG (VT_I4)
// value.
constexpr DBPROP _RowSetProperty(DBPROPID id, VARTYPE vt, LONG value) {
  DBPROP p{id, DBPROPOPTIONS_REQUIRED, DBPROPSTATUS_OK, DB_NULLID, {}};
  p.vValue.vt = vt;
  if (vt == VT_BOOL)
    p.vValue.boolVal = static_cast<VARIANT_BOOL>(value);
  else
    p.vValue.lVal = value;
  return p;
}

inline constexpr DBPROP _kRowSetProperties[4] = {
    _RowSetProperty(DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE),
    _RowSetProperty(DBPROP_UPDATABILITY, VT_I4, DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT),
    _RowSetProperty(DBPROP_DELAYSTORAGEOBJECTS, VT_BOOL, VARIANT_FALSE),
    _RowSetProperty(DBPROP_LOCKMODE, VT_I4, DBPROPVAL_LM_SINGLEROW),
};

// The same four properties in storage of their own, for the open of a row
// set: their values own no memory, so the set costs no allocation and needs
// no freeing. Each open copies them afresh; the provider writes their
// statuses back.
class _RowSetProperties {
 public:
  _RowSetProperties() : m_set{m_props, 4, DBPROPSET_ROWSET} {
    static_assert(std::is_trivially_copyable_v<DBPROP> && sizeof m_props == sizeof _kRowSetProperties);
    std::memcpy(m_props, _kRowSetProperties, sizeof m_props);
  }
  _RowSetProperties(const _RowSetProperties&) = delete;
  _RowSetProperties& operator=(const _RowSetProperties&) = delete;

  DBPROPSET* Get() { return &m_set; }

 private:
  DBPROP m_props[4];
  DBPROPSET m_set;
};

template <class R>
class CRowSet : public CAuxObject,
                public ATL::CCommand<ATL::CAccessor<R>, ATL::CRowset, ATL::CNoMultipleResults> {
 public:
  using Command = ATL::CCommand<ATL::CAccessor<R>, ATL::CRowset, ATL::CNoMultipleResults>;

  CRowSet() = default;
  CRowSet(const CRowSet&) = delete;
  CRowSet& operator=(const CRowSet&) = delete;
  ~CRowSet() override = default;

  // A row set holds a result that cannot be shared; its copy is a new,
  // closed row set over the same row definition.
  Aux::CObj* Clone() const override { return new CRowSet<R>; }

  // Opens `statement` on `session` with the row-set properties and binds R's
  // accessors over the row buffer. Returns the HRESULT of the first step that
  // failed, or else that of the last one; never throws. A row set that still
  // holds an earlier result releases it (its current row, accessors, row set
  // and command) before the new command is made.
  HRESULT Open(const ATL::CSession& session, const char* statement) {
    _RowSetProperties properties;
    return Command::Open(session, statement, properties.Get(), nullptr, DBGUID_DEFAULT, true, 1);
  }
};

// Opens "SELECT <select list> FROM <table>[ WHERE <condition>][ ORDER BY
// <column>]" and throws the failure. A NULL select list is "*"; an empty
// condition is still appended.
template <class R>
void _OpenRowSet(const ATL::CSession& session, CRowSet<R>& rs, const char* tableName, const char* condition,
                 const char* selectList, const char* orderBy) {
  Aux::CStringEx statement;
  statement.Format("SELECT %s FROM %s", selectList != nullptr ? selectList : "*", tableName);
  if (condition != nullptr) {
    statement += " WHERE ";
    statement += condition;
  }
  if (orderBy != nullptr) {
    statement += " ORDER BY ";
    statement += orderBy;
  }
  const HRESULT hr = rs.Open(session, statement);
  if (FAILED(hr)) ThrowException(hr);
}

// Moves to the next row: true on a row, false at the end of the rows. A move
// that fails (a read error, a lock not granted, a journal that could not be
// rolled back) is no end of the rows: it raises, so that a walk cut short is
// never taken for "no (more) matches".
template <class R>
bool _MoveToNextRow(CRowSet<R>& rs) {
  const HRESULT hr = rs.MoveNext();
  if (FAILED(hr)) ThrowException(hr);
  return hr != DB_S_ENDOFROWSET;
}

// Appends the key of every remaining row to *pKeys (never emptied). The end
// of the rows ends the walk; a failing move or read of the key columns
// (accessor 1) throws, keeping the keys appended before.
template <class R, class K>
void _CollectKeys(CRowSet<R>& rs, CArrayEx2<K, const K&, K>* pKeys) {
  for (;;) {
    if (!_MoveToNextRow(rs)) return;
    const HRESULT hr = rs.GetData(1);
    if (FAILED(hr)) ThrowException(hr);
    // The new element is the key that the row fills, without a key built
    // and copied beside it.
    R::ExchangeKey(rs, pKeys->AppendNew(), true);
  }
}

}  // namespace DbGen
