// The thread's error object that the provider posts: every failing call,
// whether the engine or the provider refused it, leaves its LastError text
// there; a call that starts new work takes down what an earlier failure left.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/error_object.h"
#include "platform/win/error_info.h"
#include "platform/win/text.h"
#include "test_db.h"

namespace oledb_test {
namespace {

// The thread's error object's description, taking it; "<none>" without one.
std::string TakeErrorText() { return PyxTest::TakeErrorText(Win::WideToUtf8); }

void PostStale() { PyxTest::PostStaleError(); }

TEST(ErrorObject, EveryFailureLeavesItsText) {
  TempDir dir;
  const std::string path = dir.File("e.db");
  WriteAll(path, "");
  Db db;
  ASSERT_EQ(db.Open(path), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE T (Id varchar(40) NOT NULL PRIMARY KEY, n int)"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO T VALUES ('a', 1)"), S_OK);

  std::unique_ptr<Oledb::Command> command;
  ASSERT_EQ(db.session->CreateCommand(&command), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM T", &rows), S_OK);
  std::unique_ptr<Oledb::Rowset> join;
  ASSERT_EQ(db.Query("SELECT a.Id FROM T a, T b", &join), S_OK);
  LONG n = 0;
  const Oledb::Binding bindN = Bind(2, DBTYPE_I4, &n, sizeof n);

  const struct {
    const char* name;
    std::function<HRESULT()> call;
    const std::string* lastError;  // the object's text that must be posted
    const char* text;
  } cases[] = {
      // What the engine refuses.
      {"statement the engine rejects", [&] { return db.Exec("SELEKT 1"); }, nullptr, "near \"SELEKT\": syntax error"},
      {"missing table", [&] { return db.Exec("SELECT * FROM Missing"); }, nullptr, "no such table: Missing"},
      {"duplicate key", [&] { return db.Exec("INSERT INTO T VALUES ('A', 2)"); }, nullptr,
       "UNIQUE constraint failed: T.Id"},
      // What the provider refuses itself.
      {"commit without a transaction", [&] { return db.session->Commit(false, 0, 0); }, &db.session->LastError(),
       "no transaction is running on this session"},
      {"abort without a transaction", [&] { return db.session->Abort(nullptr, false, false); },
       &db.session->LastError(), "no transaction is running on this session"},
      {"execute without a text", [&] { return command->Execute(nullptr, 0, nullptr, nullptr); },
       &command->LastError(), "no command text was set"},
      {"data without a current row", [&] { return rows->GetData(&bindN, 1); }, &rows->LastError(),
       "there is no current row"},
      {"delete in a join", [&] { return join->Delete(); }, &join->LastError(), "the row set cannot delete rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostStale();
    const HRESULT hr = c.call();
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    const std::string text = TakeErrorText();
    EXPECT_EQ(text, c.text);
    if (c.lastError != nullptr) {
      EXPECT_EQ(text, *c.lastError);
    }
    EXPECT_EQ(TakeErrorText(), "<none>");
  }

  // A call that starts new work takes a stale object down; one that
  // succeeds posts nothing.
  PostStale();
  EXPECT_EQ(db.Exec("SELECT 1"), S_OK);
  EXPECT_EQ(TakeErrorText(), "<none>");
  // Cleaning up after a failure keeps its text for the caller.
  ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  EXPECT_EQ(db.Exec("INSERT INTO T VALUES ('a', 3)"), DB_E_INTEGRITYVIOLATION);
  EXPECT_EQ(db.session->Abort(nullptr, false, false), S_OK);
  EXPECT_EQ(TakeErrorText(), "UNIQUE constraint failed: T.Id");

  // Files that cannot be opened.
  Oledb::DataSource missing;
  EXPECT_EQ(OpenJet(missing, dir.File("none.db")), E_FAIL);
  EXPECT_EQ(TakeErrorText(), missing.LastError());
  WriteAll(dir.File("text.db"), std::string(100, 't'));
  Oledb::DataSource text;
  EXPECT_EQ(OpenJet(text, dir.File("text.db")), E_FAIL);
  EXPECT_EQ(TakeErrorText(), "file is not a database");
  Oledb::DataSource unknown;
  EXPECT_EQ(unknown.OpenFromInitializationString(u"Provider=Other.1;Data Source=x"), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(TakeErrorText(), "provider not registered: Other.1");
}

}  // namespace
}  // namespace oledb_test
