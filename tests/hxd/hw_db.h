// Hot-wire databases for the tests.
//
//   HxdTest::Accessor  a hot-wire accessor with its protected members
//                      opened up (tables, lookups, hooks, arrays)
//   HxdTest::HwTest    a fixture with a new hot-wire database file,
//                      created with InitMsJetFile and opened, and helpers
//                      that add consistent rows through the table objects
//   HxdTest::Note      a host object for the BLOB side tables
//   HxdTest::HrOf      the HRESULT of the DbGen::CException an action throws
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// A host object: one text.
class Note : public DbGen::CI_Object {
  DECLARE_SERIAL(Note)
 public:
  Note() = default;
  explicit Note(const char* text) : m_strText(text) {}
  Note(const Note& other) : DbGen::CI_Object(other), m_strText(other.m_strText) {}
  Aux::CObj* Clone() const override { return new Note(*this); }
  void Serialize(CArchive& ar) override;

  CString m_strText;
};

// The HRESULT of the DbGen::CException that `action` throws; 0 when it
// throws none.
LONG HrOf(const std::function<void()>& action);

// 5 March 2006 14:07:09 plus `seconds`.
COleDateTime Date(int seconds = 0);

class HwTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rows added through the table objects; the links named are values, the
  // others NULL. Each returns the new row's key.
  CAuxUUID AddSample(const char* name);
  CAuxUUID AddMetaMm(const char* name);
  CAuxUUID AddMment(const CAuxUUID* sample, const CAuxUUID* hotWireMaterial, const CAuxUUID* metaMm,
                    const char* identity = "M");
  CAuxUUID AddTempStep(const CAuxUUID& mment, int index);
  CAuxUUID AddSubStep(const CAuxUUID& tempStep, int index);
  CAuxUUID AddShot(const CAuxUUID* subStep, int seconds);
  CAuxUUID AddMatData(Hxd::MATDATA_TYPE type, const char* fileName);
  // A material with its thermal-expansion and specific-resistance links;
  // NULL for a NULL link.
  CAuxUUID AddMaterial(const char* name, const CAuxUUID* thExp, const CAuxUUID* specResist);
  void AddLayer(const CAuxUUID& sample, int index, const CAuxUUID* material);

  PyxTest::TempDir m_dir;
  std::string m_path;
  DbGen::CI_DbOpenParams m_params;  // those db was opened with
  Accessor db;
};

}  // namespace HxdTest
