// What the schema hooks of both models share (pyd/schema.cpp,
// hxd/schema.cpp).
//
// Statement texts. The two database formats have the same material-data,
// point, measurement-group, result-block and side tables, the same primary
// keys but for the version table's name, and most indexes and relations in
// common; those texts are kept here once, and each model runs them in its
// own order among its own texts. They are the database format: sent exactly
// as they stand.
//
// A BLOB column is first declared "image"; an engine that refuses that type
// gets the same text with "long raw", and only the failure of that second
// form raises.
//
// The version hooks and the constant material-data records work on the
// model's own table classes, keys and records (template arguments).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

#include "dbgen/exception.h"
#include "dbgen/data.h"
#include "dbgen/holders.h"
#include "dbgen/model_table.h"
#include "dbgen/module_state.h"
#include "dbgen/points.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cwinapp.h"
#include "platform/support/aux_object.h"
#include "platform/support/aux_uuid.h"
#include "platform/win/hresult.h"

namespace ATL {
class CSession;
}

namespace DbGen {

// A CREATE TABLE text; `blob` marks a table with a BLOB column.
struct _TableText {
  const char* sql;
  bool blob;
};

// The CREATE TABLE texts both models share.
extern const _TableText kCreateMatData;
extern const _TableText kCreateResultSet;
// ShotPoints, MatDataPoints, MetaMm and the eight side tables, in the order
// both models create them after their version table.
extern const std::span<const _TableText> kCreateTablesAfterVersion;

// The primary keys before and after the version table's.
extern const std::span<const char* const> kPrimaryKeysBeforeVersion;
extern const std::span<const char* const> kPrimaryKeysAfterVersion;

// The indexes: on Material.strName (first); from MatData.nType to
// Mment.strIdentity; from TempStep.IdMment to ShotPoints.IdShot (last).
extern const std::span<const char* const> kIndexesFirst;
extern const std::span<const char* const> kIndexesMiddle;
extern const std::span<const char* const> kIndexesLast;

// The relations: Layer's two and Mment's to Sample (first); from
// MatDataPoints to the last side table (last).
extern const std::span<const char* const> kRelationsFirst;
extern const std::span<const char* const> kRelationsLast;

// Runs CREATE TABLE texts in order through execute(sql, bNoThrow) -> bool
// (the accessor's ExecuteSQL), a BLOB table in its second form when the
// first fails.
template <class Execute>
void _CreateTables(std::initializer_list<std::span<const _TableText>> lists, Execute&& execute) {
  static constexpr char kImageColumn[] = "blobData image NULL";
  static constexpr char kLongRawColumn[] = "blobData long raw NULL";
  for (std::span<const _TableText> list : lists) {
    for (const _TableText& table : list) {
      if (!table.blob) {
        execute(table.sql, false);
        continue;
      }
      if (execute(table.sql, true)) continue;
      std::string second(table.sql);
      second.replace(second.find(kImageColumn), sizeof(kImageColumn) - 1, kLongRawColumn);
      execute(second.c_str(), false);
    }
  }
}

// Runs statements in order; the first failure raises.
template <class Execute>
void _ExecuteAll(std::initializer_list<std::span<const char* const>> lists, Execute&& execute) {
  for (std::span<const char* const> list : lists)
    for (const char* sql : list) execute(sql, false);
}

// --- Version table -------------------------------------------------------------

// The version this library writes into a new database.
inline constexpr short kSchemaVersion = 3;

template <class Table>
Table& _VersionTable(CAuxObject* versionTable) {
  if (versionTable == nullptr) ThrowException(E_POINTER);
  return *static_cast<Table*>(versionTable);
}

// The row with the highest nVersion above `version`; among equal versions
// the first the database returns. With no such row, version, date, key and
// data stay as they came.
template <class Table, class K, class D>
void _ReadVersionRow(CAuxObject* versionTable, int& version, COleDateTime& date, CAuxUUID& key,
                     CPHD<_Data>& data) {
  Table& table = _VersionTable<Table>(versionTable);
  CKeyArray<K> keys;
  table.GetKeys(&keys);  // no order: the database's own
  int chosen = -1;
  D chosenRecord;
  for (int i = 0; i < keys.GetSize(); ++i) {
    D record;
    if (!table.Get(keys[i], &record)) continue;
    // Only a strictly greater version replaces the chosen row, so among
    // equal versions the first wins.
    if (version < record.nVersion) {
      version = record.nVersion;
      chosen = i;
      chosenRecord = record;
    }
  }
  if (chosen < 0) return;  // the base treats this as a database without a version row
  date = chosenRecord.dtDateTime;
  key = keys[chosen].Id;
  delete data.Exchange(new D(chosenRecord));
}

// Deletes the row of oldKey and inserts `data` under newKey, both in
// `transaction`.
template <class Table, class K, class D>
void _RekeyVersionRow(CAuxObject* versionTable, const CAuxUUID& oldKey, const CAuxUUID& newKey,
                      CPHD<_Data>& data, CTransaction* transaction) {
  Table& table = _VersionTable<Table>(versionTable);
  const auto* record = dynamic_cast<const D*>(data.Get());
  // Without the row's record the re-keyed row would lose its values.
  if (record == nullptr) ThrowException(E_INVALIDARG);
  table.Delete(K(oldKey), transaction);
  table.Insert(K(newKey), *record, transaction);
}

// A version row of kSchemaVersion, dated now, under a new key.
template <class Table, class K, class D>
void _InsertVersionRow(ATL::CSession* session, const CTransaction* transaction) {
  ATL::CSession* pSession = session;
  Table table(&pSession);
  K key;
  key.Id.CreateNew();
  D record;
  record.nVersion = kSchemaVersion;
  record.dtDateTime = COleDateTime::GetCurrentTime();
  table.Insert(key, record, transaction);
}

// --- Constant material-data records ----------------------------------------------

// A constant record: its type, the file name it is stored under, and the
// second coordinate of its one point (the first is 0.0).
template <class Type>
struct _ConstantRecord {
  Type type;
  const char* fileName;
  double y;
};

// The file name of the constant record of `type`; NULL for a type without
// one. Switches to the library's module state (it is exported).
template <class Type, std::size_t N>
const char* _ConstantRecordName(const _ConstantRecord<Type> (&records)[N], Type type) {
  AFX_MANAGE_STATE(LibraryModuleState());
  for (const _ConstantRecord<Type>& constant : records)
    if (constant.type == type) return constant.fileName;
  return nullptr;
}

// One MatData row per entry, in order, named by its file name, all dated
// with one moment, minimum and maximum temperature 0.0, each with its
// MatDataPoints row of one point, under a new identifier, in `transaction`.
template <class MatDataTable, class PointsTable, class KMatData, class KPoints, class DMatData, class DPoints,
          class Type, std::size_t N>
void _CreateConstantRecords(ATL::CSession* session, const CTransaction& transaction,
                            const _ConstantRecord<Type> (&records)[N]) {
  ATL::CSession* pSession = session;
  CPHD<MatDataTable> matData(new MatDataTable(&pSession));
  CPHD<PointsTable> matDataPoints(new PointsTable(&pSession));

  DMatData record;
  record.dtDateTime = COleDateTime::GetCurrentTime();  // one moment for all
  record.fMinTemp = 0.0;
  record.fMaxTemp = 0.0;
  DPoints points;
  points.SetSize(1, -1);

  for (const _ConstantRecord<Type>& constant : records) {
    record.nType = constant.type;
    record.strFileName = constant.fileName;
    points[0] = CDblPoint(0.0, constant.y);
    KMatData key;
    key.Id.CreateNew();
    matData->Insert(key, record, &transaction);
    matDataPoints->Insert(KPoints(key.Id), points, &transaction);
  }
}

}  // namespace DbGen
