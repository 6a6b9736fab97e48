#include "pyd/database_accessor.h"

#include "dbgen/blob_table.h"
#include "dbgen/exception.h"
#include "dbgen/rowset.h"
#include "platform/win/hresult.h"
#include "pyd/row_defs.h"
#include "pyd/tables.h"

namespace Pyd {

namespace {

// The names of the BLOB side tables, by BLOB-table number.
const char* const kBlobTableNames[CDatabaseAccessor::BLOB_COUNT] = {
    "BMment", "BMetaMm", "BSample", "BMaterial", "BMatData", "BTempStep", "BSubStep", "BShot",
};

}  // namespace

CDatabaseAccessor::CDatabaseAccessor(bool bCreateTables) {
  if (!bCreateTables) return;
  // The entries start NULL, so that the base destructor deletes exactly
  // the objects made before a construction step throws.
  m_arrTables.SetSize(TAB_COUNT);
  ATL::CSession** session = &m_pSession;
  m_arrTables[TAB_KroPyxDbVersion] = new CTable_KroPyxDbVersion(session);
  m_arrTables[TAB_ResultSet] = new CTable_ResultSet(session);
  m_arrTables[TAB_Shot] = new CTable_Shot(session);
  m_arrTables[TAB_SubStep] = new CTable_SubStep(session);
  m_arrTables[TAB_TempStep] = new CTable_TempStep(session);
  m_arrTables[TAB_Mment] = new CTable_Mment(session);
  m_arrTables[TAB_Sample] = new CTable_Sample(session);
  m_arrTables[TAB_Layer] = new CTable_Layer(session);
  m_arrTables[TAB_Material] = new CTable_Material(session);
  m_arrTables[TAB_MatData] = new CTable_MatData(session);
  m_arrTables[TAB_ShotPoints] = new CTable_ShotPoints(session);
  m_arrTables[TAB_MatDataPoints] = new CTable_MatDataPoints(session);
  m_arrTables[TAB_MetaMm] = new CTable_MetaMm(session);

  m_arrBlobTables.SetSize(BLOB_COUNT);
  for (int i = 0; i < BLOB_COUNT; ++i) m_arrBlobTables[i] = new DbGen::CTable_Blob(session, kBlobTableNames[i]);
}

CDatabaseAccessor::~CDatabaseAccessor() = default;

const char* CDatabaseAccessor::MatDataType2NullName(MATDATA_TYPE type) { return Pyd::MatDataType2NullName(type); }

// ---------------------------------------------------------------------------
// Tables

template <class K, class D>
CTableInterface<K, D>* CDatabaseAccessor::Table(int index) const {
  if (index >= m_arrTables.GetSize()) return nullptr;
  return static_cast<CTableInterface<K, D>*>(m_arrTables[index]);
}

#define PYD_TAB(T)                                                 \
  CTableInterface<K##T, D##T>* CDatabaseAccessor::Tab_##T() const { \
    return Table<K##T, D##T>(TAB_##T);                             \
  }
PYD_TAB(KroPyxDbVersion)
PYD_TAB(Mment)
PYD_TAB(TempStep)
PYD_TAB(SubStep)
PYD_TAB(Shot)
PYD_TAB(ShotPoints)
PYD_TAB(ResultSet)
PYD_TAB(Sample)
PYD_TAB(Layer)
PYD_TAB(Material)
PYD_TAB(MatData)
PYD_TAB(MatDataPoints)
PYD_TAB(MetaMm)
#undef PYD_TAB

// ---------------------------------------------------------------------------
// Lookups

CAuxUUID CDatabaseAccessor::GetIdTempStep(const CIID_TempStep& iid) {
  CAuxUUID result("");
  CKeyArray<KTempStep> keys;
  Tab_TempStep()->SearchByMment(iid, &keys);
  // The keys come by nIndex, so of two steps with the same index the one
  // that sorts first wins.
  for (int i = 0; i < keys.GetSize(); ++i) {
    DTempStep record;
    if (!Tab_TempStep()->Get(keys[i], &record)) continue;  // deleted meanwhile
    if (record.nIndex == iid.m_nTempStepIndex) {
      result = keys[i].Id;
      break;
    }
  }
  return result;
}

CAuxUUID CDatabaseAccessor::GetIdSubStep(const CIID_SubStep& iid) {
  CAuxUUID result("");
  const CAuxUUID idTempStep = GetIdTempStep(iid);
  // Without its temperature step no sub-step can match.
  if (idTempStep.IsUnknown()) return result;
  CKeyArray<KSubStep> keys;
  Tab_SubStep()->SearchByTempStep(idTempStep, &keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    DSubStep record;
    if (!Tab_SubStep()->Get(keys[i], &record)) continue;
    if (record.nIndex == iid.m_nSubStepIndex) {
      result = keys[i].Id;
      break;
    }
  }
  return result;
}

void CDatabaseAccessor::GetShotResultSet(const CIID_Shot& shot, DbGen::CArrBytes& bytes,
                                         Aux::CStringEx& version) const {
  DResultSet record;
  Tab_ResultSet()->Get(KResultSet(shot), &record);
  bytes = record.blobData;
  version = record.strVersion;
}

void CDatabaseAccessor::GetShotPoints(const CIID_Shot& shot, POINTS_TYPE type, DbGen::CArrFltPoints& points) const {
  // The table reads into its own record type; the caller's array takes the
  // curve only when the row exists.
  DShotPoints curve;
  if (Tab_ShotPoints()->Get(KShotPoints(shot, type), &curve)) points = curve;
}

int CDatabaseAccessor::GetMaterialIdsForMatData(const CIID_MatData& matData, MATDATA_TYPE type, CArrMaterialIds& ids,
                                                int index) const {
  DMaterial record;
  DWORD* pStatus = nullptr;
  CAuxUUID* pId = nullptr;
  GetMatDataIDStatPtr(record, type, index, pStatus, pId);
  // A type without a link has nothing to compare.
  if (pStatus == nullptr || pId == nullptr) return static_cast<int>(ids.GetSize());

  if (m_pSession == nullptr) ThrowException(E_UNEXPECTED);
  DbGen::CRowSet<RowDef_Pyd::Material> rs;
  HRESULT hr = rs.Open(*m_pSession, "SELECT * FROM Material");
  if (hr < 0) ThrowException(hr);
  KMaterial key;
  while (DbGen::_MoveToNextRow(rs)) {
    hr = rs.GetData(0);
    if (hr < 0) ThrowException(hr);
    RowDef_Pyd::Material::ExchangeKey(rs, key, true);
    RowDef_Pyd::Material::ExchangeData(rs, record, true);
    RowDef_Pyd::Material::ReleaseBlob(rs, true);
    if (*pStatus == DBSTATUS_S_OK && *pId == matData) ids.Add(CIID_Material(key.Id));
  }
  return static_cast<int>(ids.GetSize());
}

void CDatabaseAccessor::GetMatDataIDStatPtr(DMaterial& record, MATDATA_TYPE type, int index, DWORD*& pStatus,
                                            CAuxUUID*& pId) const {
  switch (type) {
    case MATDATA_CP:
      pStatus = &record.dwIdCpMatDataStatus;
      pId = &record.IdCpMatData;
      break;
    case MATDATA_DIFF:
      pStatus = &record.dwIdDensMatDataStatus;
      pId = &record.IdDensMatData;
      break;
    case MATDATA_THEXP:
      if (index == 1) {
        pStatus = &record.dwIdThExpMatData1Status;
        pId = &record.IdThExpMatData1;
      } else if (index == 2) {
        pStatus = &record.dwIdThExpMatData2Status;
        pId = &record.IdThExpMatData2;
      } else {
        pStatus = &record.dwIdThExpMatData0Status;
        pId = &record.IdThExpMatData0;
      }
      break;
    default:
      break;
  }
}

}  // namespace Pyd
