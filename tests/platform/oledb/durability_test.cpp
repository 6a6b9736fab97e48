// Crash safety and sharing of one file by several processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_db.h"

namespace {

using namespace oledb_test;

void MakeTable(const std::string& file) {
  CreateFile(file);
  Db db;
  ASSERT_EQ(db.Open(file), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE Shot (Id varchar (40) NOT NULL ,strRemark varchar (255) NULL )"), S_OK);
  ASSERT_EQ(db.Exec("ALTER TABLE Shot  ADD CONSTRAINT PK_Shot PRIMARY KEY (Id) "), S_OK);
}

// Inserts rows `prefix`0 .. `prefix`n-1, each with a long remark.
bool InsertRows(Db& db, const std::string& prefix, int n) {
  const std::string remark(250, 'r');
  for (int i = 0; i < n; ++i)
    if (db.Exec("INSERT INTO Shot VALUES ('" + prefix + std::to_string(i) + "', '" + remark + "')") != S_OK)
      return false;
  return true;
}

TEST(Durability, KilledInTheMiddleOfATransaction) {
  TempDir dir;
  const std::string file = dir.File("crash.db");
  MakeTable(file);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Db db;
    bool ok = db.Open(file) == S_OK;
    ok = ok && db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK;
    ok = ok && InsertRows(db, "committed-", 100);
    ok = ok && db.session->Commit(false, XACTTC_SYNC, 0) == S_OK;
    // The open transaction outgrows the page cache, so that its pages reach
    // the file itself before the process dies.
    ok = ok && db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK;
    ok = ok && InsertRows(db, "open-", 12000);
    char c = ok ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(c, 'y');
  EXPECT_TRUE(Exists(file + "-wal"));  // the log the crash left behind

  Db db;
  ASSERT_EQ(db.Open(file), S_OK) << db.ds.LastError();
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Shot", &rows), S_OK);
  int committed = 0, total = 0;
  char id[41];
  std::vector<Oledb::Binding> b = {Bind(1, DBTYPE_STR, id, sizeof id)};
  while (rows->MoveNext() == S_OK) {
    ASSERT_EQ(rows->GetData(b.data(), 1), S_OK);
    ++total;
    if (std::string(id).rfind("committed-", 0) == 0) ++committed;
  }
  EXPECT_EQ(committed, 100);
  EXPECT_EQ(total, 100);
  rows.reset();
  db.session.reset();
  db.ds.Close();
  EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
}

TEST(Durability, TwoProcessesWriteTheSameFile) {
  TempDir dir;
  const std::string file = dir.File("shared.db");
  MakeTable(file);
  constexpr int kRows = 150;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      Db db;
      bool ok = db.Open(file) == S_OK;
      for (int i = 0; ok && i < kRows; ++i) {
        // Every row in a transaction of its own, as the library's guards do.
        ok = db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK &&
             InsertRows(db, "p" + std::to_string(p) + "-" + std::to_string(i) + "-", 1) &&
             db.session->Commit(false, XACTTC_SYNC, 0) == S_OK;
        // And some outside of one.
        ok = ok && InsertRows(db, "p" + std::to_string(p) + "-auto-" + std::to_string(i) + "-", 1);
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM Shot"), std::to_string(4 * kRows));
  EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
}

}  // namespace
