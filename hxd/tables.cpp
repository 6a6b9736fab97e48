#include "hxd/tables.h"

#include "dbgen/model_search.h"

namespace Hxd {

DBGEN_DEFINE_MODEL_TABLE_CLASSES(KroHoxDbVersion)

DBGEN_DEFINE_COMMON_SEARCHES()

bool CTable_Mment::SearchByHotWireMaterial(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {
  DBGEN_SEARCH_LINK(Mment_SearchByHotWireMaterial, IdHotWireMaterial, "IdHotWireMaterial=?")
}

bool CTable_Material::SearchByThExpMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchByThExpMatData, IdThExpMatData, "IdThExpMatData=?")
}

bool CTable_Material::SearchBySpecResistMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchBySpecResistMatData, IdSpecResistMatData, "IdSpecResistMatData=?")
}

}  // namespace Hxd
