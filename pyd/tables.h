// The laser-flash table classes and their search rows.
//
// One table class per table: it names the table and its default order
// (which orders the key list and every search of the table) and overrides
// the searches that concern its table; every other search of the interface
// keeps the "not offered" body (pyd/table_interface.h). A table object works
// through the address of its owner's session pointer, so it always uses the
// session its owner holds at the moment of the call.
//
// The searches follow dbgen/model_search.h.
#pragma once

#include "dbgen/export.h"
#include "dbgen/model_search.h"
#include "dbgen/model_table.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/aux_uuid.h"
#include "pyd/enums.h"
#include "pyd/keys.h"
#include "pyd/records.h"
#include "pyd/row_defs.h"
#include "pyd/table.h"
#include "pyd/table_interface.h"

namespace ATL {
class CSession;
}

namespace Pyd {

// ---------------------------------------------------------------------------
// Search rows

DBGEN_DECLARE_COMMON_SEARCH_ROWS(RowDef_Pyd)
DBGEN_SEARCH_ROW_LINK(Material_SearchByCpMatData, RowDef_Pyd::Material, IdCpMatData, dwIdCpMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Material_SearchByDiffusMatData, RowDef_Pyd::Material, IdDensMatData, dwIdDensMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData0, RowDef_Pyd::Material, IdThExpMatData0, dwIdThExpMatData0Status)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData1, RowDef_Pyd::Material, IdThExpMatData1, dwIdThExpMatData1Status)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData2, RowDef_Pyd::Material, IdThExpMatData2, dwIdThExpMatData2Status)
DBGEN_SEARCH_ROW_TEXT(Mment_SearchByOrigIdentity, RowDef_Pyd::Mment, strOrigIdentity, 36)

// ---------------------------------------------------------------------------
// Table classes

#define PYD_TABLE_CLASS_BASE(T) DBGEN_TABLE_CLASS_BASE(RowDef_Pyd, T)
#define PYD_TABLE_CLASS_MEMBERS(T) DBGEN_TABLE_CLASS_MEMBERS(T)

// The version table. No searches.
class PYXDB_EXPORT CTable_KroPyxDbVersion : public PYD_TABLE_CLASS_BASE(KroPyxDbVersion) {
  PYD_TABLE_CLASS_MEMBERS(KroPyxDbVersion)
};

// Measurements: by sample, by measurement group, by identity and by
// original identity.
class PYXDB_EXPORT CTable_Mment : public PYD_TABLE_CLASS_BASE(Mment) {
  PYD_TABLE_CLASS_MEMBERS(Mment)
  using Interface::SearchBySample;
  bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KMment>* pKeys) override;
  bool SearchByMetaMm(const CAuxUUID& idMetaMm, CKeyArray<KMment>* pKeys) override;
  bool SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) override;
  bool SearchByOrigIdentity(const char* identity, CKeyArray<KMment>* pKeys) override;
};

// Materials: by name and by each of their five material-data links.
class PYXDB_EXPORT CTable_Material : public PYD_TABLE_CLASS_BASE(Material) {
  PYD_TABLE_CLASS_MEMBERS(Material)
  using Interface::SearchByName;
  bool SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByCpMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByDiffusMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByThExpMatData0(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByThExpMatData1(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByThExpMatData2(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
};

DBGEN_DECLARE_COMMON_TABLE_CLASSES(RowDef_Pyd)

#undef PYD_TABLE_CLASS_BASE
#undef PYD_TABLE_CLASS_MEMBERS

}  // namespace Pyd
