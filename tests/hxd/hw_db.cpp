#include "hw_db.h"

#include "platform/oledb/oledb.h"

namespace HxdTest {

IMPLEMENT_SERIAL(Note, DbGen::CI_Object, 1)

void Note::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strText;
  else
    ar >> m_strText;
}

LONG HrOf(const std::function<void()>& action) {
  try {
    action();
  } catch (DbGen::CException* e) {
    const LONG hr = e->m_hr;
    e->Delete();
    return hr;
  }
  return 0;
}

COleDateTime Date(int seconds) { return COleDateTime(2006, 3, 5, 14, 7, 9 + seconds); }

void HwTest::SetUp() {
  ASSERT_TRUE(DbGen::Init());
  m_path = m_dir.File("hw.db");
  PyxTest::CreateEmptyFile(m_path);
  ASSERT_EQ(HrOf([&] { db.InitMsJetFile(m_path.c_str(), m_params); }), 0);
  LONG hr = 0;
  ASSERT_TRUE(db.Open(m_params, &hr)) << std::hex << hr;
}

void HwTest::TearDown() {
  if (db.IsOpen()) db.Close();
  DbGen::Exit();
}

namespace {

void SetLink(DWORD& status, CAuxUUID& id, const CAuxUUID* value) {
  status = value != nullptr ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
  if (value != nullptr) id = *value;
}

}  // namespace

CAuxUUID HwTest::AddSample(const char* name) {
  const CAuxUUID id;
  Hxd::DSample record;
  record.strName = name;
  db.Tab_Sample()->Insert(Hxd::KSample(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddMetaMm(const char* name) {
  const CAuxUUID id;
  Hxd::DMetaMm record;
  record.strName = name;
  record.dtDateTime = Date();
  db.Tab_MetaMm()->Insert(Hxd::KMetaMm(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddMment(const CAuxUUID* sample, const CAuxUUID* hotWireMaterial, const CAuxUUID* metaMm,
                          const char* identity) {
  const CAuxUUID id;
  Hxd::DMment record;
  record.strIdentity = identity;
  record.nOriginType = Hxd::ORIGIN_ORIGINAL;
  record.nInstrumentType = Hxd::INSTRUMENT_HOX_310;
  record.dtDateTime = Date();
  SetLink(record.dwIdSampleStatus, record.IdSample, sample);
  SetLink(record.dwIdHotWireMaterialStatus, record.IdHotWireMaterial, hotWireMaterial);
  SetLink(record.dwIdMetaMmStatus, record.IdMetaMm, metaMm);
  db.Tab_Mment()->Insert(Hxd::KMment(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddTempStep(const CAuxUUID& mment, int index) {
  const CAuxUUID id;
  Hxd::DTempStep record;
  record.IdMment = mment;
  record.nIndex = index;
  record.fFinalTemp = 25.0 + 100.0 * index;
  db.Tab_TempStep()->Insert(Hxd::KTempStep(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddSubStep(const CAuxUUID& tempStep, int index) {
  const CAuxUUID id;
  Hxd::DSubStep record;
  record.IdTempStep = tempStep;
  record.nIndex = index;
  db.Tab_SubStep()->Insert(Hxd::KSubStep(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddShot(const CAuxUUID* subStep, int seconds) {
  const CAuxUUID id;
  Hxd::DShot record;
  SetLink(record.dwIdSubStepStatus, record.IdSubStep, subStep);
  record.dtDateTime = Date(seconds);
  record.fAvgTemp = 300.0 + seconds;
  db.Tab_Shot()->Insert(Hxd::KShot(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddMatData(Hxd::MATDATA_TYPE type, const char* fileName) {
  const CAuxUUID id;
  Hxd::DMatData record;
  record.nType = type;
  record.strFileName = fileName;
  record.dtDateTime = Date();
  db.Tab_MatData()->Insert(Hxd::KMatData(id), record, nullptr);
  return id;
}

CAuxUUID HwTest::AddMaterial(const char* name, const CAuxUUID* thExp, const CAuxUUID* specResist) {
  const CAuxUUID id;
  Hxd::DMaterial record;
  record.strName = name;
  SetLink(record.dwIdThExpMatDataStatus, record.IdThExpMatData, thExp);
  SetLink(record.dwIdSpecResistMatDataStatus, record.IdSpecResistMatData, specResist);
  db.Tab_Material()->Insert(Hxd::KMaterial(id), record, nullptr);
  return id;
}

void HwTest::AddLayer(const CAuxUUID& sample, int index, const CAuxUUID* material) {
  Hxd::DLayer record;
  SetLink(record.dwIdMaterialStatus, record.IdMaterial, material);
  db.Tab_Layer()->Insert(Hxd::KLayer(sample, index), record, nullptr);
}

}  // namespace HxdTest
