// The laser-flash table classes and their search rows.
//
// One table class per table: it names the table and its default order
// (which orders the key list and every search of the table) and overrides
// the searches that concern its table; every other search of the interface
// keeps the "not offered" body (pyd/table_interface.h). A table object works
// through the address of its owner's session pointer, so it always uses the
// session its owner holds at the moment of the call.
//
// A search reads through a search row: the table's row (same fields, same
// column map) with a parameter map of its own over the columns of its
// condition. The search writes its arguments into a fresh, zeroed row before
// the open: an identifier as its text form, a text cut to the column width,
// a number as its low 16 bits, the status part of a nullable link as
// DBSTATUS_S_OK so that the parameter is taken as a value. The values travel
// as "?" parameters, never inside the statement.
#pragma once

#include "dbgen/export.h"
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

// A search row over one text column, with or without its status part.
#define PYD_SEARCH_ROW_1(name, base, column, width)             \
  struct PYXDB_EXPORT name : public RowDef_Pyd::base {          \
    BEGIN_PARAM_MAP(name)                                       \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                           \
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, width, column)      \
    END_PARAM_MAP()                                             \
  };
#define PYD_SEARCH_ROW_LINK(name, base, column, status)                  \
  struct PYXDB_EXPORT name : public RowDef_Pyd::base {                   \
    BEGIN_PARAM_MAP(name)                                                \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                                    \
      COLUMN_ENTRY_TYPE_SIZE_STATUS(1, DBTYPE_STR, 41, column, status)   \
    END_PARAM_MAP()                                                      \
  };
// A search row over a text column and a smallint column.
#define PYD_SEARCH_ROW_2(name, base, column1, width1, column2)  \
  struct PYXDB_EXPORT name : public RowDef_Pyd::base {          \
    BEGIN_PARAM_MAP(name)                                       \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                           \
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, width1, column1)    \
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, column2)                  \
    END_PARAM_MAP()                                             \
  };

PYD_SEARCH_ROW_LINK(Mment_SearchBySample, Mment, IdSample, dwIdSampleStatus)
PYD_SEARCH_ROW_1(Layer_SearchBySample, Layer, IdSample, 41)
PYD_SEARCH_ROW_LINK(Layer_SearchByMaterial, Layer, IdMaterial, dwIdMaterialStatus)
PYD_SEARCH_ROW_2(MatData_SearchByFileName, MatData, strFileName, 256, nType)
PYD_SEARCH_ROW_1(Sample_SearchByName, Sample, strName, 51)
PYD_SEARCH_ROW_1(MetaMm_SearchByName, MetaMm, strName, 36)
PYD_SEARCH_ROW_1(Material_SearchByName, Material, strName, 51)
PYD_SEARCH_ROW_LINK(Material_SearchByCpMatData, Material, IdCpMatData, dwIdCpMatDataStatus)
PYD_SEARCH_ROW_LINK(Material_SearchByDiffusMatData, Material, IdDensMatData, dwIdDensMatDataStatus)
PYD_SEARCH_ROW_LINK(Material_SearchByThExpMatData0, Material, IdThExpMatData0, dwIdThExpMatData0Status)
PYD_SEARCH_ROW_LINK(Material_SearchByThExpMatData1, Material, IdThExpMatData1, dwIdThExpMatData1Status)
PYD_SEARCH_ROW_LINK(Material_SearchByThExpMatData2, Material, IdThExpMatData2, dwIdThExpMatData2Status)
PYD_SEARCH_ROW_LINK(Mment_SearchByMetaMm, Mment, IdMetaMm, dwIdMetaMmStatus)
PYD_SEARCH_ROW_1(Mment_SearchByIdentity, Mment, strIdentity, 36)
PYD_SEARCH_ROW_1(Mment_SearchByOrigIdentity, Mment, strOrigIdentity, 36)
PYD_SEARCH_ROW_LINK(Shot_SearchBySubStep, Shot, IdSubStep, dwIdSubStepStatus)
PYD_SEARCH_ROW_1(SubStep_SearchByTempStep, SubStep, IdTempStep, 41)
PYD_SEARCH_ROW_1(TempStep_SearchByMment, TempStep, IdMment, 41)
PYD_SEARCH_ROW_2(TempStep_SearchByIID, TempStep, IdMment, 41, nIndex)

#undef PYD_SEARCH_ROW_1
#undef PYD_SEARCH_ROW_LINK
#undef PYD_SEARCH_ROW_2

// ---------------------------------------------------------------------------
// Table classes

// The table class of RowDef_Pyd::T with key K and record D, and the members
// every table class has.
#define PYD_TABLE_CLASS_BASE(T) CTable<RowDef_Pyd::T, K##T, D##T>
#define PYD_TABLE_CLASS_MEMBERS(T)                 \
 public:                                           \
  using Interface = CTableInterface<K##T, D##T>;   \
  explicit CTable_##T(ATL::CSession** ppSession);  \
  CTable_##T(const CTable_##T&) = delete;          \
  CTable_##T& operator=(const CTable_##T&) = delete; \
  ~CTable_##T() override;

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
