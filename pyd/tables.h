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

DBGEN_SEARCH_ROW_LINK(Mment_SearchBySample, RowDef_Pyd::Mment, IdSample, dwIdSampleStatus)
DBGEN_SEARCH_ROW_TEXT(Layer_SearchBySample, RowDef_Pyd::Layer, IdSample, 41)
DBGEN_SEARCH_ROW_LINK(Layer_SearchByMaterial, RowDef_Pyd::Layer, IdMaterial, dwIdMaterialStatus)
DBGEN_SEARCH_ROW_TEXT_SHORT(MatData_SearchByFileName, RowDef_Pyd::MatData, strFileName, 256, nType)
DBGEN_SEARCH_ROW_TEXT(Sample_SearchByName, RowDef_Pyd::Sample, strName, 51)
DBGEN_SEARCH_ROW_TEXT(MetaMm_SearchByName, RowDef_Pyd::MetaMm, strName, 36)
DBGEN_SEARCH_ROW_TEXT(Material_SearchByName, RowDef_Pyd::Material, strName, 51)
DBGEN_SEARCH_ROW_LINK(Material_SearchByCpMatData, RowDef_Pyd::Material, IdCpMatData, dwIdCpMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Material_SearchByDiffusMatData, RowDef_Pyd::Material, IdDensMatData, dwIdDensMatDataStatus)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData0, RowDef_Pyd::Material, IdThExpMatData0, dwIdThExpMatData0Status)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData1, RowDef_Pyd::Material, IdThExpMatData1, dwIdThExpMatData1Status)
DBGEN_SEARCH_ROW_LINK(Material_SearchByThExpMatData2, RowDef_Pyd::Material, IdThExpMatData2, dwIdThExpMatData2Status)
DBGEN_SEARCH_ROW_LINK(Mment_SearchByMetaMm, RowDef_Pyd::Mment, IdMetaMm, dwIdMetaMmStatus)
DBGEN_SEARCH_ROW_TEXT(Mment_SearchByIdentity, RowDef_Pyd::Mment, strIdentity, 36)
DBGEN_SEARCH_ROW_TEXT(Mment_SearchByOrigIdentity, RowDef_Pyd::Mment, strOrigIdentity, 36)
DBGEN_SEARCH_ROW_LINK(Shot_SearchBySubStep, RowDef_Pyd::Shot, IdSubStep, dwIdSubStepStatus)
DBGEN_SEARCH_ROW_TEXT(SubStep_SearchByTempStep, RowDef_Pyd::SubStep, IdTempStep, 41)
DBGEN_SEARCH_ROW_TEXT(TempStep_SearchByMment, RowDef_Pyd::TempStep, IdMment, 41)
DBGEN_SEARCH_ROW_TEXT_SHORT(TempStep_SearchByIID, RowDef_Pyd::TempStep, IdMment, 41, nIndex)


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

// Temperature steps, in nIndex order: by measurement, by measurement and
// index.
class PYXDB_EXPORT CTable_TempStep : public PYD_TABLE_CLASS_BASE(TempStep) {
  PYD_TABLE_CLASS_MEMBERS(TempStep)
  bool SearchByMment(const CAuxUUID& idMment, CKeyArray<KTempStep>* pKeys) override;
  bool SearchByIID(const CAuxUUID& idMment, int index, CKeyArray<KTempStep>* pKeys) override;
};

// Sub-steps, in nIndex order: by temperature step.
class PYXDB_EXPORT CTable_SubStep : public PYD_TABLE_CLASS_BASE(SubStep) {
  PYD_TABLE_CLASS_MEMBERS(SubStep)
  bool SearchByTempStep(const CAuxUUID& idTempStep, CKeyArray<KSubStep>* pKeys) override;
};

// Shots, in dtDateTime order: by sub-step.
class PYXDB_EXPORT CTable_Shot : public PYD_TABLE_CLASS_BASE(Shot) {
  PYD_TABLE_CLASS_MEMBERS(Shot)
  bool SearchBySubStep(const CAuxUUID& idSubStep, CKeyArray<KShot>* pKeys) override;
};

// The point curves of shots. No searches.
class PYXDB_EXPORT CTable_ShotPoints : public PYD_TABLE_CLASS_BASE(ShotPoints) {
  PYD_TABLE_CLASS_MEMBERS(ShotPoints)
};

// The result blocks of shots. No searches.
class PYXDB_EXPORT CTable_ResultSet : public PYD_TABLE_CLASS_BASE(ResultSet) {
  PYD_TABLE_CLASS_MEMBERS(ResultSet)
};

// Samples: by name.
class PYXDB_EXPORT CTable_Sample : public PYD_TABLE_CLASS_BASE(Sample) {
  PYD_TABLE_CLASS_MEMBERS(Sample)
  using Interface::SearchByName;
  bool SearchByName(const char* name, CKeyArray<KSample>* pKeys) override;
};

// Layers: by sample, by material.
class PYXDB_EXPORT CTable_Layer : public PYD_TABLE_CLASS_BASE(Layer) {
  PYD_TABLE_CLASS_MEMBERS(Layer)
  using Interface::SearchBySample;
  bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KLayer>* pKeys) override;
  bool SearchByMaterial(const CAuxUUID& idMaterial, CKeyArray<KLayer>* pKeys) override;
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

// Material-data tables: by type and file name.
class PYXDB_EXPORT CTable_MatData : public PYD_TABLE_CLASS_BASE(MatData) {
  PYD_TABLE_CLASS_MEMBERS(MatData)
  bool SearchByFileName(MATDATA_TYPE type, const char* fileName, CKeyArray<KMatData>* pKeys) override;
};

// The points of material-data tables. No searches.
class PYXDB_EXPORT CTable_MatDataPoints : public PYD_TABLE_CLASS_BASE(MatDataPoints) {
  PYD_TABLE_CLASS_MEMBERS(MatDataPoints)
};

// Measurement groups: by name.
class PYXDB_EXPORT CTable_MetaMm : public PYD_TABLE_CLASS_BASE(MetaMm) {
  PYD_TABLE_CLASS_MEMBERS(MetaMm)
  using Interface::SearchByName;
  bool SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) override;
};

#undef PYD_TABLE_CLASS_BASE
#undef PYD_TABLE_CLASS_MEMBERS

}  // namespace Pyd
