// Hot-wire databases for the tests.
//
//   HxdTest::Accessor  a hot-wire accessor with its protected members
//                      opened up (tables, lookups, hooks, arrays)
//   HxdTest::HwTest    a fixture with a new hot-wire database file,
//                      created with InitMsJetFile and opened, and helpers
//                      that add consistent rows through the table objects
//   HxdTest::Note      the host object of common/note.h, for the BLOB side tables
//   HxdTest::HrOf      common/model_db.h: the HRESULT of the DbGen::CException an action throws
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/model_db.h"
#include "common/note.h"
#include "common/open_accessor.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/open_params.h"
#include "dbgen/temp_db.h"
#include "hxd/database_accessor.h"
#include "hxd/tables.h"
#include "platform/mfc/coledatetime.h"
#include "platform/support/aux_uuid.h"

namespace HxdTest {

class Accessor : public PyxTest::OpenAccessor<Hxd::CDatabaseAccessor> {
 public:
  using OpenAccessor::OpenAccessor;

  using Hxd::CDatabaseAccessor::Tab_KroHoxDbVersion;
};

using PyxTest::Date;
using PyxTest::HrOf;
using PyxTest::Note;

// The model's types the shared fixture and checks use.
struct Model {
  using Accessor = HxdTest::Accessor;
  using DSample = Hxd::DSample;
  using KSample = Hxd::KSample;
  using DMetaMm = Hxd::DMetaMm;
  using KMetaMm = Hxd::KMetaMm;
  using DMatData = Hxd::DMatData;
  using KMatData = Hxd::KMatData;
  using MATDATA_TYPE = Hxd::MATDATA_TYPE;
  using CIID_Mment = Hxd::CIID_Mment;
  using CIID_TempStep = Hxd::CIID_TempStep;
  using CIID_SubStep = Hxd::CIID_SubStep;
  using DResultSet = Hxd::DResultSet;
  using KResultSet = Hxd::KResultSet;
  using DShotPoints = Hxd::DShotPoints;
  using KShotPoints = Hxd::KShotPoints;
  using POINTS_TYPE = Hxd::POINTS_TYPE;
  static constexpr const char* kFileName = "hw.db";
};

class HwTest : public PyxTest::ModelDbTest<Model> {
 protected:
  // Rows added through the table objects; the links named are values, the
  // others NULL. Each returns the new row's key. (AddSample, AddMetaMm and
  // AddMatData come with the shared fixture.)
  CAuxUUID AddMment(const CAuxUUID* sample, const CAuxUUID* hotWireMaterial, const CAuxUUID* metaMm,
                    const char* identity = "M");
  CAuxUUID AddTempStep(const CAuxUUID& mment, int index);
  CAuxUUID AddSubStep(const CAuxUUID& tempStep, int index);
  CAuxUUID AddShot(const CAuxUUID* subStep, int seconds);
  // A material with its thermal-expansion and specific-resistance links;
  // NULL for a NULL link.
  CAuxUUID AddMaterial(const char* name, const CAuxUUID* thExp, const CAuxUUID* specResist);
  void AddLayer(const CAuxUUID& sample, int index, const CAuxUUID* material);
};

}  // namespace HxdTest
