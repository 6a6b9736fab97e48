/*
 * Adds single hot-wire rows through the accessor's table objects and hands back their keys, so
 * that a test can chain them from measurement down to shot. A parent has to be added before its
 * child, because the child's record stores the key that the parent's call returned. Optional links
 * come in as pointers, and SetLink fills the link's status field and its value together. Fields
 * not set here keep the record's defaults.
 */
#include "hw_db.h"

#include "platform/oledb/oledb.h"

namespace HxdTest {

using PyxTest::SetLink;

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
  // Index 0 gives 25 and index 2 gives 225, so steps with different indexes also differ in
  // temperature.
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
  // The seconds mark the temperature too: 5 gives 305.
  record.fAvgTemp = 300.0 + seconds;
  db.Tab_Shot()->Insert(Hxd::KShot(id), record, nullptr);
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

// Returns nothing, because the layer's key is the sample and index the caller already has.
void HwTest::AddLayer(const CAuxUUID& sample, int index, const CAuxUUID* material) {
  Hxd::DLayer record;
  SetLink(record.dwIdMaterialStatus, record.IdMaterial, material);
  db.Tab_Layer()->Insert(Hxd::KLayer(sample, index), record, nullptr);
}

}  // namespace HxdTest
