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
#include "dbgen/model_joins.h"
#include "dbgen/object_keeper.h"
#include "dbgen/points.h"
#include "hxd/enums.h"
#include "hxd/keys.h"
#include "hxd/records.h"
#include "hxd/rowset_keeper.h"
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

  // --- Join row sets (dbgen/model_joins.h) -------------------------------------
  //
  // OpenComplexRowset_<X> runs the join on the row set of a keeper of type
  // ROWSET_<X>; GetNextComplexRow_<X> then delivers one row per call.

  DBGEN_DECLARE_SHARED_JOINS()
  // The shot; its record and those of its sub-step, temperature step,
  // measurement and sample; the shot's host object.
  bool GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot, _DSubStep& dSubStep,
                              _DTempStep& dTempStep, _DMment& dMment, _DSample& dSample,
                              DbGen::CI_ObjectKeeper& object) const;
  // The material, its record, its host object (then Init with the record),
  // its thermal-expansion and specific-resistance tables (a NULL link gives
  // the unknown identifier).
  bool GetNextComplexRow_Material(CRowsetKeeper& keeper, CIID_Material& material, _DMaterial& dMaterial,
                                  DbGen::CI_ObjectKeeper& object, CIID_MatData& thExp,
                                  CIID_MatData& specResist) const;
};

}  // namespace Hxd
