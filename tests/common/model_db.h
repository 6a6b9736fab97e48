// What the database fixtures of both models share.
//
//   PyxTest::HrOf        the HRESULT of the DbGen::CException an action throws
//   PyxTest::Date        the fixtures' date, plus seconds
//   PyxTest::SetLink     a link's status word and identifier
//   PyxTest::ModelDbTest a fixture with a new database file of a model,
//                        created with InitMsJetFile and opened, and the row
//                        helpers whose rows both models build alike
//
// `Model` names the model's test accessor (Accessor), its row types (DSample,
// KSample, DMetaMm, KMetaMm, DMatData, KMatData, MATDATA_TYPE) and the name
// of the fixture's file (kFileName).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/temp_dir.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/open_params.h"
#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "platform/support/aux_uuid.h"

namespace PyxTest {

// The HRESULT of the DbGen::CException that `action` throws; 0 when it
// throws none.
inline LONG HrOf(const std::function<void()>& action) {
  try {
    action();
  } catch (DbGen::CException* e) {
    const LONG hr = e->m_hr;
    e->Delete();
    return hr;
  }
  return 0;
}

// 5 March 2006 14:07:09 plus `seconds`.
inline COleDateTime Date(int seconds = 0) { return COleDateTime(2006, 3, 5, 14, 7, 9 + seconds); }

// A link's status word and identifier: a value, or NULL.
inline void SetLink(DWORD& status, CAuxUUID& id, const CAuxUUID* value) {
  status = value != nullptr ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
  if (value != nullptr) id = *value;
}

template <class Model>
class ModelDbTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_path = m_dir.File(Model::kFileName);
    CreateEmptyFile(m_path);
    ASSERT_EQ(HrOf([&] { db.InitMsJetFile(m_path.c_str(), m_params); }), 0);
    LONG hr = 0;
    ASSERT_TRUE(db.Open(m_params, &hr)) << std::hex << hr;
  }

  void TearDown() override {
    if (db.IsOpen()) db.Close();
    DbGen::Exit();
  }

  // Rows added through the table objects. Each returns the new row's key.
  CAuxUUID AddSample(const char* name) {
    const CAuxUUID id;
    typename Model::DSample record;
    record.strName = name;
    db.Tab_Sample()->Insert(typename Model::KSample(id), record, nullptr);
    return id;
  }

  CAuxUUID AddMetaMm(const char* name) {
    const CAuxUUID id;
    typename Model::DMetaMm record;
    record.strName = name;
    record.dtDateTime = Date();
    db.Tab_MetaMm()->Insert(typename Model::KMetaMm(id), record, nullptr);
    return id;
  }

  CAuxUUID AddMatData(typename Model::MATDATA_TYPE type, const char* fileName) {
    const CAuxUUID id;
    typename Model::DMatData record;
    record.nType = type;
    record.strFileName = fileName;
    record.dtDateTime = Date();
    db.Tab_MatData()->Insert(typename Model::KMatData(id), record, nullptr);
    return id;
  }

  TempDir m_dir;
  std::string m_path;
  DbGen::CI_DbOpenParams m_params;  // those db was opened with
  typename Model::Accessor db;
};

}  // namespace PyxTest
