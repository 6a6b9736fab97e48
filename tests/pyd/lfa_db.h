// Laser-flash databases for the tests.
//
//   PydTest::Accessor  a laser-flash accessor with its protected members
//                      opened up (tables, lookups, hooks, arrays)
//   PydTest::LfaTest   a fixture with a new laser-flash database file,
//                      created with InitMsJetFile and opened, and helpers
//                      that add consistent rows through the table objects
//   PydTest::Note      the host object of common/note.h, for the BLOB side tables
//   PydTest::HrOf      common/model_db.h: the HRESULT of the DbGen::CException an action throws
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
#include "platform/mfc/coledatetime.h"
#include "platform/support/aux_uuid.h"
#include "pyd/database_accessor.h"
#include "pyd/tables.h"

namespace PydTest {

class Accessor : public PyxTest::OpenAccessor<Pyd::CDatabaseAccessor> {
 public:
  using OpenAccessor::OpenAccessor;

  using Pyd::CDatabaseAccessor::GetDbOpenParams;

  using Pyd::CDatabaseAccessor::Tab_KroPyxDbVersion;

  using Pyd::CDatabaseAccessor::GetDataFromVersionTable;

  using Pyd::CDatabaseAccessor::GetBlobObject;
  using Pyd::CDatabaseAccessor::IsBlobObject;
  using Pyd::CDatabaseAccessor::ModifyBlobObject;

  using Pyd::CDatabaseAccessor::GetNextComplexRow_Layer;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_MatData;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_Material;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_Mment;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_ResultSet;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_Shot;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_ShotPoints;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_SubStep;
  using Pyd::CDatabaseAccessor::GetNextComplexRow_TempStep;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_Layer;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_MatData;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_Material;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_Mment;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_ResultSet;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_Shot;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_ShotPoints;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_SubStep;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_TempStep;
};

using PyxTest::Date;
using PyxTest::HrOf;
using PyxTest::Note;

// The model's types the shared fixture and checks use.
struct Model {
  using Accessor = PydTest::Accessor;
  using DSample = Pyd::DSample;
  using KSample = Pyd::KSample;
  using DMetaMm = Pyd::DMetaMm;
  using KMetaMm = Pyd::KMetaMm;
  using DMatData = Pyd::DMatData;
  using KMatData = Pyd::KMatData;
  using MATDATA_TYPE = Pyd::MATDATA_TYPE;
  using CIID_Mment = Pyd::CIID_Mment;
  using CIID_TempStep = Pyd::CIID_TempStep;
  using CIID_SubStep = Pyd::CIID_SubStep;
  using DResultSet = Pyd::DResultSet;
  using KResultSet = Pyd::KResultSet;
  using DShotPoints = Pyd::DShotPoints;
  using KShotPoints = Pyd::KShotPoints;
  using POINTS_TYPE = Pyd::POINTS_TYPE;
  static constexpr const char* kFileName = "lfa.db";
};

class LfaTest : public PyxTest::ModelDbTest<Model> {
 protected:
  // Rows added through the table objects; the links named are values, the
  // others NULL. Each returns the new row's key. (AddSample, AddMetaMm and
  // AddMatData come with the shared fixture.)
  CAuxUUID AddMment(const CAuxUUID* sample, const CAuxUUID* metaMm, const char* identity = "M");
  CAuxUUID AddTempStep(const CAuxUUID& mment, int index);
  CAuxUUID AddSubStep(const CAuxUUID& tempStep, int index);
  CAuxUUID AddShot(const CAuxUUID* subStep, int seconds);
  // A material whose five links are given in column order (Cp, Dens, ThExp
  // 0-2); NULL for a NULL link.
  CAuxUUID AddMaterial(const char* name, const CAuxUUID* links[5]);
};

}  // namespace PydTest
