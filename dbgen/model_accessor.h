// The table arrays of a model's accessor (Pyd::CDatabaseAccessor,
// Hxd::CDatabaseAccessor): both models have the same thirteen tables at the
// same indexes, and the same eight BLOB side tables (dbgen/model_lookups.h).
// VersionT names the model's version table (KroPyxDbVersion, ...).
//
// Table array (index, table, default order):
//    0 version table     -           7 Sample          -
//    1 Mment             -           8 Layer           -
//    2 TempStep          nIndex      9 Material        -
//    3 SubStep           nIndex     10 MatData         -
//    4 Shot              dtDateTime 11 MatDataPoints   -
//    5 ShotPoints        -          12 MetaMm          -
//    6 ResultSet         -
#pragma once

#include "dbgen/model_lookups.h"

namespace DbGen {

// Entry `index` of a table array as the table interface I; NULL past the
// array's end (an accessor built without tables).
template <class I, class Arr>
I* _TableAt(const Arr& tables, int index) {
  if (index >= tables.GetSize()) return nullptr;
  return static_cast<I*>(tables[index]);
}

}  // namespace DbGen

// The indexes of the table array and of the BLOB array (in the class).
#define DBGEN_MODEL_TABLE_INDEXES(VersionT) \
  enum TableIndex {                         \
    TAB_##VersionT = 0,                     \
    TAB_Mment,                              \
    TAB_TempStep,                           \
    TAB_SubStep,                            \
    TAB_Shot,                               \
    TAB_ShotPoints,                         \
    TAB_ResultSet,                          \
    TAB_Sample,                             \
    TAB_Layer,                              \
    TAB_Material,                           \
    TAB_MatData,                            \
    TAB_MatDataPoints,                      \
    TAB_MetaMm,                             \
    TAB_COUNT                               \
  };                                        \
  enum BlobTableIndex {                     \
    BLOB_Mment = 0,                         \
    BLOB_MetaMm,                            \
    BLOB_Sample,                            \
    BLOB_Material,                          \
    BLOB_MatData,                           \
    BLOB_TempStep,                          \
    BLOB_SubStep,                           \
    BLOB_Shot,                              \
    BLOB_COUNT                              \
  };

// Tab_<T>(): entry i of the table array through its interface; NULL for an
// accessor built without tables (in the class).
#define DBGEN_DECLARE_MODEL_TABS(VersionT)                                    \
  CTableInterface<K##VersionT, D##VersionT>* Tab_##VersionT() const;          \
  CTableInterface<KMment, DMment>* Tab_Mment() const;                         \
  CTableInterface<KTempStep, DTempStep>* Tab_TempStep() const;                \
  CTableInterface<KSubStep, DSubStep>* Tab_SubStep() const;                   \
  CTableInterface<KShot, DShot>* Tab_Shot() const;                            \
  CTableInterface<KShotPoints, DShotPoints>* Tab_ShotPoints() const;          \
  CTableInterface<KResultSet, DResultSet>* Tab_ResultSet() const;             \
  CTableInterface<KSample, DSample>* Tab_Sample() const;                      \
  CTableInterface<KLayer, DLayer>* Tab_Layer() const;                         \
  CTableInterface<KMaterial, DMaterial>* Tab_Material() const;                \
  CTableInterface<KMatData, DMatData>* Tab_MatData() const;                   \
  CTableInterface<KMatDataPoints, DMatDataPoints>* Tab_MatDataPoints() const; \
  CTableInterface<KMetaMm, DMetaMm>* Tab_MetaMm() const;

#define DBGEN_DEFINE_MODEL_TAB(T)                                                           \
  CTableInterface<K##T, D##T>* CDatabaseAccessor::Tab_##T() const {                         \
    return ::DbGen::_TableAt<CTableInterface<K##T, D##T>>(m_arrTables, TAB_##T);            \
  }

#define DBGEN_DEFINE_MODEL_TABS(VersionT) \
  DBGEN_DEFINE_MODEL_TAB(VersionT)        \
  DBGEN_DEFINE_MODEL_TAB(Mment)           \
  DBGEN_DEFINE_MODEL_TAB(TempStep)        \
  DBGEN_DEFINE_MODEL_TAB(SubStep)         \
  DBGEN_DEFINE_MODEL_TAB(Shot)            \
  DBGEN_DEFINE_MODEL_TAB(ShotPoints)      \
  DBGEN_DEFINE_MODEL_TAB(ResultSet)       \
  DBGEN_DEFINE_MODEL_TAB(Sample)          \
  DBGEN_DEFINE_MODEL_TAB(Layer)           \
  DBGEN_DEFINE_MODEL_TAB(Material)        \
  DBGEN_DEFINE_MODEL_TAB(MatData)         \
  DBGEN_DEFINE_MODEL_TAB(MatDataPoints)   \
  DBGEN_DEFINE_MODEL_TAB(MetaMm)

// The body of the accessor's constructor with tables: the thirteen table
// objects in creation order (version table, ResultSet, Shot, SubStep,
// TempStep, Mment, Sample, Layer, Material, MatData, ShotPoints,
// MatDataPoints, MetaMm), then the eight BLOB tables, all on the address of
// the session pointer. The entries start NULL, so that the base destructor
// deletes exactly the objects made before a construction step throws.
#define DBGEN_CREATE_MODEL_TABLES(VersionT)                            \
  m_arrTables.SetSize(TAB_COUNT);                                     \
  ATL::CSession** session = &m_pSession;                              \
  m_arrTables[TAB_##VersionT] = new CTable_##VersionT(session);       \
  m_arrTables[TAB_ResultSet] = new CTable_ResultSet(session);         \
  m_arrTables[TAB_Shot] = new CTable_Shot(session);                   \
  m_arrTables[TAB_SubStep] = new CTable_SubStep(session);             \
  m_arrTables[TAB_TempStep] = new CTable_TempStep(session);           \
  m_arrTables[TAB_Mment] = new CTable_Mment(session);                 \
  m_arrTables[TAB_Sample] = new CTable_Sample(session);               \
  m_arrTables[TAB_Layer] = new CTable_Layer(session);                 \
  m_arrTables[TAB_Material] = new CTable_Material(session);           \
  m_arrTables[TAB_MatData] = new CTable_MatData(session);             \
  m_arrTables[TAB_ShotPoints] = new CTable_ShotPoints(session);       \
  m_arrTables[TAB_MatDataPoints] = new CTable_MatDataPoints(session); \
  m_arrTables[TAB_MetaMm] = new CTable_MetaMm(session);               \
  ::DbGen::_CreateModelBlobTables(m_arrBlobTables, session);
