#include "test_model.h"

#include <cstring>
#include <stdexcept>

#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/coledatetime.h"
#include "platform/win/text.h"

namespace PyxTest {

namespace {

template <std::size_t N>
void CopyText(char (&column)[N], const char* text) {
  std::strncpy(column, text != nullptr ? text : "", N);
  column[N - 1] = '\0';
}

const char* const kCreateTables[] = {
    "CREATE TABLE TstVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL "
    ",strDateTime varchar (40) NULL )",
    "CREATE TABLE Thing (Id varchar (40) NOT NULL ,strName varchar (20) NULL )",
    "CREATE TABLE BThing (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
};
const char* const kCreatePrimaryKeys[] = {
    "ALTER TABLE TstVersion ADD CONSTRAINT PK_TstVersion PRIMARY KEY (Id) ",
    "ALTER TABLE Thing ADD CONSTRAINT PK_Thing PRIMARY KEY (Id) ",
    "ALTER TABLE BThing  ADD CONSTRAINT PK_BThing PRIMARY KEY (Id) ",
};
const char* const kCreateIndexes[] = {
    "CREATE INDEX IX_Thing_strName ON Thing(strName) ",
};
const char* const kCreateRelations[] = {
    "ALTER TABLE BThing ADD CONSTRAINT FK_BThing_Thing FOREIGN KEY (Id) REFERENCES Thing (Id) ON DELETE CASCADE  "
    "ON UPDATE CASCADE ",
};

template <std::size_t N>
constexpr int Count(const char* const (&)[N]) {
  return int(N);
}

}  // namespace

// ---------------------------------------------------------------------------

RowVersion::RowVersion() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

bool RowVersion::GetKeyCondition(DbGen::CRowSet<RowVersion>& rs, const KVersion& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  CopyText(rs.Id, key.Id.GetString());
  return true;
}

void RowVersion::ExchangeKey(RowVersion& row, KVersion& key, bool bFromRow) {
  if (bFromRow)
    key.Id = CAuxUUID(row.Id);
  else
    key.Id.Get(row.Id);
}

void RowVersion::ExchangeData(RowVersion& row, DVersion& data, bool bFromRow) {
  if (bFromRow) {
    data.nVersion = row.nVersion;
    data.dtDateTime = row.dtDateTime;
    data.strDateTime = row.strDateTime;
  } else {
    row.nVersion = short(data.nVersion);
    row.dtDateTime = data.dtDateTime;
    CopyText(row.strDateTime, data.strDateTime);
  }
}

RowThing::RowThing() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

bool RowThing::GetKeyCondition(DbGen::CRowSet<RowThing>& rs, const KThing& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  CopyText(rs.Id, key.Id.GetString());
  return true;
}

void RowThing::ExchangeKey(RowThing& row, KThing& key, bool bFromRow) {
  if (bFromRow)
    key.Id = CAuxUUID(row.Id);
  else
    key.Id.Get(row.Id);
}

void RowThing::ExchangeData(RowThing& row, DThing& data, bool bFromRow) {
  if (bFromRow)
    data.strName = row.strName;
  else
    CopyText(row.strName, data.strName);
}

// ---------------------------------------------------------------------------

IMPLEMENT_SERIAL(ModelNote, DbGen::CI_Object, 1)

int ModelNote::s_alive = 0;

ModelNote::ModelNote() { ++s_alive; }
ModelNote::ModelNote(const char* text, LONG value) : m_strText(text), m_nValue(value) { ++s_alive; }
ModelNote::ModelNote(const ModelNote& other)
    : DbGen::CI_Object(other), m_strText(other.m_strText), m_nValue(other.m_nValue) {
  ++s_alive;
}
ModelNote::~ModelNote() { --s_alive; }

void ModelNote::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strText << m_nValue;
  else
    ar >> m_strText >> m_nValue;
}

IMPLEMENT_SERIAL(ModelMark, DbGen::CI_Object, 1)

void ModelMark::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  if (ar.IsStoring())
    ar << m_fValue;
  else
    ar >> m_fValue;
}

// ---------------------------------------------------------------------------

ModelAccessor::ModelAccessor(bool bCreateTables) {
  if (!bCreateTables) return;
  m_arrTables.SetSize(2);
  m_arrTables[0] = new CTable_Version(&m_pSession, "TstVersion", nullptr);
  m_arrTables[kThingTable] = new CTable_Thing(&m_pSession, "Thing", nullptr);
  m_arrBlobTables.SetSize(1);
  m_arrBlobTables[kThingBlob] = new DbGen::CTable_Blob(&m_pSession, "BThing");
}

ModelAccessor::~ModelAccessor() = default;

void ModelAccessor::Called(const char* hook) {
  calls.push_back(hook);
  if (failIn != hook) return;
  switch (failWith) {
    case FailWith::kDatabase:
      ThrowException(E_FAIL);
    case FailWith::kFramework:
      AfxThrowNotSupportedException();
    case FailWith::kOther:
      throw std::runtime_error(hook);
  }
}

void ModelAccessor::RunAll(ATL::CSession* session, const char* const* statements, int count) {
  for (int i = 0; i < count; ++i) ExecuteSQL(session, statements[i], false);
}

void ModelAccessor::GetDefaultMsgCaption(Aux::CStringEx& caption) {
  calls.push_back("GetDefaultMsgCaption");
  caption = "Model caption";
}

CAuxObject* ModelAccessor::CreateVersionTableObject(ATL::CSession*& session) {
  calls.push_back("CreateVersionTableObject");
  return new CTable_Version(&session, "TstVersion", nullptr);
}

bool ModelAccessor::CheckVersionTableExistence(CAuxObject* versionTable) {
  const bool exists = static_cast<CTable_Version*>(versionTable)->Exists();
  Called("CheckVersionTableExistence");
  return exists;
}

void ModelAccessor::GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date,
                                            CAuxUUID& key, CPHD<DbGen::_Data>& data) {
  auto* table = static_cast<CTable_Version*>(versionTable);
  CTable_Version::KeyArray keys;
  table->GetKeys(&keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    DVersion record;
    if (!table->Get(keys[i], &record)) continue;
    if (version < record.nVersion) {
      version = record.nVersion;
      date = record.dtDateTime;
      key = keys[i].Id;
      delete data.Exchange(new DVersion(record));
    }
  }
  Called("GetDataFromVersionTable");
}

void ModelAccessor::ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey, const CAuxUUID& newKey,
                                         CPHD<DbGen::_Data>& data, DbGen::CTransaction* transaction) {
  auto* table = static_cast<CTable_Version*>(versionTable);
  table->Delete(KVersion(oldKey), transaction);
  table->Insert(KVersion(newKey), *static_cast<DVersion*>(data.Get()), transaction);
  Called("ModifyLastVersionKey");
}

void ModelAccessor::InsertVersionRecord(ATL::CSession* session, const DbGen::CTransaction* transaction) {
  ATL::CSession* local = session;
  CTable_Version table(&local, "TstVersion", nullptr);
  DVersion record;
  record.nVersion = 7;
  record.dtDateTime = 45000.25;
  record.strDateTime = "15.03.2023 06:00:00";
  table.Insert(KVersion(CAuxUUID()), record, transaction);
  Called("InsertVersionRecord");
}

void ModelAccessor::CreateTables(ATL::CSession* session) {
  RunAll(session, kCreateTables, Count(kCreateTables));
  Called("CreateTables");
}

void ModelAccessor::CreatePrimaryKeys(ATL::CSession* session) {
  RunAll(session, kCreatePrimaryKeys, Count(kCreatePrimaryKeys));
  Called("CreatePrimaryKeys");
}

void ModelAccessor::CreateIndexes(ATL::CSession* session) {
  RunAll(session, kCreateIndexes, Count(kCreateIndexes));
  Called("CreateIndexes");
}

void ModelAccessor::CreateRelations(ATL::CSession* session) {
  RunAll(session, kCreateRelations, Count(kCreateRelations));
  Called("CreateRelations");
}

void ModelAccessor::CreateSpecialNullRecords(ATL::CSession* session, const DbGen::CTransaction& transaction) {
  ATL::CSession* local = session;
  CTable_Thing table(&local, "Thing", nullptr);
  DThing record;
  record.strName = kNullThingName;
  table.Insert(KThing(CAuxUUID()), record, &transaction);
  Called("CreateSpecialNullRecords");
}

// ---------------------------------------------------------------------------

std::string JetString(const std::string& path) { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path; }

std::string OdbcString(const std::string& path) {
  return "Provider=MSDASQL.1;Extended Properties=\"DBQ=" + path + ";DriverId=25;FIL=MS Access;\"";
}

DbGen::CI_DbOpenParams Params(const std::string& initString) {
  DbGen::CI_DbOpenParams params;
  params.SetInitString(initString.c_str());
  return params;
}

namespace {

// A data source and session of their own on a file.
struct RawConnection {
  explicit RawConnection(const std::string& path) {
    const std::u16string init = Win::FileNameToWide(JetString(path));
    EXPECT_EQ(dataSource.OpenFromInitializationString(init.c_str()), S_OK);
    EXPECT_EQ(session.Open(dataSource), S_OK);
  }
  ~RawConnection() {
    session.Close();
    dataSource.Close();
  }
  ATL::CDataSource dataSource;
  ATL::CSession session;
  ATL::CSession* pSession = &session;
};

}  // namespace

std::vector<StoredVersion> ReadVersionRows(const std::string& path) {
  std::vector<StoredVersion> rows;
  RawConnection connection(path);
  CTable_Version table(&connection.pSession, "TstVersion", nullptr);
  CTable_Version::KeyArray keys;
  try {
    table.GetKeys(&keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      DVersion record;
      if (!table.Get(keys[i], &record)) continue;
      rows.push_back({keys[i].Id.GetString(), record.nVersion, record.dtDateTime, record.strDateTime.str()});
    }
  } catch (DbGen::CException* e) {
    ADD_FAILURE() << "reading the version table failed: 0x" << std::hex << e->m_hr;
    e->Delete();
  }
  return rows;
}

void RunSql(const std::string& path, const std::vector<std::string>& statements) {
  RawConnection connection(path);
  for (const std::string& sql : statements) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    EXPECT_GE(command.Open(connection.session, sql.c_str()), 0) << sql;
  }
}

void CreateModelFile(const std::string& path) {
  CreateEmptyFile(path);
  ModelAccessor accessor;
  DbGen::CI_DbOpenParams params;
  try {
    accessor.InitMsJetFile(path.c_str(), params);
  } catch (DbGen::CException* e) {
    ADD_FAILURE() << "creating " << path << " failed: 0x" << std::hex << e->m_hr;
    e->Delete();
  }
}

void ModelTest::SetUp() { ASSERT_TRUE(DbGen::Init()); }

void ModelTest::TearDown() {
  EXPECT_EQ(ListSize(), 0) << "a connection outlived its accessors";
  DbGen::Exit();
}

std::string ModelTest::Path(const char* name) const { return m_dir.File(name); }

std::string ModelTest::EmptyFile(const char* name) const {
  const std::string path = Path(name);
  CreateEmptyFile(path);
  return path;
}

int ModelTest::CountOf(const ModelAccessor& accessor) {
  const DbGen::CConnectionList& list = DbGen::GetConnectionList();
  const int index = list.FindByPair(accessor.DataSource(), accessor.Session());
  return index < 0 ? 0 : list.GetConnection(index)->m_nCount;
}

}  // namespace PyxTest
