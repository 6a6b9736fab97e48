// Pyd::CDatabaseAccessor: the accessor of a laser-flash database.
//
// A host derives from it (or uses it) to create, open and work on a
// laser-flash database. It builds one table object per table and the eight
// BLOB side tables at construction and keeps them until it is destroyed,
// across any number of opens and closes: each table object follows the
// accessor's session pointer. Tab_<T>() hands out the table of T through
// its interface; the lookups below are built on the tables and work while
// the accessor is open.
//
// Table array (index, table, default order):
//    0 KroPyxDbVersion   -           7 Sample          -
//    1 Mment             -           8 Layer           -
//    2 TempStep          nIndex      9 Material        -
//    3 SubStep           nIndex     10 MatData         -
//    4 Shot              dtDateTime 11 MatDataPoints   -
//    5 ShotPoints        -          12 MetaMm          -
//    6 ResultSet         -
// BLOB side tables (the BLOB-table numbers of the BLOB-object operations):
//    0 BMment  1 BMetaMm  2 BSample  3 BMaterial  4 BMatData  5 BTempStep
//    6 BSubStep  7 BShot
//
// The schema and version hooks create a laser-flash database (21 tables,
// their keys, indexes and cascading relations, three constant material-data
// records and a version row of version 3) and name an open one by its
// version row with the highest version.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/bytes.h"
#include "dbgen/database_accessor.h"
#include "dbgen/export.h"
#include "dbgen/id.h"
#include "dbgen/model_joins.h"
#include "dbgen/model_accessor.h"
#include "dbgen/object_keeper.h"
#include "dbgen/points.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/support/xtype.h"
#include "platform/win/types.h"
#include "pyd/enums.h"
#include "pyd/keys.h"
#include "pyd/records.h"
#include "pyd/rowset_keeper.h"
#include "pyd/table_interface.h"
#include "pyd/typed_ids.h"

namespace Pyd {

// The file name under which the constant material-data record of a type is
// stored: 1 "Cp_const", 2 "diff_const", 3 "dL_const"; NULL for any other
// value.
PYXDB_EXPORT const char* MatDataType2NullName(MATDATA_TYPE type);

class PYXDB_EXPORT CDatabaseAccessor : public DbGen::CDatabaseAccessor {
  // The table indexes, construction, the hooks (the caption is string 8001
  // "PYX Database"), Tab_<T>() and the common lookups of
  // dbgen/model_accessor.h.
  DBGEN_MODEL_ACCESSOR_MEMBERS(KroPyxDbVersion)

 protected:
  // --- Lookups of this model -------------------------------------------------

  // Appends the materials whose link of `type` (for type 3 the link of
  // `index`, see GetMatDataIDStatPtr) names `matData` as a value; returns
  // the array's size afterwards. A type without a link matches nothing.
  int GetMaterialIdsForMatData(const CIID_MatData& matData, MATDATA_TYPE type, CArrMaterialIds& ids,
                               int index) const;
  // Points pStatus and pId at one link of `record`: type 1 IdCpMatData,
  // type 2 IdDensMatData, type 3 IdThExpMatData1 or IdThExpMatData2 for
  // index 1 or 2 and IdThExpMatData0 for any other index. Any other type
  // leaves both pointers as they were.
  void GetMatDataIDStatPtr(DMaterial& record, MATDATA_TYPE type, int index, DWORD*& pStatus,
                           CAuxUUID*& pId) const;

  // --- Join row sets (dbgen/model_joins.h) -------------------------------------
  //
  // OpenComplexRowset_<X> runs the join on the row set of a keeper of type
  // ROWSET_<X>; GetNextComplexRow_<X> then delivers one row per call.

  DBGEN_DECLARE_SHARED_JOINS()
  // The shot; the ids of its temperature step and sub-step; its record and
  // those of its sub-step, temperature step, measurement and sample; the
  // shot's host object.
  bool GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, DbGen::CID& tempStep,
                              DbGen::CID& subStep, _DShot& dShot, _DSubStep& dSubStep, _DTempStep& dTempStep,
                              _DMment& dMment, _DSample& dSample, DbGen::CI_ObjectKeeper& object) const;
  // Every shot with its record and its result block (empty without one).
  void OpenComplexRowset_ResultSet(CRowsetKeeper& keeper, const CAuxUUID* mment, const CAuxUUID* tempStep,
                                   const CAuxUUID* shot) const;
  bool GetNextComplexRow_ResultSet(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                   _DResultSet& dResultSet) const;
  // One curve per row: its shot, the shot's record, the points and the type.
  void OpenComplexRowset_ShotPoints(CRowsetKeeper& keeper, const CAuxUUID* mment, const CAuxUUID* tempStep,
                                    const CAuxUUID* shot) const;
  bool GetNextComplexRow_ShotPoints(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                    DShotPoints& points, POINTS_TYPE& type) const;
  // The temperature step's id, record and host object.
  void OpenComplexRowset_TempStep(CRowsetKeeper& keeper, const CAuxUUID* mment, const CAuxUUID* tempStep) const;
  bool GetNextComplexRow_TempStep(CRowsetKeeper& keeper, DbGen::CID& tempStep, _DTempStep& dTempStep,
                                  DbGen::CI_ObjectKeeper& object) const;
  // The ids of the temperature step and the sub-step, both records and the
  // sub-step's host object.
  void OpenComplexRowset_SubStep(CRowsetKeeper& keeper, const CAuxUUID* mment, const CAuxUUID* tempStep,
                                 const CAuxUUID* subStep) const;
  bool GetNextComplexRow_SubStep(CRowsetKeeper& keeper, DbGen::CID& tempStep, DbGen::CID& subStep,
                                 _DTempStep& dTempStep, _DSubStep& dSubStep,
                                 DbGen::CI_ObjectKeeper& object) const;
  // The material, its record, its host object (then Init with the record)
  // and its links to material-data tables in the order Cp, ThExp 0-2,
  // Dens; a NULL link gives the unknown identifier.
  bool GetNextComplexRow_Material(CRowsetKeeper& keeper, CIID_Material& material, _DMaterial& dMaterial,
                                  DbGen::CI_ObjectKeeper& object, CIID_MatData& cp, CIID_MatData& thExp0,
                                  CIID_MatData& thExp1, CIID_MatData& thExp2, CIID_MatData& dens) const;

 private:
  // Entry `index` of the table array as a table of K and D; NULL when the
  // accessor has no tables.
  template <class K, class D>
  CTableInterface<K, D>* Table(int index) const;
};

}  // namespace Pyd
