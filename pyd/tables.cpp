/*
 * Implements the table classes and their searches through shared macros, each search filtering one
 * column with one bound parameter.
 */
#include "pyd/tables.h"

#include "dbgen/model_search.h"

namespace Pyd {

DBGEN_DEFINE_MODEL_TABLE_CLASSES(KroPyxDbVersion)

DBGEN_DEFINE_COMMON_SEARCHES()

bool CTable_Mment::SearchByOrigIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
  // The macro supplies the whole body, including the return, and finds pKeys by name.
  DBGEN_SEARCH_TEXT(Mment_SearchByOrigIdentity, strOrigIdentity, identity, "strOrigIdentity=?")
}

bool CTable_Material::SearchByCpMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  // Neither id nor pKeys is passed, so the macro relies on these parameter names; renaming them
  // breaks the build.
  DBGEN_SEARCH_LINK(Material_SearchByCpMatData, IdCpMatData, "IdCpMatData=?")
}

bool CTable_Material::SearchByDiffusMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  // The column compared is IdDensMatData.
  DBGEN_SEARCH_LINK(Material_SearchByDiffusMatData, IdDensMatData, "IdDensMatData=?")
}

bool CTable_Material::SearchByThExpMatData0(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchByThExpMatData0, IdThExpMatData0, "IdThExpMatData0=?")
}

bool CTable_Material::SearchByThExpMatData1(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchByThExpMatData1, IdThExpMatData1, "IdThExpMatData1=?")
}

bool CTable_Material::SearchByThExpMatData2(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchByThExpMatData2, IdThExpMatData2, "IdThExpMatData2=?")
}

}  // namespace Pyd
