#include "lfa_db.h"

#include "platform/oledb/oledb.h"

namespace PydTest {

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

void LfaTest::SetUp() {
  ASSERT_TRUE(DbGen::Init());
  m_path = m_dir.File("lfa.db");
  PyxTest::CreateEmptyFile(m_path);
  DbGen::CI_DbOpenParams params;
  ASSERT_EQ(HrOf([&] { db.InitMsJetFile(m_path.c_str(), params); }), 0);
  LONG hr = 0;
  ASSERT_TRUE(db.Open(params, &hr)) << std::hex << hr;
}

void LfaTest::TearDown() {
  if (db.IsOpen()) db.Close();
  DbGen::Exit();
}

namespace {

// A link's status word and identifier: a value, or NULL.
void SetLink(DWORD& status, CAuxUUID& id, const CAuxUUID* value) {
  status = value != nullptr ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
  if (value != nullptr) id = *value;
}

}  // namespace

CAuxUUID LfaTest::AddSample(const char* name) {
  const CAuxUUID id;
  Pyd::DSample record;
  record.strName = name;
  db.Tab_Sample()->Insert(Pyd::KSample(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddMetaMm(const char* name) {
  const CAuxUUID id;
  Pyd::DMetaMm record;
  record.strName = name;
  record.dtDateTime = Date();
  db.Tab_MetaMm()->Insert(Pyd::KMetaMm(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddMment(const CAuxUUID* sample, const CAuxUUID* metaMm, const char* identity) {
  const CAuxUUID id;
  Pyd::DMment record;
  record.strIdentity = identity;
  record.nOriginType = Pyd::ORIGIN_ORIGINAL;
  record.nMmentMode = Pyd::MMENT_STEP_ISO;
  record.dtDateTime = Date();
  SetLink(record.dwIdSampleStatus, record.IdSample, sample);
  SetLink(record.dwIdMetaMmStatus, record.IdMetaMm, metaMm);
  db.Tab_Mment()->Insert(Pyd::KMment(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddTempStep(const CAuxUUID& mment, int index) {
  const CAuxUUID id;
  Pyd::DTempStep record;
  record.IdMment = mment;
  record.nIndex = index;
  record.fFinalTemperature = 25.0 + 100.0 * index;
  db.Tab_TempStep()->Insert(Pyd::KTempStep(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddSubStep(const CAuxUUID& tempStep, int index) {
  const CAuxUUID id;
  Pyd::DSubStep record;
  record.IdTempStep = tempStep;
  record.nIndex = index;
  record.strAtmosphere = "Argon";
  db.Tab_SubStep()->Insert(Pyd::KSubStep(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddShot(const CAuxUUID* subStep, int seconds) {
  const CAuxUUID id;
  Pyd::DShot record;
  SetLink(record.dwIdSubStepStatus, record.IdSubStep, subStep);
  record.dtDateTime = Date(seconds);
  record.fTemperature = 300.0 + seconds;
  db.Tab_Shot()->Insert(Pyd::KShot(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddMatData(Pyd::MATDATA_TYPE type, const char* fileName) {
  const CAuxUUID id;
  Pyd::DMatData record;
  record.nType = type;
  record.strFileName = fileName;
  record.dtDateTime = Date();
  db.Tab_MatData()->Insert(Pyd::KMatData(id), record, nullptr);
  return id;
}

CAuxUUID LfaTest::AddMaterial(const char* name, const CAuxUUID* links[5]) {
  const CAuxUUID id;
  Pyd::DMaterial record;
  record.strName = name;
  SetLink(record.dwIdCpMatDataStatus, record.IdCpMatData, links[0]);
  SetLink(record.dwIdDensMatDataStatus, record.IdDensMatData, links[1]);
  SetLink(record.dwIdThExpMatData0Status, record.IdThExpMatData0, links[2]);
  SetLink(record.dwIdThExpMatData1Status, record.IdThExpMatData1, links[3]);
  SetLink(record.dwIdThExpMatData2Status, record.IdThExpMatData2, links[4]);
  db.Tab_Material()->Insert(Pyd::KMaterial(id), record, nullptr);
  return id;
}

}  // namespace PydTest
