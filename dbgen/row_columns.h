// Column entries and maps of the row definitions of both models.
//
// A row has one field per column, in the column order of the table's CREATE
// TABLE text and named as the column: varchar(n) is char[n + 1] (DBTYPE_STR,
// at most n characters and a NUL), smallint SHORT (DBTYPE_I2), int LONG
// (DBTYPE_I4), float double (DBTYPE_R8), bit VARIANT_BOOL (DBTYPE_BOOL). A
// nullable link column has a status part before it (dw<column>Status, 0 a
// value, 3 NULL); the BLOB column blobData is a stream with its length and
// status (blobDataLength, blobDataStatus) beside the column nDataSize.
// Columns bind by ordinal, so the column order is part of the file format.
//
// A model lists a table's columns as <MODEL>_COLUMNS_<Table>(o, P): the
// entries with ordinals o + 1, o + 2, ... over the members P<column> (P
// empty for the row itself, or a member path such as "m_Shot." for a row
// made of several table rows).
#pragma once

#include "dbgen/row_conv.h"
#include "dbgen/rowset.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/support/string_ex.h"
#include "platform/win/unknown.h"

#define DBGEN_TEXT(n, size, member) COLUMN_ENTRY_TYPE_SIZE((n), DBTYPE_STR, (size), member)
#define DBGEN_SHORT(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_I2, member)
#define DBGEN_LONG(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_I4, member)
#define DBGEN_DOUBLE(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_R8, member)
#define DBGEN_BOOL(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_BOOL, member)
#define DBGEN_LINK(n, member, status) \
  _atlCollector.Add((n), DBTYPE_STR, 41, 0, 0, &_atlRow->member, nullptr, &_atlRow->status);
#define DBGEN_BLOB(n, P)                                                                      \
  BLOB_ENTRY_LENGTH_STATUS((n), IID_ISequentialStream, STGM_READ, P blobData, P blobDataLength, \
                           P blobDataStatus)

// The key entries: one identifier column, or an identifier and a smallint.
#define DBGEN_KEY1(P) DBGEN_TEXT(1, 41, P)
#define DBGEN_KEY2(P1, P2) DBGEN_TEXT(1, 41, P1) DBGEN_SHORT(2, P2)

// The column map of a table row R (accessor 0: every column; accessor 1:
// the key columns, neither automatic) and the parameter map over the key
// columns, where GetKeyCondition puts the key's values.
#define DBGEN_TABLE_ROW_MAPS(R, columns, keyEntries) \
  BEGIN_ACCESSOR_MAP(R, 2)                           \
    BEGIN_ACCESSOR(0, false)                         \
      columns                                        \
    END_ACCESSOR()                                   \
    BEGIN_ACCESSOR(1, false)                         \
      keyEntries                                     \
    END_ACCESSOR()                                   \
  END_ACCESSOR_MAP()                                 \
  BEGIN_PARAM_MAP(R)                                 \
    SET_PARAM_TYPE(DBPARAMIO_INPUT)                  \
    keyEntries                                       \
  END_PARAM_MAP()

// The static conversions of a table row R with key K, field record F and
// record D (bFromRow true: row to key or record; false: the reverse).
#define DBGEN_TABLE_ROW_FUNCTIONS(R, K, F, D)                                                  \
  static bool GetKeyCondition(DbGen::CRowSet<R>& rs, const K& key, Aux::CStringEx& condition); \
  static void ExchangeKey(R& row, K& key, bool bFromRow);                                     \
  static void ExchangeFields(R& row, F& data, bool bFromRow);                                 \
  static void ExchangeData(R& row, D& data, bool bFromRow);                                   \
  static void ReleaseBlob(DbGen::CRowSet<R>&, bool) {}

// The zeroing constructor and the key functions of a row whose key is its
// one identifier column Id.
#define DBGEN_DEFINE_ID_ROW(R, K)                                                        \
  R::R() { DbGen::RowConv::ZeroRow(this); }                                              \
  bool R::GetKeyCondition(DbGen::CRowSet<R>& rs, const K& key, Aux::CStringEx& condition) { \
    condition = "Id=?";                                                                  \
    DbGen::RowConv::PutKeyId(rs.Id, key.Id);                                             \
    return true;                                                                         \
  }                                                                                      \
  void R::ExchangeKey(R& row, K& key, bool bFromRow) { DbGen::RowConv::ExchangeId(row.Id, key.Id, bFromRow); }

// The same for a layer row, keyed by its sample and index.
#define DBGEN_DEFINE_LAYER_ROW(R, K)                                                     \
  R::R() { DbGen::RowConv::ZeroRow(this); }                                              \
  bool R::GetKeyCondition(DbGen::CRowSet<R>& rs, const K& key, Aux::CStringEx& condition) { \
    condition = "IdSample=? AND nIndex=?";                                               \
    DbGen::RowConv::PutKeyId(rs.IdSample, key.IdSample);                                 \
    DbGen::RowConv::PutShort(rs.nIndex, key.nIndex);                                     \
    return true;                                                                         \
  }                                                                                      \
  void R::ExchangeKey(R& row, K& key, bool bFromRow) {                                   \
    DbGen::RowConv::ExchangeId(row.IdSample, key.IdSample, bFromRow);                    \
    DbGen::RowConv::Field(row.nIndex, key.nIndex, bFromRow);                             \
  }

// The measurement's texts and date, alike in both models' Mment rows: the
// row fields, their column entries from ordinal o + 1, and their exchange
// (DbGen::RowConv::MmentTexts).
#define DBGEN_MMENT_TEXT_FIELDS \
  char strIdentity[36];         \
  char strOperator[31];         \
  char strCustomer[36];         \
  char strLaboratory[41];       \
  char strRemark[51];           \
  double dtDateTime;            \
  char strDateTime[41];
#define DBGEN_COLUMNS_MmentTexts(o, P)   \
  DBGEN_TEXT((o) + 1, 36, P strIdentity)   \
  DBGEN_TEXT((o) + 2, 31, P strOperator)   \
  DBGEN_TEXT((o) + 3, 36, P strCustomer)   \
  DBGEN_TEXT((o) + 4, 41, P strLaboratory) \
  DBGEN_TEXT((o) + 5, 51, P strRemark)     \
  DBGEN_DOUBLE((o) + 6, P dtDateTime)      \
  DBGEN_TEXT((o) + 7, 41, P strDateTime)
