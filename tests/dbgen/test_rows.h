// Small row definitions, keys and records that drive the generic table
// templates in the tests, written as the data models write theirs:
//
//   Item   a text key, texts, numbers, a bit, and a column that no exchange
//          fills (nReserved); two search rows over it
//   Pair   a key of two columns (a text and a smallint)
//   Link   two nullable links with status parts
//   Blob   a BLOB column, one row definition for several tables that differ
//          only in the array they store (float points, double points, bytes)
//
// The schema (CREATE TABLE texts) is kTestSchema below.
#pragma once

#include <cstring>
#include <string>

#include "dbgen/blob_stream.h"
#include "dbgen/bytes.h"
#include "dbgen/points.h"
#include "dbgen/rowset.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/string_ex.h"

namespace PyxTest {

inline const char* const kTestSchema[] = {
    "CREATE TABLE Item (Id varchar(40) NOT NULL PRIMARY KEY, strName varchar(20) NULL, "
    "nCount smallint NULL, fValue float NULL, bFlag bit NOT NULL, nReserved smallint NULL)",
    "CREATE TABLE Pair (IdOwner varchar(40) NOT NULL, nIndex smallint NOT NULL, fValue float NULL, "
    "PRIMARY KEY (IdOwner, nIndex))",
    "CREATE TABLE Link (Id varchar(40) NOT NULL PRIMARY KEY, IdFirst varchar(40) NULL, "
    "IdSecond varchar(40) NULL)",
    "CREATE TABLE FltCurve (IdOwner varchar(40) NOT NULL PRIMARY KEY, nDataSize int NULL, blobData image NULL)",
    "CREATE TABLE DblCurve (IdOwner varchar(40) NOT NULL PRIMARY KEY, nDataSize int NULL, blobData image NULL)",
    "CREATE TABLE Bytes (IdOwner varchar(40) NOT NULL PRIMARY KEY, nDataSize int NULL, blobData image NULL)",
};

// Copies text into a fixed column of n bytes: cut to n - 1 characters, the
// rest filled with NUL.
template <std::size_t N>
void PutText(char (&column)[N], const char* text) {
  std::size_t n = 0;
  for (; n + 1 < N && text[n] != '\0'; ++n) column[n] = text[n];
  std::memset(column + n, 0, N - n);
}

// ---------------------------------------------------------------------------
// A text key

struct KText {
  KText() = default;
  explicit KText(const char* id) { PutText(Id, id); }
  bool operator==(const KText& other) const { return std::strcmp(Id, other.Id) == 0; }
  char Id[41] = {};
};

struct DItem {
  Aux::CStringEx strName;
  int nCount = 0;
  double fValue = 0;
  bool bFlag = false;
};

struct RowItem {
  char Id[41];
  char strName[21];
  short nCount;
  double fValue;
  VARIANT_BOOL bFlag;
  short nReserved;  // no exchange fills it

  RowItem() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(RowItem, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 21, strName)
      COLUMN_ENTRY_TYPE(3, DBTYPE_I2, nCount)
      COLUMN_ENTRY_TYPE(4, DBTYPE_R8, fValue)
      COLUMN_ENTRY_TYPE(5, DBTYPE_BOOL, bFlag)
      COLUMN_ENTRY_TYPE(6, DBTYPE_I2, nReserved)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowItem)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  DEFINE_COMMAND(RowItem, "SELECT * FROM Item")

  static bool GetKeyCondition(DbGen::CRowSet<RowItem>& rs, const KText& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    PutText(rs.Id, key.Id);
    return true;
  }
  static void ExchangeKey(RowItem& row, KText& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.Id);
    else PutText(row.Id, key.Id);
  }
  static void ExchangeData(RowItem& row, DItem& data, bool bFromRow) {
    if (bFromRow) {
      data.strName = row.strName;
      data.nCount = row.nCount;
      data.fValue = row.fValue;
      data.bFlag = row.bFlag != 0;
    } else {
      PutText(row.strName, data.strName);
      row.nCount = static_cast<short>(data.nCount);
      row.fValue = data.fValue;
      row.bFlag = data.bFlag ? 1 : 0;
    }
  }
  static void ReleaseBlob(DbGen::CRowSet<RowItem>&, bool) {}
};

// Search rows: the table's row with a parameter map of their own, whose
// arguments the search stores into the row before the open.
struct Item_SearchByName : RowItem {
  BEGIN_PARAM_MAP(Item_SearchByName)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 21, strName)
  END_PARAM_MAP()
};

struct Item_SearchByCount : RowItem {
  BEGIN_PARAM_MAP(Item_SearchByCount)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE(1, DBTYPE_I2, nCount)
  END_PARAM_MAP()
};

// ---------------------------------------------------------------------------
// A key of two columns

struct KPair {
  KPair() = default;
  KPair(const char* owner, int index) : nIndex(index) { PutText(IdOwner, owner); }
  bool operator==(const KPair& other) const {
    return std::strcmp(IdOwner, other.IdOwner) == 0 && nIndex == other.nIndex;
  }
  char IdOwner[41] = {};
  int nIndex = 0;
};

struct DPair {
  double fValue = 0;
};

struct RowPair {
  char IdOwner[41];
  short nIndex;
  double fValue;

  RowPair() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(RowPair, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
      COLUMN_ENTRY_TYPE(3, DBTYPE_R8, fValue)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowPair)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
    COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nIndex)
  END_PARAM_MAP()

  DEFINE_COMMAND(RowPair, "SELECT * FROM Pair")

  static bool GetKeyCondition(DbGen::CRowSet<RowPair>& rs, const KPair& key, Aux::CStringEx& condition) {
    condition = "IdOwner=? AND nIndex=?";
    PutText(rs.IdOwner, key.IdOwner);
    rs.nIndex = static_cast<short>(key.nIndex);
    return true;
  }
  static void ExchangeKey(RowPair& row, KPair& key, bool bFromRow) {
    if (bFromRow) {
      PutText(key.IdOwner, row.IdOwner);
      key.nIndex = row.nIndex;
    } else {
      PutText(row.IdOwner, key.IdOwner);
      row.nIndex = static_cast<short>(key.nIndex);
    }
  }
  static void ExchangeData(RowPair& row, DPair& data, bool bFromRow) {
    if (bFromRow) data.fValue = row.fValue;
    else row.fValue = data.fValue;
  }
  static void ReleaseBlob(DbGen::CRowSet<RowPair>&, bool) {}
};

// ---------------------------------------------------------------------------
// Nullable links with status parts (0 a value, 3 NULL)

struct DLink {
  DBSTATUS dwIdFirstStatus = DBSTATUS_S_OK;
  std::string IdFirst;
  DBSTATUS dwIdSecondStatus = DBSTATUS_S_OK;
  std::string IdSecond;
};

struct RowLink {
  char Id[41];
  DBSTATUS dwIdFirstStatus;
  char IdFirst[41];
  DBSTATUS dwIdSecondStatus;
  char IdSecond[41];

  RowLink() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(RowLink, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_STATUS(2, IdFirst, dwIdFirstStatus)
      COLUMN_ENTRY_STATUS(3, IdSecond, dwIdSecondStatus)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowLink)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  DEFINE_COMMAND(RowLink, "SELECT * FROM Link")

  static bool GetKeyCondition(DbGen::CRowSet<RowLink>& rs, const KText& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    PutText(rs.Id, key.Id);
    return true;
  }
  static void ExchangeKey(RowLink& row, KText& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.Id);
    else PutText(row.Id, key.Id);
  }
  static void ExchangeData(RowLink& row, DLink& data, bool bFromRow) {
    if (bFromRow) {
      data.dwIdFirstStatus = row.dwIdFirstStatus;
      data.IdFirst = row.IdFirst;
      data.dwIdSecondStatus = row.dwIdSecondStatus;
      data.IdSecond = row.IdSecond;
    } else {
      row.dwIdFirstStatus = data.dwIdFirstStatus;
      PutText(row.IdFirst, data.IdFirst.c_str());
      row.dwIdSecondStatus = data.dwIdSecondStatus;
      PutText(row.IdSecond, data.IdSecond.c_str());
    }
  }
  static void ReleaseBlob(DbGen::CRowSet<RowLink>&, bool) {}
};

// ---------------------------------------------------------------------------
// A BLOB column holding an array of Arr's elements, kElementSize bytes each

template <class Arr, int kElementSize>
struct RowBlob {
  char IdOwner[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  RowBlob() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(RowBlob, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I4, nDataSize)
      BLOB_ENTRY_LENGTH_STATUS(3, IID_ISequentialStream, STGM_READ, blobData, blobDataLength, blobDataStatus)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowBlob)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdOwner)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowBlob>& rs, const KText& key, Aux::CStringEx& condition) {
    condition = "IdOwner=?";
    PutText(rs.IdOwner, key.Id);
    return true;
  }
  static void ExchangeKey(RowBlob& row, KText& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.IdOwner);
    else PutText(row.IdOwner, key.Id);
  }
  static void ExchangeData(RowBlob& row, Arr& data, bool bFromRow) {
    DbGen::_ExchangeBlob(row, data, bFromRow, kElementSize);
  }
  static void ReleaseBlob(DbGen::CRowSet<RowBlob>& rs, bool bAfterRead) { DbGen::_ReleaseBlob(rs, bAfterRead); }
};

using RowFltCurve = RowBlob<DbGen::CArrFltPoints, 8>;
using RowDblCurve = RowBlob<DbGen::CArrDblPoints, 16>;
using RowBytes = RowBlob<DbGen::CArrBytes, 1>;

}  // namespace PyxTest
