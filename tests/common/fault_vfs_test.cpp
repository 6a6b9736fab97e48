// The fault shim against SQLite itself: injected faults reach the caller,
// and the power-cut model loses exactly what an unsynced file system may.
#include "common/fault_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fault_vfs::Op;

class Dir {
 public:
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pyx-vfs-XXXXXX").string();
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    m_path = tmpl;
  }
  ~Dir() { std::filesystem::remove_all(m_path); }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

struct Conn {
  explicit Conn(const std::string& file) { sqlite3_open(file.c_str(), &db); }
  ~Conn() { sqlite3_close_v2(db); }
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
  }
  sqlite3* db = nullptr;
};

// A file with table T holding one row, in the given journal mode.
void MakeFile(const std::string& file, const char* journalMode) {
  Conn c(file);
  ASSERT_EQ(c.Text(std::string("PRAGMA journal_mode=") + journalMode), journalMode);
  ASSERT_EQ(c.Exec("CREATE TABLE T (x TEXT); INSERT INTO T VALUES ('before')"), SQLITE_OK);
}

TEST(FaultVfs, TheNthCallOfEachKindFailsOnce) {
  struct Case {
    Op op;
    long n;
    int inject;  // 0: the kind's usual code
    int rc;      // what the statement reports
  } cases[] = {
      {Op::Write, 1, 0, SQLITE_IOERR_WRITE}, {Op::Write, 3, 0, SQLITE_IOERR_WRITE},
      {Op::Sync, 1, 0, SQLITE_IOERR_FSYNC},  {Op::Sync, 2, 0, SQLITE_IOERR_FSYNC},
      {Op::Read, 1, 0, SQLITE_IOERR_READ},   {Op::Open, 1, 0, SQLITE_CANTOPEN},
      {Op::Lock, 1, 0, SQLITE_IOERR_LOCK},   {Op::Delete, 1, 0, SQLITE_IOERR_DELETE},
      {Op::Lock, 1, SQLITE_BUSY, SQLITE_BUSY}, {Op::Write, 2, SQLITE_FULL, SQLITE_FULL},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << int(tc.op) << " n " << tc.n);
    Dir dir;
    const std::string file = dir.File("t.db");
    MakeFile(file, "delete");
    fault_vfs::Scope vfs;
    Conn c(file);
    ASSERT_EQ(c.Exec("PRAGMA cache_size=0"), SQLITE_OK);
    fault_vfs::Reset();
    fault_vfs::FailNth(tc.op, tc.n, tc.inject);
    const int rc = c.Exec("INSERT INTO T VALUES ('after')");
    EXPECT_EQ(fault_vfs::Failures(), 1);
    EXPECT_EQ(sqlite3_extended_errcode(c.db), tc.rc);
    EXPECT_NE(rc, SQLITE_OK);
    // One fault, then the disk works again.
    fault_vfs::Reset();
    EXPECT_EQ(c.Exec("INSERT INTO T VALUES ('again')"), SQLITE_OK);
    EXPECT_EQ(c.Text("SELECT group_concat(x) FROM T"), "before,again");
  }
}

TEST(FaultVfs, ADyingDiskFailsEveryCallFromTheNth) {
  Dir dir;
  const std::string file = dir.File("t.db");
  MakeFile(file, "delete");
  fault_vfs::Scope vfs;
  Conn c(file);
  fault_vfs::FailFrom(Op::Write, 2);
  EXPECT_NE(c.Exec("INSERT INTO T VALUES ('a')"), SQLITE_OK);
  EXPECT_NE(c.Exec("INSERT INTO T VALUES ('b')"), SQLITE_OK);
  EXPECT_GE(fault_vfs::Failures(), 2);
  fault_vfs::Reset();
  EXPECT_EQ(c.Text("SELECT group_concat(x) FROM T"), "before");
}

TEST(FaultVfs, HiddenSharedMemoryMakesWalImpossible) {
  for (bool hide : {false, true}) {
    Dir dir;
    const std::string file = dir.File("t.db");
    MakeFile(file, "delete");
    fault_vfs::Scope vfs;
    fault_vfs::HideSharedMemory(hide);
    Conn c(file);
    EXPECT_EQ(c.Text("PRAGMA journal_mode=WAL"), hide ? "delete" : "wal");
    EXPECT_EQ(c.Exec("INSERT INTO T VALUES ('after')"), SQLITE_OK);
  }
}

// A commit cut off right after it returned survives exactly when the engine
// made its commit point durable.
TEST(FaultVfs, APowerCutRightAfterACommitKeepsWhatWasSynced) {
  struct Case {
    const char* journal;
    const char* synchronous;
    bool survives;
  } cases[] = {
      {"delete", "FULL", false},  // the journal's unlink is not synced to its folder
      {"delete", "EXTRA", true},  // the folder is synced after the unlink
      {"wal", "FULL", true},      // the WAL is synced at commit
      {"wal", "OFF", false},      // nothing is synced
      {"truncate", "OFF", false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(std::string(tc.journal) + " " + tc.synchronous);
    Dir dir;
    const std::string file = dir.File("t.db");
    MakeFile(file, tc.journal);
    fault_vfs::Scope vfs;
    {
      Conn c(file);
      ASSERT_EQ(c.Exec(std::string("PRAGMA synchronous=") + tc.synchronous), SQLITE_OK);
      ASSERT_EQ(c.Text("SELECT count(*) FROM T"), "1");
      fault_vfs::StartPowerTracking();
      ASSERT_EQ(c.Exec("INSERT INTO T VALUES ('after')"), SQLITE_OK);
      fault_vfs::CutPower();
      EXPECT_NE(c.Exec("INSERT INTO T VALUES ('later')"), SQLITE_OK);
    }
    fault_vfs::PowerOn();
    Conn c(file);
    EXPECT_EQ(c.Text("SELECT group_concat(x) FROM T"), tc.survives ? "before,after" : "before");
    EXPECT_EQ(c.Text("PRAGMA integrity_check"), "ok");
  }
}

// A cut at any write, truncation, sync or unlink of a commit leaves the state
// before or after it, never a part.
TEST(FaultVfs, APowerCutAtAnyCallLeavesOneStateOrTheOther) {
  for (const char* journal : {"delete", "wal"}) {
    for (Op op : {Op::Write, Op::Sync, Op::Truncate, Op::Delete}) {
      for (long n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << journal << " op " << int(op) << " n " << n);
        Dir dir;
        const std::string file = dir.File("t.db");
        MakeFile(file, journal);
        fault_vfs::Scope vfs;
        bool committed;
        {
          Conn c(file);
          ASSERT_EQ(c.Exec("PRAGMA synchronous=EXTRA"), SQLITE_OK);
          fault_vfs::StartPowerTracking();
          fault_vfs::CutPowerAt(op, n);
          // Several pages: a table that spills over many, then a checkpoint.
          int rc = c.Exec(
              "BEGIN; INSERT INTO T VALUES ('after');"
              "CREATE TABLE U AS WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<400)"
              " SELECT i, printf('%.100c', 'x') AS v FROM k; COMMIT");
          committed = rc == SQLITE_OK;
          if (committed) c.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        const bool cut = fault_vfs::PowerIsCut();  // also while closing
        fault_vfs::PowerOn();
        Conn c(file);
        const std::string rows = c.Text("SELECT group_concat(x) FROM T");
        if (committed) {
          EXPECT_EQ(rows, "before,after");
        } else {
          EXPECT_TRUE(rows == "before" || rows == "before,after") << rows;
        }
        if (rows == "before,after") {
          EXPECT_EQ(c.Text("SELECT count(*) FROM U"), "400");
        }
        EXPECT_EQ(c.Text("PRAGMA integrity_check"), "ok");
        if (!cut) break;  // the work had fewer calls than n
        ASSERT_LT(n, 200);
      }
    }
  }
}

}  // namespace
