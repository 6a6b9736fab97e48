// What the accessors of both models share besides their tables: the names
// of the eight BLOB side tables and the lookups built on the tables.
#pragma once

#include "dbgen/blob_table.h"
#include "dbgen/bytes.h"
#include "dbgen/exception.h"
#include "dbgen/model_table.h"
#include "dbgen/points.h"
#include "dbgen/rowset.h"
#include "platform/oledb/oledb.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/hresult.h"

namespace DbGen {

// The BLOB side tables, by BLOB-table number: 0 BMment, 1 BMetaMm,
// 2 BSample, 3 BMaterial, 4 BMatData, 5 BTempStep, 6 BSubStep, 7 BShot.
inline constexpr int kModelBlobTableCount = 8;
inline constexpr const char* kModelBlobTableNames[kModelBlobTableCount] = {
    "BMment", "BMetaMm", "BSample", "BMaterial", "BMatData", "BTempStep", "BSubStep", "BShot",
};

// Fills an accessor's BLOB array with the eight side tables on the address
// of its session pointer.
template <class Arr>
void _CreateModelBlobTables(Arr& blobTables, ATL::CSession** session) {
  blobTables.SetSize(kModelBlobTableCount);
  for (int i = 0; i < kModelBlobTableCount; ++i) blobTables[i] = new CTable_Blob(session, kModelBlobTableNames[i]);
}

// The key of the record found first, in the keys' order, whose index
// (nIndex) is `index`; the unknown identifier when there is none. A key
// whose record went meanwhile is passed over.
template <class D, class Tab, class K>
CAuxUUID _FindByIndex(Tab* table, const CKeyArray<K>& keys, int index) {
  for (int i = 0; i < keys.GetSize(); ++i) {
    D record;
    if (!table->Get(keys[i], &record)) continue;
    if (record.nIndex == index) return keys[i].Id;
  }
  return CAuxUUID("");
}

// The temperature step at an index under its measurement: the first in
// nIndex order when two share the index.
template <class K, class D, class Tab>
CAuxUUID _GetIdTempStep(Tab* tempSteps, const CAuxUUID& idMment, int index) {
  CKeyArray<K> keys;
  tempSteps->SearchByMment(idMment, &keys);
  return _FindByIndex<D>(tempSteps, keys, index);
}

// The sub-step at an index under a temperature step; unknown without the
// step.
template <class K, class D, class Tab>
CAuxUUID _GetIdSubStep(Tab* subSteps, const CAuxUUID& idTempStep, int index) {
  // Without its temperature step no sub-step can match.
  if (idTempStep.IsUnknown()) return CAuxUUID("");
  CKeyArray<K> keys;
  subSteps->SearchByTempStep(idTempStep, &keys);
  return _FindByIndex<D>(subSteps, keys, index);
}

// The result block and its version text of a shot; both empty when the shot
// has none.
template <class K, class D, class Tab>
void _GetShotResultSet(Tab* results, const CAuxUUID& shot, CArrBytes& bytes, Aux::CStringEx& version) {
  D record;
  results->Get(K(shot), &record);
  bytes.SwapElements(record.blobData);  // the record's block, not a copy of it
  version = record.strVersion;
}

// The point curve of one type of a shot. Without such a row the array keeps
// what it held; a stored empty curve empties it.
template <class K, class D, class Tab, class Type>
void _GetShotPoints(Tab* curves, const CAuxUUID& shot, Type type, CArrFltPoints& points) {
  // The table reads into its own record type; the caller's array takes the
  // curve's elements (no copy) only when the row exists.
  D curve;
  if (curves->Get(K(shot, type), &curve)) points.SwapElements(curve);
}

// Appends the identifier Id of every Material row whose link (*pStatus,
// *pId, pointing into `record`) names `matData` as a value, in a full scan;
// returns the array's size afterwards. A failing open, move or fetch
// throws.
template <class Row, class K, class D, class Id, class Arr>
int _CollectMaterialIds(ATL::CSession* session, const CAuxUUID& matData, D& record, const DWORD* pStatus,
                        const CAuxUUID* pId, Arr& ids) {
  if (session == nullptr) ThrowException(E_UNEXPECTED);
  CRowSet<Row> rs;
  HRESULT hr = rs.Open(*session, "SELECT * FROM Material");
  if (hr < 0) ThrowException(hr);
  K key;
  while (_MoveToNextRow(rs)) {
    hr = rs.GetData(0);
    if (hr < 0) ThrowException(hr);
    Row::ExchangeKey(rs, key, true);
    Row::ExchangeData(rs, record, true);
    Row::ReleaseBlob(rs, true);
    if (*pStatus == DBSTATUS_S_OK && *pId == matData) ids.Add(Id(key.Id));
  }
  return static_cast<int>(ids.GetSize());
}

}  // namespace DbGen
