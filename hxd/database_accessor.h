// Hxd::CDatabaseAccessor: the accessor of a hot-wire database.
//
// A host derives from it (or uses it) to create, open and work on a
// hot-wire database. It builds one table object per table and the eight
// BLOB side tables at construction and keeps them until it is destroyed,
// across any number of opens and closes: each table object follows the
// accessor's session pointer. Tab_<T>() hands out the table of T through
// its interface; the lookups below are built on the tables and work while
// the accessor is open. The table array is that of dbgen/model_accessor.h
// with KroHoxDbVersion at index 0.
//
// The schema and version hooks create a hot-wire database (21 tables,
// their keys, indexes and cascading relations, two constant material-data
// records and a version row of version 3) and name an open one by its
// KroHoxDbVersion row with the highest version. A laser-flash database has
// no such table, so it is refused as a database without a version row.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/bytes.h"
#include "dbgen/database_accessor.h"
#include "dbgen/export.h"
#include "dbgen/model_accessor.h"
#include "dbgen/points.h"
#include "hxd/enums.h"
#include "hxd/keys.h"
#include "hxd/records.h"
#include "hxd/table_interface.h"
#include "hxd/typed_ids.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace Hxd {

// The file name under which the constant material-data record of a type is
// stored: 1 "dL_const", 2 "SpecResist_const"; NULL for any other value.
PYXDB_EXPORT const char* MatDataType2NullName(MATDATA_TYPE type);

class PYXDB_EXPORT CDatabaseAccessor : public DbGen::CDatabaseAccessor {
  // The table indexes, construction, the hooks (the caption is string 8001
  // "PYX Database"), Tab_<T>() and the common lookups of
  // dbgen/model_accessor.h.
  DBGEN_MODEL_ACCESSOR_MEMBERS(KroHoxDbVersion)

 protected:
  // --- Lookups of this model -------------------------------------------------

  // Appends the materials whose link of `type` (see GetMatDataIDStatPtr)
  // names `matData` as a value; returns the array's size afterwards. A type
  // without a link matches nothing.
  int GetMaterialIdsForMatData(const CIID_MatData& matData, MATDATA_TYPE type, CArrMaterialIds& ids) const;
  // Points pStatus and pId at one link of `record`: type 1 IdThExpMatData,
  // type 2 IdSpecResistMatData. Any other type leaves both pointers as they
  // were.
  void GetMatDataIDStatPtr(DMaterial& record, MATDATA_TYPE type, DWORD*& pStatus, CAuxUUID*& pId) const;
};

}  // namespace Hxd
