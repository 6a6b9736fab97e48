// The row definitions that bind alike in both models: material-data tables
// and their points, measurement groups, version rows, result blocks and shot
// curves. Each is a template over the model's key, field record and record;
// a model names its instance (RowDef_Pyd::MatData, RowDef_Hxd::MatData, ...).
// The rules of dbgen/row_columns.h and dbgen/row_conv.h apply.
//
// MetaMm.nReserved1 and MetaMm.nReserved2 have no field: no conversion
// writes them, so they keep the row's initial 0.
#pragma once

#include <string>

#include "dbgen/blob_stream.h"
#include "dbgen/export.h"
#include "dbgen/row_columns.h"
#include "dbgen/row_conv.h"
#include "dbgen/rowset.h"

#define DBGEN_COLUMNS_MatData(o, P)       \
  DBGEN_TEXT((o) + 1, 41, P Id)           \
  DBGEN_SHORT((o) + 2, P nType)           \
  DBGEN_TEXT((o) + 3, 51, P strSource)    \
  DBGEN_TEXT((o) + 4, 256, P strFileName) \
  DBGEN_TEXT((o) + 5, 256, P strFilePath) \
  DBGEN_DOUBLE((o) + 6, P dtDateTime)     \
  DBGEN_TEXT((o) + 7, 41, P strDateTime)  \
  DBGEN_DOUBLE((o) + 8, P fMinTemp)       \
  DBGEN_DOUBLE((o) + 9, P fMaxTemp)

#define DBGEN_COLUMNS_MatDataPoints(o, P) \
  DBGEN_TEXT((o) + 1, 41, P IdMatData)    \
  DBGEN_LONG((o) + 2, P nDataSize)        \
  DBGEN_BLOB((o) + 3, P)

#define DBGEN_COLUMNS_MetaMm(o, P)         \
  DBGEN_TEXT((o) + 1, 41, P Id)            \
  DBGEN_TEXT((o) + 2, 36, P strName)       \
  DBGEN_TEXT((o) + 3, 51, P strRemark)     \
  DBGEN_DOUBLE((o) + 4, P dtDateTime)      \
  DBGEN_TEXT((o) + 5, 41, P strDateTime)   \
  DBGEN_SHORT((o) + 6, P nLastMmentUsed)   \
  DBGEN_SHORT((o) + 7, P nReserved1)       \
  DBGEN_SHORT((o) + 8, P nReserved2)

#define DBGEN_COLUMNS_VersionRow(o, P) \
  DBGEN_TEXT((o) + 1, 41, P Id)        \
  DBGEN_SHORT((o) + 2, P nVersion)     \
  DBGEN_DOUBLE((o) + 3, P dtDateTime)  \
  DBGEN_TEXT((o) + 4, 41, P strDateTime)

#define DBGEN_COLUMNS_ResultSet(o, P)  \
  DBGEN_TEXT((o) + 1, 41, P IdShot)    \
  DBGEN_LONG((o) + 2, P nDataSize)     \
  DBGEN_BLOB((o) + 3, P)               \
  DBGEN_TEXT((o) + 4, 21, P strVersion)

#define DBGEN_COLUMNS_ShotPoints(o, P) \
  DBGEN_TEXT((o) + 1, 41, P IdShot)    \
  DBGEN_SHORT((o) + 2, P nType)        \
  DBGEN_LONG((o) + 3, P nDataSize)     \
  DBGEN_BLOB((o) + 4, P)

namespace DbGen {

// The default command "SELECT * FROM <table>" of a row whose table name is
// a template argument.
#define DBGEN_NAMED_COMMAND(tableName)                                                         \
 public:                                                                                      \
  static HRESULT GetDefaultCommand(LPCWSTR* ppszCommand) {                                    \
    static const std::u16string text = ::ATL::_CommandTextToWide(                             \
        (std::string("SELECT * FROM ") + (tableName)).c_str());                               \
    *ppszCommand = text.c_str();                                                              \
    return S_OK;                                                                              \
  }

// A row keyed by its identifier column Id; the record is its field record.
template <class Self, class K, class F, class D>
struct _IdRowFunctions {
  static bool GetKeyCondition(CRowSet<Self>& rs, const K& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    RowConv::PutKeyId(rs.Id, key.Id);
    return true;
  }
  static void ExchangeKey(Self& row, K& key, bool bFromRow) { RowConv::ExchangeId(row.Id, key.Id, bFromRow); }
  static void ExchangeData(Self& row, D& data, bool bFromRow) { Self::ExchangeFields(row, data, bFromRow); }
  static void ReleaseBlob(CRowSet<Self>&, bool) {}
};

template <class K, class F, class D>
struct PYXDB_EXPORT MatDataRow : _IdRowFunctions<MatDataRow<K, F, D>, K, F, D> {
  char Id[41];
  SHORT nType;
  char strSource[51];
  char strFileName[256];
  char strFilePath[256];
  double dtDateTime;
  char strDateTime[41];
  double fMinTemp;
  double fMaxTemp;

  MatDataRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(MatDataRow, DBGEN_COLUMNS_MatData(0, ), DBGEN_KEY1(Id))
  DEFINE_COMMAND(MatDataRow, "SELECT * FROM MatData")

  static void ExchangeFields(MatDataRow& row, F& data, bool bFromRow) {
    RowConv::Field(row.nType, data.nType, bFromRow);
    RowConv::Field(row.strSource, data.strSource, bFromRow);
    RowConv::Field(row.strFileName, data.strFileName, bFromRow);
    RowConv::Field(row.strFilePath, data.strFilePath, bFromRow);
    RowConv::DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
    RowConv::Field(row.fMinTemp, data.fMinTemp, bFromRow);
    RowConv::Field(row.fMaxTemp, data.fMaxTemp, bFromRow);
  }
};

template <class K, class F, class D>
struct PYXDB_EXPORT MetaMmRow : _IdRowFunctions<MetaMmRow<K, F, D>, K, F, D> {
  char Id[41];
  char strName[36];
  char strRemark[51];
  double dtDateTime;
  char strDateTime[41];
  SHORT nLastMmentUsed;
  SHORT nReserved1;  // no field: stays 0
  SHORT nReserved2;  // no field: stays 0

  MetaMmRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(MetaMmRow, DBGEN_COLUMNS_MetaMm(0, ), DBGEN_KEY1(Id))
  DEFINE_COMMAND(MetaMmRow, "SELECT * FROM MetaMm")

  static void ExchangeFields(MetaMmRow& row, F& data, bool bFromRow) {
    RowConv::Field(row.strName, data.strName, bFromRow);
    RowConv::Field(row.strRemark, data.strRemark, bFromRow);
    RowConv::DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
    RowConv::Field(row.nLastMmentUsed, data.nLastMmentUsed, bFromRow);
  }
};

// The version table of a model; its name is the model's.
template <class K, class F, class D, const char* TableName>
struct PYXDB_EXPORT VersionRow : _IdRowFunctions<VersionRow<K, F, D, TableName>, K, F, D> {
  char Id[41];
  SHORT nVersion;
  double dtDateTime;
  char strDateTime[41];

  VersionRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(VersionRow, DBGEN_COLUMNS_VersionRow(0, ), DBGEN_KEY1(Id))
  DBGEN_NAMED_COMMAND(TableName)

  static void ExchangeFields(VersionRow& row, F& data, bool bFromRow) {
    RowConv::Field(row.nVersion, data.nVersion, bFromRow);
    RowConv::DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
  }
};

// The field part includes the result block (1-byte elements).
template <class K, class F, class D>
struct PYXDB_EXPORT ResultSetRow {
  char IdShot[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;
  char strVersion[21];

  ResultSetRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(ResultSetRow, DBGEN_COLUMNS_ResultSet(0, ), DBGEN_KEY1(IdShot))
  DEFINE_COMMAND(ResultSetRow, "SELECT * FROM ResultSet")

  static bool GetKeyCondition(CRowSet<ResultSetRow>& rs, const K& key, Aux::CStringEx& condition) {
    condition = "IdShot=?";
    RowConv::PutKeyId(rs.IdShot, key.IdShot);
    return true;
  }
  static void ExchangeKey(ResultSetRow& row, K& key, bool bFromRow) {
    RowConv::ExchangeId(row.IdShot, key.IdShot, bFromRow);
  }
  static void ExchangeFields(ResultSetRow& row, F& data, bool bFromRow) {
    _ExchangeBlob(row, data.blobData, bFromRow, 1);
    RowConv::Field(row.strVersion, data.strVersion, bFromRow);
  }
  static void ExchangeData(ResultSetRow& row, D& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }
  static void ReleaseBlob(CRowSet<ResultSetRow>& rs, bool bAfterRead) { _ReleaseBlob(rs, bAfterRead); }
};

// The record is the point array itself (float pairs, 8 bytes a point): no
// field part.
template <class K, class D>
struct PYXDB_EXPORT ShotPointsRow {
  char IdShot[41];
  SHORT nType;
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  ShotPointsRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(ShotPointsRow, DBGEN_COLUMNS_ShotPoints(0, ), DBGEN_KEY2(IdShot, nType))
  DEFINE_COMMAND(ShotPointsRow, "SELECT * FROM ShotPoints")

  static bool GetKeyCondition(CRowSet<ShotPointsRow>& rs, const K& key, Aux::CStringEx& condition) {
    condition = "IdShot=? AND nType=?";
    RowConv::PutKeyId(rs.IdShot, key.IdShot);
    RowConv::PutShort(rs.nType, key.nType);
    return true;
  }
  static void ExchangeKey(ShotPointsRow& row, K& key, bool bFromRow) {
    RowConv::ExchangeId(row.IdShot, key.IdShot, bFromRow);
    RowConv::Field(row.nType, key.nType, bFromRow);
  }
  static void ExchangeData(ShotPointsRow& row, D& data, bool bFromRow) { _ExchangeBlob(row, data, bFromRow, 8); }
  static void ReleaseBlob(CRowSet<ShotPointsRow>& rs, bool bAfterRead) { _ReleaseBlob(rs, bAfterRead); }
};

// The record is the point array itself (double pairs, 16 bytes a point):
// no field part.
template <class K, class D>
struct PYXDB_EXPORT MatDataPointsRow {
  char IdMatData[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  MatDataPointsRow() { RowConv::ZeroRow(this); }
  DBGEN_TABLE_ROW_MAPS(MatDataPointsRow, DBGEN_COLUMNS_MatDataPoints(0, ), DBGEN_KEY1(IdMatData))
  DEFINE_COMMAND(MatDataPointsRow, "SELECT * FROM MatDataPoints")

  static bool GetKeyCondition(CRowSet<MatDataPointsRow>& rs, const K& key, Aux::CStringEx& condition) {
    condition = "IdMatData=?";
    RowConv::PutKeyId(rs.IdMatData, key.IdMatData);
    return true;
  }
  static void ExchangeKey(MatDataPointsRow& row, K& key, bool bFromRow) {
    RowConv::ExchangeId(row.IdMatData, key.IdMatData, bFromRow);
  }
  static void ExchangeData(MatDataPointsRow& row, D& data, bool bFromRow) {
    _ExchangeBlob(row, data, bFromRow, 16);
  }
  static void ReleaseBlob(CRowSet<MatDataPointsRow>& rs, bool bAfterRead) { _ReleaseBlob(rs, bAfterRead); }
};

}  // namespace DbGen

// The shared rows under a model's names (in its row namespace; the model's
// namespace `ns` holds kVersionTableName, the name of VersionT).
#define DBGEN_DECLARE_SHARED_ROWS(ns, VersionT)                                                            \
  using MatData = ::DbGen::MatDataRow<ns::KMatData, ns::_DMatData, ns::DMatData>;                          \
  using MatDataPoints = ::DbGen::MatDataPointsRow<ns::KMatDataPoints, ns::DMatDataPoints>;                 \
  using MetaMm = ::DbGen::MetaMmRow<ns::KMetaMm, ns::_DMetaMm, ns::DMetaMm>;                               \
  using VersionT = ::DbGen::VersionRow<ns::K##VersionT, ns::_D##VersionT, ns::D##VersionT, ns::kVersionTableName>; \
  using ResultSet = ::DbGen::ResultSetRow<ns::KResultSet, ns::_DResultSet, ns::DResultSet>;                \
  using ShotPoints = ::DbGen::ShotPointsRow<ns::KShotPoints, ns::DShotPoints>;
