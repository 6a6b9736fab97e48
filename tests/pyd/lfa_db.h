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

class Accessor : public Pyd::CDatabaseAccessor {
 public:
  explicit Accessor(bool bCreateTables = true) : Pyd::CDatabaseAccessor(bCreateTables) {}

  using Pyd::CDatabaseAccessor::Close;
  using Pyd::CDatabaseAccessor::GetDatabaseId;
  using Pyd::CDatabaseAccessor::GetDbOpenParams;
  using Pyd::CDatabaseAccessor::IsOpen;
  using Pyd::CDatabaseAccessor::Open;

  using Pyd::CDatabaseAccessor::Tab_KroPyxDbVersion;
  using Pyd::CDatabaseAccessor::Tab_Layer;
  using Pyd::CDatabaseAccessor::Tab_MatData;
  using Pyd::CDatabaseAccessor::Tab_MatDataPoints;
  using Pyd::CDatabaseAccessor::Tab_Material;
  using Pyd::CDatabaseAccessor::Tab_MetaMm;
  using Pyd::CDatabaseAccessor::Tab_Mment;
  using Pyd::CDatabaseAccessor::Tab_ResultSet;
  using Pyd::CDatabaseAccessor::Tab_Sample;
  using Pyd::CDatabaseAccessor::Tab_Shot;
  using Pyd::CDatabaseAccessor::Tab_ShotPoints;
  using Pyd::CDatabaseAccessor::Tab_SubStep;
  using Pyd::CDatabaseAccessor::Tab_TempStep;

  using Pyd::CDatabaseAccessor::GetIdSubStep;
  using Pyd::CDatabaseAccessor::GetIdTempStep;
  using Pyd::CDatabaseAccessor::GetMatDataIDStatPtr;
  using Pyd::CDatabaseAccessor::GetMaterialIdsForMatData;
  using Pyd::CDatabaseAccessor::GetShotPoints;
  using Pyd::CDatabaseAccessor::GetShotResultSet;

  using Pyd::CDatabaseAccessor::CheckVersionTableExistence;
  using Pyd::CDatabaseAccessor::CreateVersionTableObject;
  using Pyd::CDatabaseAccessor::GetDataFromVersionTable;
  using Pyd::CDatabaseAccessor::GetDefaultMsgCaption;

  using Pyd::CDatabaseAccessor::GetBlobObject;
  using Pyd::CDatabaseAccessor::InsertBlobObject;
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

  const CArrTables& Tables() const { return m_arrTables; }
  const CArrBlobTables& BlobTables() const { return m_arrBlobTables; }
  ATL::CSession* Session() const { return m_pSession; }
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
