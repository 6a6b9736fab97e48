#include "lfa_db.h"

#include "platform/oledb/oledb.h"

namespace PydTest {

using PyxTest::SetLink;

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
