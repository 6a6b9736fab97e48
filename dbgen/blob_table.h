// BLOB side tables: one serialized host object per record.
//
// Each record of a table that may carry a host object (CI_Object) has at
// most one row in that table's side table ("B" + the table's name):
//
//   Id         varchar(40)  the owning record's identifier, text form
//   nDataSize  int          bytes of the serialized object
//   blobData   image        the object's image (Aux::CMemArchiver), which
//                           names the object's class, so that reading it
//                           back creates an object of the stored class
//
// The library never looks inside the object. The side table's relation to
// its owner table refuses a row without an owner record and deletes the row
// with its owner.
#pragma once

#include <cstring>

#include "dbgen/blob_stream.h"
#include "dbgen/export.h"
#include "dbgen/object_keeper.h"
#include "dbgen/rowset.h"
#include "dbgen/table.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/mem_archiver.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

// The key of a side-table row: the owning record's identifier.
class PYXDB_EXPORT KBlob {
 public:
  KBlob() : Id("") {}  // the unknown identifier
  KBlob(const CAuxUUID& id) : Id(id) {}
  KBlob(const KBlob& other) : Id(other.Id) {}
  KBlob& operator=(const KBlob& other) {
    Id = other.Id;
    return *this;
  }
  ~KBlob() = default;

  CAuxUUID Id;
};

// The record of a side-table row: the serialized object.
class PYXDB_EXPORT DBlob {
 public:
  DBlob() = default;
  DBlob(const DBlob& other) = default;
  DBlob& operator=(const DBlob& other) = default;
  ~DBlob() = default;

  Aux::CMemArchiver m_Image;
};

}  // namespace DbGen

// The column entries of a side-table row with ordinals o + 1 to o + 3 over
// the members P<column> (P empty for the row itself, or a member path such
// as "m_Blob." in a join row).
#define DBGEN_COLUMNS_Blob(o, P)                                      \
  COLUMN_ENTRY_TYPE_SIZE((o) + 1, DBTYPE_STR, 41, P Id)               \
  COLUMN_ENTRY_TYPE((o) + 2, DBTYPE_I4, P nDataSize)                  \
  BLOB_ENTRY_LENGTH_STATUS((o) + 3, IID_ISequentialStream, STGM_READ, P blobData, P blobDataLength, \
                           P blobDataStatus)

namespace RowDef_DbGen {

// The row buffer of a side table.
struct Blob {
  char Id[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  Blob() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(Blob, 2)
    BEGIN_ACCESSOR(0, false)
      DBGEN_COLUMNS_Blob(0, )
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(Blob)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  // Not used: every operation passes a statement of its own.
  DEFINE_COMMAND(Blob, "SELECT * FROM Blob")

  // "Id=?" with the key's text in the row's Id.
  static bool GetKeyCondition(DbGen::CRowSet<Blob>& rs, const DbGen::KBlob& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    std::strncpy(rs.Id, key.Id.GetString(), sizeof(rs.Id));
    rs.Id[40] = '\0';
    return true;
  }
  static void ExchangeKey(Blob& row, DbGen::KBlob& key, bool bFromRow) {
    if (bFromRow) {
      row.Id[40] = '\0';
      key.Id = CAuxUUID(row.Id);
    } else {
      key.Id.Get(row.Id);
    }
  }
  // The image travels byte for byte; nDataSize is its size.
  static void ExchangeData(Blob& row, DbGen::DBlob& data, bool bFromRow) {
    DbGen::_ExchangeBlob(row, data.m_Image, bFromRow, 1);
  }
  static void ReleaseBlob(DbGen::CRowSet<Blob>& rs, bool bAfterRead) { DbGen::_ReleaseBlob(rs, bAfterRead); }
};

}  // namespace RowDef_DbGen

namespace DbGen {

// The table object of one side table; no searches, no default order.
class PYXDB_EXPORT CTable_Blob
    : public CTable<CTableInterface<KBlob, DBlob>, RowDef_DbGen::Blob, KBlob, DBlob> {
 public:
  // The name is not copied: it must outlive the object.
  CTable_Blob(ATL::CSession** ppSession, const char* tableName);
  ~CTable_Blob() override;
};

// Reads the one object of `image` into `keeper`, which deletes the object
// it held; the null object empties the keeper. A damaged image, or one of a
// class that is no CI_Object, raises CArchiveException and leaves the keeper
// as it was.
void _AdoptObjectFromImage(const Aux::CMemArchiver& image, CI_ObjectKeeper& keeper);

// The host object of a joined row's side-table part: with bRead and a
// stored image, a new object of the stored class goes to `keeper` (which
// deletes the one it held) and the answer is true. A NULL or empty BLOB
// answers false and leaves the keeper as it was, as does bRead false. A
// damaged image raises CArchiveException with the keeper unchanged. The
// caller releases the row's stream.
PYXDB_EXPORT bool _GetBlobObjectFromRow(RowDef_DbGen::Blob& row, CI_ObjectKeeper& keeper, bool bRead);

}  // namespace DbGen
