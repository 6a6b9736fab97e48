#include "pyd/tables.h"

#include "dbgen/model_search.h"

namespace Pyd {

// ---------------------------------------------------------------------------
// Construction

DBGEN_DEFINE_TABLE_CLASS(KroPyxDbVersion, nullptr)
DBGEN_DEFINE_TABLE_CLASS(Mment, nullptr)
DBGEN_DEFINE_TABLE_CLASS(TempStep, "nIndex")
DBGEN_DEFINE_TABLE_CLASS(SubStep, "nIndex")
DBGEN_DEFINE_TABLE_CLASS(Shot, "dtDateTime")
DBGEN_DEFINE_TABLE_CLASS(ShotPoints, nullptr)
DBGEN_DEFINE_TABLE_CLASS(ResultSet, nullptr)
DBGEN_DEFINE_TABLE_CLASS(Sample, nullptr)
DBGEN_DEFINE_TABLE_CLASS(Layer, nullptr)
DBGEN_DEFINE_TABLE_CLASS(Material, nullptr)
DBGEN_DEFINE_TABLE_CLASS(MatData, nullptr)
DBGEN_DEFINE_TABLE_CLASS(MatDataPoints, nullptr)
DBGEN_DEFINE_TABLE_CLASS(MetaMm, nullptr)

// ---------------------------------------------------------------------------
// Searches

bool CTable_Mment::SearchBySample(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {
  DBGEN_SEARCH_LINK(Mment_SearchBySample, IdSample, "IdSample=?")
}

bool CTable_Mment::SearchByMetaMm(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {
  DBGEN_SEARCH_LINK(Mment_SearchByMetaMm, IdMetaMm, "IdMetaMm=?")
}

bool CTable_Mment::SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
  DBGEN_SEARCH_TEXT(Mment_SearchByIdentity, strIdentity, identity, "strIdentity=?")
}

bool CTable_Mment::SearchByOrigIdentity(const char* identity, CKeyArray<KMment>* pKeys) {
  DBGEN_SEARCH_TEXT(Mment_SearchByOrigIdentity, strOrigIdentity, identity, "strOrigIdentity=?")
}

bool CTable_TempStep::SearchByMment(const CAuxUUID& id, CKeyArray<KTempStep>* pKeys) {
  DBGEN_SEARCH_ID(TempStep_SearchByMment, IdMment, "IdMment=?")
}

bool CTable_TempStep::SearchByIID(const CAuxUUID& id, int index, CKeyArray<KTempStep>* pKeys) {
  DbGen::CRowSet<TempStep_SearchByIID> rs;
  DbGen::_PutSearchId(rs.IdMment, id);
  rs.nIndex = DbGen::_Low16(index);
  return DbGen::_RunSearch(*this, rs, "IdMment=? AND nIndex=?", pKeys);
}

bool CTable_SubStep::SearchByTempStep(const CAuxUUID& id, CKeyArray<KSubStep>* pKeys) {
  DBGEN_SEARCH_ID(SubStep_SearchByTempStep, IdTempStep, "IdTempStep=?")
}

bool CTable_Shot::SearchBySubStep(const CAuxUUID& id, CKeyArray<KShot>* pKeys) {
  DBGEN_SEARCH_LINK(Shot_SearchBySubStep, IdSubStep, "IdSubStep=?")
}

bool CTable_Sample::SearchByName(const char* name, CKeyArray<KSample>* pKeys) {
  DBGEN_SEARCH_TEXT(Sample_SearchByName, strName, name, "strName=?")
}

bool CTable_Layer::SearchBySample(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {
  DBGEN_SEARCH_ID(Layer_SearchBySample, IdSample, "IdSample=?")
}

bool CTable_Layer::SearchByMaterial(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {
  DBGEN_SEARCH_LINK(Layer_SearchByMaterial, IdMaterial, "IdMaterial=?")
}

bool CTable_Material::SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_TEXT(Material_SearchByName, strName, name, "strName=?")
}

bool CTable_Material::SearchByCpMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
  DBGEN_SEARCH_LINK(Material_SearchByCpMatData, IdCpMatData, "IdCpMatData=?")
}

bool CTable_Material::SearchByDiffusMatData(const CAuxUUID& id, CKeyArray<KMaterial>* pKeys) {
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

bool CTable_MatData::SearchByFileName(MATDATA_TYPE type, const char* fileName, CKeyArray<KMatData>* pKeys) {
  DbGen::CRowSet<MatData_SearchByFileName> rs;
  DbGen::_PutSearchText(rs.strFileName, fileName);
  rs.nType = DbGen::_Low16(type);
  return DbGen::_RunSearch(*this, rs, "strFileName=? AND nType=?", pKeys);
}

bool CTable_MetaMm::SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) {
  DBGEN_SEARCH_TEXT(MetaMm_SearchByName, strName, name, "strName=?")
}

}  // namespace Pyd
