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

#include <span>

#include "dbgen/model_lookups.h"
#include "dbgen/model_schema.h"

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

// The eleven hooks of the accessor base, in slot order (in the class,
// protected):
//   the caption (string 8001), a new version table object working through
//   `session`'s address, whether the version table exists (other failures
//   raise); the row with the highest nVersion above `version` (among equal
//   versions the first the database returns; with no such row, version,
//   date, key and data stay as they came); the re-keying (delete the row of
//   oldKey, insert `data` under newKey, both in `transaction`); a version
//   row of version 3, dated now, under a new key; the 21 tables (a BLOB
//   column as "image", else as "long raw"), their primary keys, indexes and
//   relations, each raising on its first failing statement; the constant
//   material-data records, each with a table of one point.
#define DBGEN_DECLARE_MODEL_HOOKS()                                                                      \
  void GetDefaultMsgCaption(Aux::CStringEx& caption) override;                                           \
  CAuxObject* CreateVersionTableObject(ATL::CSession*& session) override;                                \
  bool CheckVersionTableExistence(CAuxObject* versionTable) override;                                    \
  void GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date, CAuxUUID& key, \
                               CPHD<DbGen::_Data>& data) override;                                       \
  void ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey, const CAuxUUID& newKey,    \
                            CPHD<DbGen::_Data>& data, DbGen::CTransaction* transaction) override;        \
  void InsertVersionRecord(ATL::CSession* session, const DbGen::CTransaction* transaction) override;     \
  void CreateTables(ATL::CSession* session) override;                                                    \
  void CreatePrimaryKeys(ATL::CSession* session) override;                                               \
  void CreateIndexes(ATL::CSession* session) override;                                                   \
  void CreateRelations(ATL::CSession* session) override;                                                 \
  void CreateSpecialNullRecords(ATL::CSession* session, const DbGen::CTransaction& transaction) override;

// The hooks both models define alike, over the model's version table class
// CTable_<VersionT> (in the model's namespace; dbgen/model_schema.h gives
// the helpers): 1-6, 7 and 8 over the model's kCreateOwnTables (Mment,
// Material, Sample, Layer, TempStep, SubStep, Shot, the version table) and
// kVersionPrimaryKey, 11 over its kNullRecords.
#define DBGEN_DEFINE_MODEL_HOOKS(VersionT)                                                                     \
  void CDatabaseAccessor::GetDefaultMsgCaption(Aux::CStringEx& caption) {                                      \
    /* The base calls it in the library's state already; a derived host's                                      \
       call gets the library's text too. */                                                                    \
    AFX_MANAGE_STATE(::DbGen::LibraryModuleState());                                                           \
    caption.LoadString(IDS_DATABASE_CAPTION);                                                                  \
  }                                                                                                            \
  CAuxObject* CDatabaseAccessor::CreateVersionTableObject(ATL::CSession*& session) {                           \
    return new CTable_##VersionT(&session);                                                                    \
  }                                                                                                            \
  bool CDatabaseAccessor::CheckVersionTableExistence(CAuxObject* versionTable) {                               \
    return ::DbGen::_VersionTable<CTable_##VersionT>(versionTable).Exists();                                   \
  }                                                                                                            \
  void CDatabaseAccessor::GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date,  \
                                                  CAuxUUID& key, CPHD<DbGen::_Data>& data) {                   \
    ::DbGen::_ReadVersionRow<CTable_##VersionT, K##VersionT, D##VersionT>(versionTable, version, date, key,    \
                                                                          data);                               \
  }                                                                                                            \
  void CDatabaseAccessor::ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey,               \
                                               const CAuxUUID& newKey, CPHD<DbGen::_Data>& data,               \
                                               DbGen::CTransaction* transaction) {                             \
    ::DbGen::_RekeyVersionRow<CTable_##VersionT, K##VersionT, D##VersionT>(versionTable, oldKey, newKey, data, \
                                                                           transaction);                       \
  }                                                                                                            \
  void CDatabaseAccessor::InsertVersionRecord(ATL::CSession* session, const DbGen::CTransaction* transaction) {  \
    ::DbGen::_InsertVersionRow<CTable_##VersionT, K##VersionT, D##VersionT>(session, transaction);             \
  }                                                                                                            \
  void CDatabaseAccessor::CreateTables(ATL::CSession* session) {                                               \
    const std::span<const ::DbGen::_TableText> own(kCreateOwnTables);                                          \
    ::DbGen::_CreateTables({own.subspan(0, 4), {&::DbGen::kCreateMatData, 1}, own.subspan(4, 3),               \
                            {&::DbGen::kCreateResultSet, 1}, own.subspan(7, 1),                                \
                            ::DbGen::kCreateTablesAfterVersion},                                               \
                           _Executor(session));                                                                \
  }                                                                                                            \
  void CDatabaseAccessor::CreatePrimaryKeys(ATL::CSession* session) {                                          \
    ::DbGen::_ExecuteAll(                                                                                      \
        {::DbGen::kPrimaryKeysBeforeVersion, kVersionPrimaryKey, ::DbGen::kPrimaryKeysAfterVersion},           \
        _Executor(session));                                                                                   \
  }                                                                                                            \
  void CDatabaseAccessor::CreateSpecialNullRecords(ATL::CSession* session,                                     \
                                                   const DbGen::CTransaction& transaction) {                   \
    ::DbGen::_CreateConstantRecords<CTable_MatData, CTable_MatDataPoints, KMatData, KMatDataPoints, DMatData,  \
                                    DMatDataPoints>(session, transaction, kNullRecords);                       \
  }                                                                                                            \
  const char* MatDataType2NullName(MATDATA_TYPE type) { return ::DbGen::_ConstantRecordName(kNullRecords, type); }

// The lookups both models have (in the class, protected):
//   GetIdTempStep: the key of the temperature step at the identifier's
//     index under its measurement (the first in nIndex order when two share
//     the index); the unknown identifier when there is none.
//   GetIdSubStep: the key of the sub-step at the identifier's index under
//     the temperature step it names; unknown when either is missing.
//   GetShotResultSet: the result block and its version text of a shot;
//     both empty when the shot has none.
//   GetShotPoints: the point curve of one type of a shot. Without such a
//     row the array keeps what it held; a stored empty curve empties it.
#define DBGEN_DECLARE_COMMON_LOOKUPS()                                                                \
  CAuxUUID GetIdTempStep(const CIID_TempStep& iid);                                                   \
  CAuxUUID GetIdSubStep(const CIID_SubStep& iid);                                                     \
  void GetShotResultSet(const CIID_Shot& shot, DbGen::CArrBytes& bytes, Aux::CStringEx& version) const; \
  void GetShotPoints(const CIID_Shot& shot, POINTS_TYPE type, DbGen::CArrFltPoints& points) const;

#define DBGEN_DEFINE_COMMON_LOOKUPS()                                                                            \
  CAuxUUID CDatabaseAccessor::GetIdTempStep(const CIID_TempStep& iid) {                                          \
    return ::DbGen::_GetIdTempStep<KTempStep, DTempStep>(Tab_TempStep(), iid, iid.m_nTempStepIndex);             \
  }                                                                                                              \
  CAuxUUID CDatabaseAccessor::GetIdSubStep(const CIID_SubStep& iid) {                                            \
    return ::DbGen::_GetIdSubStep<KSubStep, DSubStep>(Tab_SubStep(), GetIdTempStep(iid), iid.m_nSubStepIndex);   \
  }                                                                                                              \
  void CDatabaseAccessor::GetShotResultSet(const CIID_Shot& shot, DbGen::CArrBytes& bytes,                       \
                                           Aux::CStringEx& version) const {                                      \
    ::DbGen::_GetShotResultSet<KResultSet, DResultSet>(Tab_ResultSet(), shot, bytes, version);                   \
  }                                                                                                              \
  void CDatabaseAccessor::GetShotPoints(const CIID_Shot& shot, POINTS_TYPE type,                                 \
                                        DbGen::CArrFltPoints& points) const {                                    \
    ::DbGen::_GetShotPoints<KShotPoints, DShotPoints>(Tab_ShotPoints(), shot, type, points);                     \
  }

// The members every model accessor has (at the start of the class): the
// array of material identifiers, the table indexes, construction (with
// bCreateTables false the accessor has no table objects and no BLOB tables,
// and none of its table operations or lookups may be used), no copies, the
// model's MatDataType2NullName; then, protected, the hooks, the Tab_<T>
// functions and the common lookups. Defined by DBGEN_DEFINE_MODEL_ACCESSOR.
#define DBGEN_MODEL_ACCESSOR_MEMBERS(VersionT)                                              \
 public:                                                                                    \
  using CArrMaterialIds = CArrayEx2<CIID_Material, const CIID_Material&, CIID_Material>;    \
  DBGEN_MODEL_TABLE_INDEXES(VersionT)                                                       \
  explicit CDatabaseAccessor(bool bCreateTables = true);                                    \
  CDatabaseAccessor(const CDatabaseAccessor&) = delete;                                     \
  CDatabaseAccessor& operator=(const CDatabaseAccessor&) = delete;                          \
  ~CDatabaseAccessor() override;                                                            \
  static const char* MatDataType2NullName(MATDATA_TYPE type);                               \
                                                                                            \
 protected:                                                                                 \
  DBGEN_DECLARE_MODEL_HOOKS()                                                               \
  DBGEN_DECLARE_MODEL_TABS(VersionT)                                                        \
  DBGEN_DECLARE_COMMON_LOOKUPS()

// Their definitions (in the model's namespace `ns`, with the table
// classes).
#define DBGEN_DEFINE_MODEL_ACCESSOR(ns, VersionT)                           \
  CDatabaseAccessor::CDatabaseAccessor(bool bCreateTables) {                \
    if (!bCreateTables) return;                                             \
    DBGEN_CREATE_MODEL_TABLES(VersionT)                                     \
  }                                                                         \
  CDatabaseAccessor::~CDatabaseAccessor() = default;                        \
  const char* CDatabaseAccessor::MatDataType2NullName(MATDATA_TYPE type) {  \
    return ns::MatDataType2NullName(type);                                  \
  }                                                                         \
  DBGEN_DEFINE_MODEL_TABS(VersionT)                                         \
  DBGEN_DEFINE_COMMON_LOOKUPS()
