// The hot-wire table classes and their search rows.
//
// One table class per table: it names the table and its default order
// (which orders the key list and every search of the table) and overrides
// the searches that concern its table; every other search of the interface
// keeps the "not offered" body. A table object works through the address of
// its owner's session pointer. The searches follow dbgen/model_search.h.
#pragma once

#include "dbgen/export.h"
#include "dbgen/model_search.h"
#include "dbgen/model_table.h"
#include "hxd/enums.h"
#include "hxd/keys.h"
#include "hxd/records.h"
#include "hxd/row_defs.h"
#include "hxd/table.h"
#include "hxd/table_interface.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/aux_uuid.h"

namespace Hxd {

// ---------------------------------------------------------------------------
// Search rows

DBGEN_DECLARE_COMMON_SEARCH_ROWS(RowDef_Hxd)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData, RowDef_Hxd::Material, IdThExpMatData, dwIdThExpMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Material_SearchBySpecResistMatData, RowDef_Hxd::Material, IdSpecResistMatData,
                      dwIdSpecResistMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Mment_SearchByHotWireMaterial, RowDef_Hxd::Mment, IdHotWireMaterial,
                      dwIdHotWireMaterialStatus)

// ---------------------------------------------------------------------------
// Table classes

#define HXD_TABLE_CLASS_BASE(T) DBGEN_TABLE_CLASS_BASE(RowDef_Hxd, T)

// The version table. No searches.
class PYXDB_EXPORT CTable_KroHoxDbVersion : public HXD_TABLE_CLASS_BASE(KroHoxDbVersion) {
  DBGEN_TABLE_CLASS_MEMBERS(KroHoxDbVersion)
};

// Measurements: by sample, by hot-wire material, by measurement group, by
// identity.
class PYXDB_EXPORT CTable_Mment : public HXD_TABLE_CLASS_BASE(Mment) {
  DBGEN_TABLE_CLASS_MEMBERS(Mment)
  using Interface::SearchBySample;
  bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KMment>* pKeys) override;
  bool SearchByHotWireMaterial(const CAuxUUID& idMaterial, CKeyArray<KMment>* pKeys) override;
  bool SearchByMetaMm(const CAuxUUID& idMetaMm, CKeyArray<KMment>* pKeys) override;
  bool SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) override;
};

// Materials: by name and by each of their two material-data links.
class PYXDB_EXPORT CTable_Material : public HXD_TABLE_CLASS_BASE(Material) {
  DBGEN_TABLE_CLASS_MEMBERS(Material)
  using Interface::SearchByName;
  bool SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) override;
  bool SearchByThExpMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
  bool SearchBySpecResistMatData(const CAuxUUID& idMatData, CKeyArray<KMaterial>* pKeys) override;
};

DBGEN_DECLARE_COMMON_TABLE_CLASSES(RowDef_Hxd)

#undef HXD_TABLE_CLASS_BASE

}  // namespace Hxd
