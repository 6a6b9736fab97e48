// A small data model on the accessor base, written as the real models are:
//
//   TstVersion  the version table (Id, nVersion, dtDateTime, strDateTime)
//   Thing       an owner table (Id, strName)
//   BThing      its BLOB side table, related to Thing with a cascade
//
// ModelAccessor exposes the base's protected members to the tests, records
// the order in which the base calls its hooks, and can be told to make one
// hook fail. ModelNote and ModelMark are host objects of two classes.
// ModelTest gives each test a folder of its own for database files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "dbgen/connection.h"
#include "dbgen/database_accessor.h"
#include "dbgen/object.h"
#include "dbgen/rowset.h"
#include "dbgen/table.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"

namespace PyxTest {

// ---------------------------------------------------------------------------
// Version table

struct KVersion {
  KVersion() : Id("") {}
  explicit KVersion(const CAuxUUID& id) : Id(id) {}
  CAuxUUID Id;
};

struct DVersion : DbGen::_Data {
  int nVersion = 0;
  double dtDateTime = 0;
  Aux::CStringEx strDateTime;
};

struct RowVersion {
  char Id[41];
  short nVersion;
  double dtDateTime;
  char strDateTime[41];

  RowVersion();

  BEGIN_ACCESSOR_MAP(RowVersion, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, nVersion)
      COLUMN_ENTRY_TYPE(3, DBTYPE_R8, dtDateTime)
      COLUMN_ENTRY_TYPE_SIZE(4, DBTYPE_STR, 41, strDateTime)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowVersion)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowVersion>& rs, const KVersion& key, Aux::CStringEx& condition);
  static void ExchangeKey(RowVersion& row, KVersion& key, bool bFromRow);
  static void ExchangeData(RowVersion& row, DVersion& data, bool bFromRow);
  static void ReleaseBlob(DbGen::CRowSet<RowVersion>&, bool) {}
};

using CTable_Version =
    DbGen::CTable<DbGen::CTableInterface<KVersion, DVersion>, RowVersion, KVersion, DVersion>;

// ---------------------------------------------------------------------------
// Owner table

struct KThing {
  KThing() : Id("") {}
  explicit KThing(const CAuxUUID& id) : Id(id) {}
  CAuxUUID Id;
};

struct DThing {
  Aux::CStringEx strName;
};

struct RowThing {
  char Id[41];
  char strName[21];

  RowThing();

  BEGIN_ACCESSOR_MAP(RowThing, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 21, strName)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowThing)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowThing>& rs, const KThing& key, Aux::CStringEx& condition);
  static void ExchangeKey(RowThing& row, KThing& key, bool bFromRow);
  static void ExchangeData(RowThing& row, DThing& data, bool bFromRow);
  static void ReleaseBlob(DbGen::CRowSet<RowThing>&, bool) {}
};

using CTable_Thing = DbGen::CTable<DbGen::CTableInterface<KThing, DThing>, RowThing, KThing, DThing>;

// The name of the record that the structure creation inserts.
inline constexpr const char* kNullThingName = "null thing";

// ---------------------------------------------------------------------------
// Host objects

class ModelNote : public DbGen::CI_Object {
  DECLARE_SERIAL(ModelNote)
 public:
  ModelNote();
  ModelNote(const char* text, LONG value);
  ModelNote(const ModelNote& other);
  ~ModelNote() override;
  Aux::CObj* Clone() const override { return new ModelNote(*this); }
  void Serialize(CArchive& ar) override;

  CString m_strText;
  LONG m_nValue = 0;
  static int s_alive;  // objects not yet destroyed
};

class ModelMark : public DbGen::CI_Object {
  DECLARE_SERIAL(ModelMark)
 public:
  ModelMark() = default;
  explicit ModelMark(double value) : m_fValue(value) {}
  ModelMark(const ModelMark& other) : DbGen::CI_Object(other), m_fValue(other.m_fValue) {}
  Aux::CObj* Clone() const override { return new ModelMark(*this); }
  void Serialize(CArchive& ar) override;

  double m_fValue = 0;
};

// A keeper that counts the calls of ResetObject and empties itself there.
class CountingKeeper : public DbGen::CI_ObjectKeeper {
 public:
  void ResetObject() override {
    ++resets;
    SetObject(nullptr, false);
  }
  int resets = 0;
};

// ---------------------------------------------------------------------------
// The accessor

class ModelAccessor : public DbGen::CDatabaseAccessor {
 public:
  // Index of the owner table in the table array and of its side table in
  // the BLOB array.
  static constexpr int kThingTable = 1;
  static constexpr unsigned kThingBlob = 0;

  explicit ModelAccessor(bool bCreateTables = true);
  ~ModelAccessor() override;

  using DbGen::CDatabaseAccessor::ChangeExtPropsInitParam;
  using DbGen::CDatabaseAccessor::Close;
  using DbGen::CDatabaseAccessor::ExecuteSQL;
  using DbGen::CDatabaseAccessor::GetBlobObject;
  using DbGen::CDatabaseAccessor::GetDatabaseId;
  using DbGen::CDatabaseAccessor::GetDbOpenParams;
  using DbGen::CDatabaseAccessor::GetDescription;
  using DbGen::CDatabaseAccessor::InitDatabase;
  using DbGen::CDatabaseAccessor::InsertBlobObject;
  using DbGen::CDatabaseAccessor::IsBlobObject;
  using DbGen::CDatabaseAccessor::IsOpen;
  using DbGen::CDatabaseAccessor::ModifyBlobObject;
  using DbGen::CDatabaseAccessor::Open;
  using DbGen::CDatabaseAccessor::OpenFromAnother;
  using DbGen::CDatabaseAccessor::OpenMsJetDataSource;
  using DbGen::CDatabaseAccessor::OptimizeConnection;

  ATL::CDataSource* DataSource() const { return m_pDataSource; }
  ATL::CSession* Session() const { return m_pSession; }
  CTable_Thing* Tab_Thing() const { return static_cast<CTable_Thing*>(m_arrTables[kThingTable]); }

  // The hooks called, by name, in order.
  std::vector<std::string> calls;
  // The hook of that name fails after it ran, raising what failWith says:
  // DbGen::CException(E_FAIL), another exception of the framework, or one
  // that is neither.
  enum class FailWith { kDatabase, kFramework, kOther };
  std::string failIn;
  FailWith failWith = FailWith::kDatabase;

 protected:
  void GetDefaultMsgCaption(Aux::CStringEx& caption) override;
  CAuxObject* CreateVersionTableObject(ATL::CSession*& session) override;
  bool CheckVersionTableExistence(CAuxObject* versionTable) override;
  void GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date, CAuxUUID& key,
                               CPHD<DbGen::_Data>& data) override;
  void ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey, const CAuxUUID& newKey,
                            CPHD<DbGen::_Data>& data, DbGen::CTransaction* transaction) override;
  void InsertVersionRecord(ATL::CSession* session, const DbGen::CTransaction* transaction) override;
  void CreateTables(ATL::CSession* session) override;
  void CreatePrimaryKeys(ATL::CSession* session) override;
  void CreateIndexes(ATL::CSession* session) override;
  void CreateRelations(ATL::CSession* session) override;
  void CreateSpecialNullRecords(ATL::CSession* session, const DbGen::CTransaction& transaction) override;

 private:
  void Called(const char* hook);
  void RunAll(ATL::CSession* session, const char* const* statements, int count);
};

// ---------------------------------------------------------------------------
// Files and strings

// The Jet and the ODBC initialization strings of a file.
std::string JetString(const std::string& path);
std::string OdbcString(const std::string& path);
DbGen::CI_DbOpenParams Params(const std::string& initString);

// One version row as stored.
struct StoredVersion {
  std::string id;
  int nVersion;
  double dtDateTime;
  std::string strDateTime;
};

// The rows of the version table, read on a connection of its own (never
// through Open, which would re-key them).
std::vector<StoredVersion> ReadVersionRows(const std::string& path);
// Runs statements on a connection of its own; fails the test on an error.
void RunSql(const std::string& path, const std::vector<std::string>& statements);
// A file with the model's whole structure (and its one version row), made
// with InitMsJetFile.
void CreateModelFile(const std::string& path);

// Each test gets a folder of its own, removed afterwards; COM is started
// around the test, and the connection list must be empty at its end.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A path in the test's folder.
  std::string Path(const char* name) const;
  // A new empty file (a valid empty database) in the test's folder.
  std::string EmptyFile(const char* name) const;

  static int ListSize() { return DbGen::GetConnectionList().GetSize(); }
  static int CountOf(const ModelAccessor& accessor);

 private:
  TempDir m_dir;
};

}  // namespace PyxTest
