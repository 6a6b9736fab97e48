#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/oledb/init_string.h"
#include "platform/win/ui.h"
#include "test_db.h"

namespace {

using namespace oledb_test;

// A file that holds a table with enough rows for several pages.
void MakeDatabase(const std::string& file, int rows = 400) {
  CreateFile(file);
  Db db;
  ASSERT_EQ(db.Open(file), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE T (Id varchar (40) NOT NULL, strText varchar (200) NULL)"), S_OK);
  ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  for (int i = 0; i < rows; ++i)
    ASSERT_EQ(db.Exec("INSERT INTO T VALUES ('id" + std::to_string(i) + "', '" + std::string(150, 'x') + "')"),
              S_OK);
  ASSERT_EQ(db.session->Commit(false, XACTTC_SYNC, 0), S_OK);
}

TEST(DataSource, OpeningRules) {
  TempDir dir;
  const std::string missing = dir.File("missing.db");
  const std::string empty = dir.File("empty.db");
  const std::string text = dir.File("text.db");
  const std::string truncated = dir.File("truncated.db");
  const std::string damaged = dir.File("damaged.db");
  const std::string oneByte = dir.File("one-byte.db");
  const std::string headerOnly = dir.File("header-only.db");
  CreateFile(empty);
  WriteAll(text, "This is a text file and no database at all.\n");
  WriteAll(oneByte, "\n");
  WriteAll(headerOnly, std::string("SQLite format 3\0", 16));
  MakeDatabase(truncated);
  MakeDatabase(damaged);
  {
    std::string bytes = ReadAll(truncated);
    WriteAll(truncated, bytes.substr(0, bytes.size() / 2));
    bytes = ReadAll(damaged);
    for (std::size_t i = 4096 + 100; i < 4096 * 3; ++i) bytes[i] = char(i * 7);
    WriteAll(damaged, bytes);
  }
  struct Case {
    const char* name;
    std::string file;
    HRESULT expected;
  };
  const Case cases[] = {
      {"missing", missing, E_FAIL},
      {"empty file", empty, S_OK},
      {"not a database", text, E_FAIL},
      {"one byte", oneByte, E_FAIL},
      {"a header and nothing else", headerOnly, E_FAIL},
      {"truncated", truncated, E_FAIL},
      // Opening reads the schema only; the damage shows when it is read.
      {"damaged pages", damaged, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool existed = Exists(c.file);
    const std::string before = existed ? ReadAll(c.file) : std::string();
    Oledb::DataSource ds;
    HRESULT hr = OpenJet(ds, c.file);
    EXPECT_EQ(hr, c.expected) << ds.LastError();
    EXPECT_EQ(ds.IsOpen(), SUCCEEDED(hr));
    if (FAILED(hr)) {
      EXPECT_FALSE(ds.LastError().empty());
    }
    ds.Close();
    // Never created, never touched.
    EXPECT_EQ(Exists(c.file), existed);
    if (existed) {
      EXPECT_EQ(ReadAll(c.file), before);
    }
  }

  // A damaged page is reported by the read that meets it; the file stays
  // as it was.
  {
    const std::string before = ReadAll(damaged);
    Db db;
    ASSERT_EQ(db.Open(damaged), S_OK);
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM T", &rows);
    while (hr == S_OK) hr = rows->MoveNext();
    EXPECT_EQ(hr, E_FAIL);
    rows.reset();
    db.session.reset();
    db.ds.Close();
    EXPECT_EQ(ReadAll(damaged), before);
  }

  // An empty file is an empty database on which a schema can be made.
  Db db;
  ASSERT_EQ(db.Open(empty), S_OK);
  EXPECT_EQ(db.Exec("CREATE TABLE X (a int)"), S_OK);
}

// A file the library wrote is in WAL mode; copied alone onto a medium that
// nobody can write (here a read-only folder), it still opens and reads, read
// only, and nothing is made beside it.
TEST(DataSource, AFileInWalModeOnAReadOnlyMediumOpensReadOnly) {
  TempDir dir;
  const std::string medium = dir.File("medium");
  ASSERT_EQ(mkdir(medium.c_str(), 0755), 0);
  const std::string file = medium + "/copy.db";
  MakeDatabase(file, 20);
  ASSERT_FALSE(Exists(file + "-wal"));  // the last connection removed the log
  ASSERT_EQ(ReadAll(file)[18], 2);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(chmod(medium.c_str(), 0555), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The super-user could write the folder anyway: read as nobody.
    if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) _exit(2);
    Db db;
    if (db.Open(file) != S_OK || !db.ds.IsReadOnly()) _exit(3);
    std::unique_ptr<Oledb::Rowset> rows;
    if (db.Query("SELECT * FROM T", &rows) != S_OK) _exit(4);
    int n = 0;
    while (rows->MoveNext() == S_OK) ++n;
    _exit(n == 20 ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Exists(file + "-wal"));
  EXPECT_FALSE(Exists(file + "-shm"));
}

TEST(DataSource, ProvidersAndInitializationStrings) {
  TempDir dir;
  const std::string file = dir.File("a b;c.db");
  MakeDatabase(file, 1);

  Oledb::DataSource unknown;
  JetProperties props(file);
  EXPECT_EQ(unknown.Open(u"SQLOLEDB.1", props.Set(), 1), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(unknown.OpenFromInitializationString(u"Provider=Other.Provider;Data Source=x"), REGDB_E_CLASSNOTREG);

  // The Jet provider: password in the string only on request.
  Oledb::DataSource jet;
  JetProperties secret(file, u"s3cret");
  ASSERT_EQ(jet.Open(Oledb::kJetProvider, secret.Set(), 1), S_OK);
  for (const DBPROP& p : std::vector<DBPROP>(secret.Set()->rgProperties, secret.Set()->rgProperties + 10))
    EXPECT_EQ(p.dwStatus, DBPROPSTATUS_OK);
  EXPECT_EQ(jet.Open(Oledb::kJetProvider, secret.Set(), 1), DB_E_ALREADYINITIALIZED);
  std::u16string withPassword, without;
  ASSERT_EQ(jet.GetInitializationString(true, &withPassword), S_OK);
  ASSERT_EQ(jet.GetInitializationString(false, &without), S_OK);
  EXPECT_NE(withPassword.find(u"s3cret"), std::u16string::npos);
  EXPECT_EQ(without.find(u"s3cret"), std::u16string::npos);
  EXPECT_EQ(without.find(u"Password"), std::u16string::npos);
  Oledb::KeyValueList parsed;
  ASSERT_TRUE(parsed.Parse(without));
  EXPECT_EQ(*parsed.Find(u"Provider"), u"Microsoft.Jet.OLEDB.4.0");
  EXPECT_EQ(*parsed.Find(u"Data Source"), Win::Utf8ToWide(jet.FilePath()));
  EXPECT_EQ(*parsed.Find(u"User ID"), u"Admin");
  EXPECT_EQ(*parsed.Find(u"Mode"), u"Share Deny None");

  // The string opens the same file again.
  Oledb::DataSource again;
  ASSERT_EQ(again.OpenFromInitializationString(without), S_OK) << again.LastError();
  EXPECT_EQ(again.FilePath(), jet.FilePath());

  // The ODBC provider: the file of DBQ in the Extended Properties; the other
  // keys are kept as they were.
  const std::u16string odbc = u"Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=Desk;DBQ={" +
                              Win::Utf8ToWide(file) + u"};DriverId=25;PageTimeout=5;PWD=pw;\"";
  Oledb::DataSource viaOdbc;
  ASSERT_EQ(viaOdbc.OpenFromInitializationString(odbc), S_OK) << viaOdbc.LastError();
  std::u16string back;
  ASSERT_EQ(viaOdbc.GetInitializationString(false, &back), S_OK);
  EXPECT_NE(back.find(u"Extended Properties=\"DSN=Desk;DBQ="), std::u16string::npos);
  EXPECT_NE(back.find(u"PageTimeout=5;"), std::u16string::npos);
  EXPECT_EQ(back.find(u"PWD"), std::u16string::npos);
  Oledb::DataSource reopened;
  EXPECT_EQ(reopened.OpenFromInitializationString(back), S_OK);

  Oledb::DataSource noDbq;
  EXPECT_EQ(noDbq.OpenFromInitializationString(u"Provider=MSDASQL.1;Extended Properties=\"DSN=Desk;\""), E_FAIL);
  Oledb::DataSource malformed;
  EXPECT_TRUE(FAILED(malformed.OpenFromInitializationString(u"Provider=\"MSDASQL.1")));

  // A required property the provider does not know fails the open.
  JetProperties odd(file);
  DBPROP extra{};
  extra.dwPropertyID = 0x7777;
  extra.dwOptions = DBPROPOPTIONS_REQUIRED;
  VariantInit(&extra.vValue);
  DBPROPSET sets[2] = {*odd.Set(), {&extra, 1, DBPROPSET_DBINIT}};
  Oledb::DataSource refused;
  EXPECT_EQ(refused.Open(Oledb::kJetProvider, sets, 2), DB_E_ERRORSOCCURRED);
  EXPECT_EQ(extra.dwStatus, DBPROPSTATUS_NOTSUPPORTED);
  EXPECT_FALSE(refused.IsOpen());
}

TEST(DataSource, WriteProtectedFileOpensAndRefusesTheFirstWrite) {
  TempDir dir;
  const std::string file = dir.File("protected.db");
  MakeDatabase(file, 3);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  const std::string before = ReadAll(file);
  {
    Db db;
    ASSERT_EQ(db.Open(file), S_OK) << db.ds.LastError();
    EXPECT_TRUE(db.ds.IsReadOnly());
    std::unique_ptr<Oledb::Rowset> rows;
    ASSERT_EQ(db.Query("SELECT * FROM T", &rows), S_OK);
    EXPECT_EQ(rows->MoveNext(), S_OK);
    rows.reset();
    // The guard of the library starts a transaction and writes in it.
    EXPECT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
    std::string error;
    EXPECT_EQ(db.Exec("INSERT INTO T VALUES ('new', 'row')", {}, nullptr, &error), DB_SEC_E_PERMISSIONDENIED);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(db.session->Abort(nullptr, false, false), S_OK);
    EXPECT_EQ(db.Exec("CREATE TABLE U (a int)"), DB_SEC_E_PERMISSIONDENIED);
  }
  EXPECT_EQ(ReadAll(file), before);
}

TEST(DataSource, SessionsOutliveTheirDataSourceAndHaveTransactionsOfTheirOwn) {
  TempDir dir;
  const std::string file = dir.File("s.db");
  MakeDatabase(file, 0);
  auto ds = std::make_unique<Oledb::DataSource>();
  ASSERT_EQ(OpenJet(*ds, file), S_OK);
  std::unique_ptr<Oledb::Session> first, second;
  ASSERT_EQ(ds->CreateSession(&first), S_OK);
  ASSERT_EQ(ds->CreateSession(&second), S_OK);
  ds->Close();
  EXPECT_EQ(ds->CreateSession(&first), E_UNEXPECTED);
  ASSERT_EQ(second->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  std::unique_ptr<Oledb::Command> cmd;
  ASSERT_EQ(second->CreateCommand(&cmd), S_OK);
  ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, u"INSERT INTO T VALUES ('a', 'b')"), S_OK);
  ASSERT_EQ(cmd->Execute(nullptr, 0, nullptr, nullptr), S_OK);
  ds.reset();
  EXPECT_FALSE(first);  // the failed call above left no session
  EXPECT_EQ(second->Commit(false, XACTTC_SYNC, 0), S_OK);
  cmd.reset();
  second.reset();
  EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM T"), "1");
}

class ScriptedPrompt : public Win::IUserInterface {
 public:
  explicit ScriptedPrompt(std::string answer, bool ok) : m_answer(std::move(answer)), m_ok(ok) {}
  int MessageBox(HWND, const char*, const char*, UINT) override { return IDOK; }
  bool PromptDataLink(HWND, std::string& initString) override {
    ++calls;
    initString = m_answer;
    return m_ok;
  }
  HWND GetActiveWindow() override { return nullptr; }
  int calls = 0;

 private:
  std::string m_answer;
  bool m_ok;
};

TEST(DataSource, DataLinkPrompt) {
  TempDir dir;
  const std::string file = dir.File("prompt.db");
  MakeDatabase(file, 0);
  Win::IUserInterface* previous = Win::SetUserInterface(nullptr);
  {
    Oledb::DataSource ds;
    EXPECT_EQ(Oledb::PromptDataLink(nullptr, DBPROMPTOPTIONS_WIZARDSHEET, &ds), DB_E_CANCELED);
  }
  ScriptedPrompt cancel("", false);
  Win::SetUserInterface(&cancel);
  {
    Oledb::DataSource ds;
    EXPECT_EQ(Oledb::PromptDataLink(nullptr, DBPROMPTOPTIONS_WIZARDSHEET, &ds), DB_E_CANCELED);
    EXPECT_EQ(cancel.calls, 1);
  }
  ScriptedPrompt choose("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file, true);
  Win::SetUserInterface(&choose);
  {
    Oledb::DataSource ds;
    EXPECT_EQ(Oledb::PromptDataLink(nullptr, DBPROMPTOPTIONS_WIZARDSHEET, &ds), S_OK);
    EXPECT_TRUE(ds.IsOpen());
  }
  ScriptedPrompt wrong("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("none.db"), true);
  Win::SetUserInterface(&wrong);
  {
    Oledb::DataSource ds;
    EXPECT_EQ(Oledb::PromptDataLink(nullptr, DBPROMPTOPTIONS_WIZARDSHEET, &ds), E_FAIL);
  }
  Win::SetUserInterface(previous);
}

}  // namespace
