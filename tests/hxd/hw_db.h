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

class Accessor : public Hxd::CDatabaseAccessor {
 public:
  explicit Accessor(bool bCreateTables = true) : Hxd::CDatabaseAccessor(bCreateTables) {}

  using Hxd::CDatabaseAccessor::Close;
  using Hxd::CDatabaseAccessor::GetDatabaseId;
  using Hxd::CDatabaseAccessor::IsOpen;
  using Hxd::CDatabaseAccessor::Open;

  using Hxd::CDatabaseAccessor::Tab_KroHoxDbVersion;
  using Hxd::CDatabaseAccessor::Tab_Layer;
  using Hxd::CDatabaseAccessor::Tab_MatData;
  using Hxd::CDatabaseAccessor::Tab_MatDataPoints;
  using Hxd::CDatabaseAccessor::Tab_Material;
  using Hxd::CDatabaseAccessor::Tab_MetaMm;
  using Hxd::CDatabaseAccessor::Tab_Mment;
  using Hxd::CDatabaseAccessor::Tab_ResultSet;
  using Hxd::CDatabaseAccessor::Tab_Sample;
  using Hxd::CDatabaseAccessor::Tab_Shot;
  using Hxd::CDatabaseAccessor::Tab_ShotPoints;
  using Hxd::CDatabaseAccessor::Tab_SubStep;
  using Hxd::CDatabaseAccessor::Tab_TempStep;

  using Hxd::CDatabaseAccessor::GetIdSubStep;
  using Hxd::CDatabaseAccessor::GetIdTempStep;
  using Hxd::CDatabaseAccessor::GetMatDataIDStatPtr;
  using Hxd::CDatabaseAccessor::GetMaterialIdsForMatData;
  using Hxd::CDatabaseAccessor::GetShotPoints;
  using Hxd::CDatabaseAccessor::GetShotResultSet;

  using Hxd::CDatabaseAccessor::CheckVersionTableExistence;
  using Hxd::CDatabaseAccessor::CreateVersionTableObject;
  using Hxd::CDatabaseAccessor::GetDefaultMsgCaption;

  using Hxd::CDatabaseAccessor::InsertBlobObject;

  const CArrTables& Tables() const { return m_arrTables; }
  const CArrBlobTables& BlobTables() const { return m_arrBlobTables; }
  ATL::CSession* Session() const { return m_pSession; }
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
