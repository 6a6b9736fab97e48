// Crash safety and sharing of one file by several processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/fault_vfs.h"
#include "platform/oledb/engine.h"
#include "test_db.h"

extern char** environ;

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

// Programs started together on a file in rollback mode: each one's first
// write asks for WAL, and every write of every one is stored.
TEST(Durability, ProgramsStartedTogetherSwitchARollbackFileOnce) {
  TempDir dir;
  const std::string file = dir.File("old.db");
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE Shot (Id varchar (40) NOT NULL,"
                           " strRemark varchar (255) NULL); CREATE UNIQUE INDEX PK_Shot ON Shot (Id)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  constexpr int kPrograms = 6, kRows = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kPrograms; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Db db;
      bool ok = db.Open(file) == S_OK;
      for (int i = 0; ok && i < kRows; ++i)
        ok = db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK &&
             InsertRows(db, "p" + std::to_string(p) + "-" + std::to_string(i) + "-", 1) &&
             db.session->Commit(false, XACTTC_SYNC, 0) == S_OK;
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM Shot"), std::to_string(kPrograms * kRows));
  EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
}

// ---------------------------------------------------------------------------
// Sharing: a read another program leaves open

// The folder of the test programs: from CTest, or this program's own.
std::string BinDir() {
  if (const char* dir = std::getenv("PYX_TEST_BIN_DIR")) return dir;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? std::size_t(n) : 0);
  return path.substr(0, path.rfind('/'));
}

// The helper program, holding a read of `file` open ("raw": BEGIN and a
// SELECT stepped once; "rowset": a half-read row set of the provider) until
// End().
class Reader {
 public:
  Reader(const char* mode, const std::string& file) {
    const std::string program = BinDir() + "/oledb_reader_helper";
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(mode), const_cast<char*>(file.c_str()),
                    nullptr};
    EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    m_to = in[1];
    m_from = fdopen(out[0], "r");
    ready = Line() == "ready";
  }
  ~Reader() { End(); }
  // Ends the read; true when the helper ended it cleanly.
  bool End() {
    if (m_pid <= 0) return m_clean;
    (void)!write(m_to, "\n", 1);
    close(m_to);
    const bool done = Line() == "done";
    fclose(m_from);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
    m_clean = done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m_clean;
  }
  bool ready = false;

 private:
  std::string Line() {
    char line[256] = "";
    if (!fgets(line, sizeof line, m_from)) return "";
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  pid_t m_pid = 0;
  int m_to = -1;
  FILE* m_from = nullptr;
  bool m_clean = false;
};

std::string Count(const std::string& file) { return RawQuery(file, "SELECT count(*) FROM Shot"); }

// The three ways the provider writes: a statement outside a transaction, a
// local transaction, and an insert through a row set. Each reports its result;
// `elapsed` gets the longest time one of them took.
std::vector<HRESULT> WriteThreeWays(Db& db, const std::string& prefix, std::chrono::milliseconds* elapsed) {
  std::vector<HRESULT> results;
  *elapsed = std::chrono::milliseconds(0);
  auto timed = [&](auto work) {
    const auto start = std::chrono::steady_clock::now();
    results.push_back(work());
    *elapsed = std::max(*elapsed, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start));
  };
  timed([&] { return db.Exec("INSERT INTO Shot VALUES ('" + prefix + "auto', NULL)"); });
  timed([&] {
    HRESULT hr = db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr);
    if (hr == S_OK && !InsertRows(db, prefix + "tx-", 5)) hr = E_FAIL;
    HRESULT commit = db.session->Commit(false, XACTTC_SYNC, 0);
    return hr == S_OK ? commit : hr;
  });
  timed([&] {
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM Shot", &rows);
    if (FAILED(hr)) return hr;
    char id[41];
    std::snprintf(id, sizeof id, "%srowset", prefix.c_str());
    std::vector<Oledb::Binding> b = {Bind(1, DBTYPE_STR, id, sizeof id)};
    return rows->Insert(b.data(), 1);
  });
  return results;
}

// A file with table Shot and three rows, made through the provider.
void MakeSharedFile(const std::string& file) {
  MakeTable(file);
  Db db;
  ASSERT_EQ(db.Open(file), S_OK);
  ASSERT_TRUE(InsertRows(db, "old-", 3));
}

TEST(Sharing, AReadOpenInAnotherProgramDoesNotHoldUpWrites) {
  for (const char* mode : {"raw", "rowset"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string file = dir.File("shared.db");
    MakeSharedFile(file);
    Db db;
    ASSERT_EQ(db.Open(file), S_OK);
    Reader reader(mode, file);
    ASSERT_TRUE(reader.ready);
    std::chrono::milliseconds elapsed;
    const std::vector<HRESULT> results = WriteThreeWays(db, "new-", &elapsed);
    EXPECT_EQ(results, std::vector<HRESULT>(3, S_OK));
    // Within their own time, not after the busy timeout.
    EXPECT_LT(elapsed.count(), Oledb::kBusyTimeoutMs / 2);
    // In the file, for every other program, while the read is still open.
    EXPECT_EQ(Count(file), "10");
    ASSERT_TRUE(reader.End());

    // Idle with no read open, the file alone holds every commit: the
    // checkpoint the read held back ran when this connection's next
    // statement ended.
    std::unique_ptr<Oledb::Rowset> rows;
    ASSERT_EQ(db.Query("SELECT * FROM Shot", &rows), S_OK);
    ASSERT_EQ(rows->MoveNext(), S_OK);
    rows.reset();
    const std::string copy = dir.File("copy.db");
    WriteAll(copy, ReadAll(file));
    EXPECT_FALSE(Exists(copy + "-wal"));
    EXPECT_EQ(Count(copy), "10");
  }
}

// A half-read row set of the writing connection itself holds the checkpoint
// back; it runs when that row set ends.
TEST(Sharing, ACheckpointHeldBackByARowSetOfTheWriterRunsWhenItEnds) {
  TempDir dir;
  const std::string file = dir.File("shared.db");
  MakeSharedFile(file);
  Db db;
  ASSERT_EQ(db.Open(file), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Shot", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Shot VALUES ('new', NULL)"), S_OK);
  EXPECT_EQ(Count(file), "4");
  rows.reset();
  const std::string copy = dir.File("copy.db");
  WriteAll(copy, ReadAll(file));
  EXPECT_EQ(Count(copy), "4");
}

// Without shared memory the provider keeps the rollback journal, where a
// writer must wait for readers: the write then fails after the busy timeout,
// and reports it. One write per case: each waits the whole timeout.
TEST(Sharing, InRollbackModeAWriteHeldUpByAReadFailsAndSaysSo) {
  struct Case {
    const char* reader;
    bool transaction;
  } cases[] = {{"raw", false}, {"rowset", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    TempDir dir;
    const std::string file = dir.File("shared.db");
    fault_vfs::Scope vfs;
    fault_vfs::HideSharedMemory(true);
    MakeSharedFile(file);
    ASSERT_EQ(RawQuery(file, "PRAGMA journal_mode"), "delete");
    Db db;
    ASSERT_EQ(db.Open(file), S_OK);
    Reader reader(c.reader, file);
    ASSERT_TRUE(reader.ready);
    if (c.transaction) {
      ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
      ASSERT_TRUE(InsertRows(db, "new-", 2));
      EXPECT_EQ(db.session->Commit(false, XACTTC_SYNC, 0), XACT_E_COMMITFAILED);
      EXPECT_FALSE(db.session->InTransaction());
    } else {
      EXPECT_EQ(db.Exec("INSERT INTO Shot VALUES ('new-auto', NULL)"), E_FAIL);
    }
    ASSERT_TRUE(reader.End());
    EXPECT_EQ(Count(file), "3");
    // Once the read has ended, writes go through.
    EXPECT_EQ(db.Exec("INSERT INTO Shot VALUES ('later', NULL)"), S_OK);
    EXPECT_EQ(Count(file), "4");
  }
}

// ---------------------------------------------------------------------------
// Journal mode

TEST(JournalMode, AFileChangesOnlyWhenItIsWrittenTo) {
  TempDir dir;
  const std::string file = dir.File("other.db");
  {
    // A file another program made, in rollback mode.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE Shot (Id varchar (40) NOT NULL,"
                           " strRemark varchar (255) NULL); INSERT INTO Shot VALUES ('a', 'b')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  const std::string before = ReadAll(file);
  struct Case {
    const char* name;
    const char* mode;  // the Mode of the initialization string
  } cases[] = {{"read", "Share Deny None"}, {"read-only open", "Read"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Oledb::DataSource ds;
    ASSERT_EQ(ds.OpenFromInitializationString(u"Provider=Microsoft.Jet.OLEDB.4.0;Mode=" + Win::Utf8ToWide(c.mode) +
                                              u";Data Source=" + Win::Utf8ToWide(file)),
              S_OK);
    std::unique_ptr<Oledb::Session> session;
    ASSERT_EQ(ds.CreateSession(&session), S_OK);
    std::unique_ptr<Oledb::Command> cmd;
    ASSERT_EQ(session->CreateCommand(&cmd), S_OK);
    ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, u"SELECT * FROM Shot"), S_OK);
    std::unique_ptr<Oledb::Rowset> rows;
    ASSERT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);
    while (rows->MoveNext() == S_OK) {
    }
    rows.reset();
    cmd.reset();
    session.reset();
    ds.Close();
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(Exists(file + "-wal"));
  }

  // The first write switches the file to write-ahead logging (header bytes
  // 18 and 19 say which) and leaves the file alone holding the commit.
  Db db;
  ASSERT_EQ(db.Open(file), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Shot VALUES ('c', 'd')"), S_OK);
  const std::string after = ReadAll(file);
  ASSERT_GT(after.size(), 20u);
  EXPECT_EQ(after[18], 2);
  EXPECT_EQ(after[19], 2);
  const std::string copy = dir.File("copy.db");
  WriteAll(copy, after);
  EXPECT_EQ(Count(copy), "2");
}

// ---------------------------------------------------------------------------
// Power cuts

// A value read as the next program to open the file reads it (rolling back a
// journal the cut left behind).
std::string AfterReboot(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "<cannot open>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
      result = std::string("<") + sqlite3_errmsg(db) + ">";
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

// A commit with a cut at every write, truncation, sync and unlink it makes
// (in WAL mode, in rollback mode, and the first commit on a rollback-mode
// file, which switches it to WAL), and right after it: the file opens and holds the state before or after it,
// never a part, and a commit reported done is there.
TEST(PowerCut, ACommitIsAllOrNothingAndACommitReportedDoneSurvives) {
  TempDir dir;
  const std::string made = dir.File("made.db");
  MakeSharedFile(made);  // in WAL mode
  const std::string madeRollback = dir.File("made-rollback.db");
  {
    fault_vfs::Scope vfs;
    fault_vfs::HideSharedMemory(true);
    MakeSharedFile(madeRollback);
  }
  ASSERT_EQ(RawQuery(madeRollback, "PRAGMA journal_mode"), "delete");
  using fault_vfs::Op;
  const struct {
    const char* name;
    const std::string& made;
    bool rollback;  // shared memory hidden: the rollback journal
  } modes[] = {{"wal", made, false}, {"rollback", madeRollback, true}, {"switch to wal", madeRollback, false}};
  for (const auto& mode : modes) {
    const bool rollback = mode.rollback;
    const std::string image = ReadAll(mode.made);
    for (Op op : {Op::Write, Op::Sync, Op::Truncate, Op::Delete}) {
      for (long n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << mode.name << " op " << int(op) << " n " << n);
        const std::string file = dir.File("cut.db");
        for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::remove((file + extra).c_str());
        WriteAll(file, image);
        fault_vfs::Scope vfs;
        fault_vfs::HideSharedMemory(rollback);
        HRESULT commit = E_FAIL;
        bool cutDuringTheWork = false;
        {
          Db db;
          ASSERT_EQ(db.Open(file), S_OK);
          fault_vfs::StartPowerTracking();
          fault_vfs::CutPowerAt(op, n);
          if (db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK &&
              InsertRows(db, "new-", 30))
            commit = db.session->Commit(false, XACTTC_SYNC, 0);
          cutDuringTheWork = fault_vfs::PowerIsCut();
          fault_vfs::CutPower();  // right after the commit, if not before
        }
        fault_vfs::PowerOn();
        const std::string rows = AfterReboot(file, "SELECT count(*) FROM Shot");
        if (commit == S_OK) {
          EXPECT_EQ(rows, "33");
        } else {
          EXPECT_TRUE(rows == "3" || rows == "33") << rows;
        }
        EXPECT_EQ(AfterReboot(file, "PRAGMA integrity_check"), "ok");
        if (!cutDuringTheWork) {
          EXPECT_EQ(AfterReboot(file, "PRAGMA journal_mode"), rollback ? "delete" : "wal");
          break;
        }
        ASSERT_LT(n, 500);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// A dying disk

// Two writes, an autocommit insert and then a second write, with every sync
// failing from the nth on: from the first failed checkpoint on, the log keeps
// what the engine committed, and a commit whose own sync fails then leaves
// its frames complete behind them. Each write is reported failed or done,
// and the next program to open the file (which rebuilds the log index from
// the log, since the close could not checkpoint) finds exactly the writes
// reported done, whichever sync failed first. The second write is a local
// transaction or an autocommit insert.
TEST(DyingDisk, AWriteReportedFailedIsNotFoundByTheNextProgram) {
  TempDir dir;
  const std::string made = dir.File("made.db");
  MakeSharedFile(made);  // in WAL mode, three rows
  const std::string image = ReadAll(made);
  for (bool transaction : {true, false}) {
    int failedSecondWrites = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE(::testing::Message() << (transaction ? "transaction" : "autocommit") << ", syncs fail from " << n);
      const std::string file = dir.File("dying.db");
      for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::remove((file + extra).c_str());
      WriteAll(file, image);
      fault_vfs::Scope vfs;
      bool first = false, second = false;
      {
        Db db;
        ASSERT_EQ(db.Open(file), S_OK);
        fault_vfs::Reset();
        fault_vfs::FailFrom(fault_vfs::Op::Sync, n);
        first = InsertRows(db, "first-", 1);
        if (!transaction)
          second = InsertRows(db, "second-", 1);
        else if (db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr) == S_OK &&
                 InsertRows(db, "second-", 30))
          second = db.session->Commit(false, XACTTC_SYNC, 0) == S_OK;
      }
      const bool faultMet = fault_vfs::Failures() > 0;
      fault_vfs::Reset();
      const int expected = 3 + (first ? 1 : 0) + (second ? (transaction ? 30 : 1) : 0);
      EXPECT_EQ(AfterReboot(file, "SELECT count(*) FROM Shot"), std::to_string(expected))
          << "first " << first << ", second " << second;
      EXPECT_EQ(AfterReboot(file, "PRAGMA integrity_check"), "ok");
      if (!second) ++failedSecondWrites;
      if (!faultMet) break;
      ASSERT_LT(n, 100);
    }
    EXPECT_GT(failedSecondWrites, 0);
  }
}

}  // namespace
