// What the journal and the open path cost, the provider beside raw SQLite
// with the provider's settings, in one binary:
//
//   Open1MB       opening a 1 MB file and reading its schema, after another
//   Open1GB       connection wrote to it (as a second program would)
//   WritePerRow   500 inserts, each in a write transaction of its own
//   KeyedRead     20 000 reads of one row by its key, outside a transaction
//
// The raw side opens the file with the same journal mode and sync level and,
// after each write transaction, checkpoints as the provider does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/oledb/provider.h"
#include "platform/win/text.h"

namespace {

// Runs each job twice, once through Provider (data source, session, command, rowset) and once
// through direct SQLite calls, and main prints how the two compare. The files are built on first
// use and shared by both sides. Before each timed open, TouchFile changes the file through a
// separate connection. The write cases add rows to the small file and share one key counter, so
// neither reuses a key that the other has inserted.
constexpr int kRows = 20000;
constexpr int kWrites = 500;
constexpr int kReads = 20000;

// Throws for failure codes only. Success codes other than S_OK pass, which is why callers compare
// MoveNext with S_OK themselves. The code is printed as eight hex digits, such as 80004005.
void Check(HRESULT hr, const char* what, const std::string& why = std::string()) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", unsigned(hr));
    throw std::runtime_error(std::string(what) + " failed: " + code + " " + why);
  }
}

std::string Folder() {
  static const std::string folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pyx-bench-journal-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of a local string. The
    // lambda initializes a static and therefore runs once.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    return tmpl;
  }();
  return folder;
}

// The settings the provider gives a file it writes to.
void RawSettings(sqlite3* db) {
  // WAL mode is recorded in the file, but the sync level, foreign keys and busy timeout belong to
  // the connection, so each new raw connection has to call this.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON", nullptr, nullptr,
               nullptr);
  sqlite3_busy_timeout(db, 10000);
}

void RawExec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message is SQLite's memory. It is copied and freed before the throw, which would
    // otherwise leak it.
    std::string why = err ? err : "";
    sqlite3_free(err);
    throw std::runtime_error(why);
  }
}

std::string Key(int i) {
  // Pads the number to eight digits: 7 becomes {00000007-0000-0000-0000-000000000000}, 38
  // characters, the width of a braced GUID.
  char key[48];
  std::snprintf(key, sizeof key, "{%08d-0000-0000-0000-000000000000}", i);
  return key;
}

// A file of `rows` keyed rows and, to make it `bytes` long, a table of blobs.
std::string MakeFile(const char* name, int rows, long long bytes) {
  const std::string file = Folder() + "/" + name;
  // A file already in the folder is returned as it is, whatever rows and bytes say.
  if (std::filesystem::exists(file)) return file;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // Gives up crash protection for a quick build, which is acceptable for a file that can be made
  // again. Later connections choose their own settings.
  RawExec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
  RawExec(db,
          "CREATE TABLE Shot (Id varchar (40) NOT NULL, strRemark varchar (255) NULL);"
          "CREATE UNIQUE INDEX PK_Shot ON Shot (Id);"
          "CREATE TABLE Curve (Id varchar (40) NOT NULL, binData image NULL)");
  RawExec(db, "BEGIN");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Shot VALUES (?, 'remark')", -1, &ins, nullptr);
  for (int i = 0; i < rows; ++i) {
    const std::string key = Key(i);
    sqlite3_bind_text(ins, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_prepare_v2(db, "INSERT INTO Curve VALUES (?, zeroblob(65536))", -1, &ins, nullptr);
  // Allows 120 bytes for each Shot row and fills the rest with 64 KB blobs. For 1 GB that is 1 071
  // 341 824 bytes, so 16 348 blobs; for 1 MB the difference is negative and no blob is added.
  for (long long i = 0; i * 65536 < bytes - rows * 120; ++i) {
    const std::string key = Key(int(i));
    sqlite3_bind_text(ins, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  RawExec(db, "COMMIT");
  sqlite3_close(db);
  return file;
}

const std::string& SmallFile() {
  static const std::string f = MakeFile("small.db", kRows, 1LL << 20);
  return f;
}
const std::string& LargeFile() {
  // Built when an Open1GB case first asks for it, so runs filtered to other cases avoid writing a
  // gigabyte.
  static const std::string f = MakeFile("large.db", kRows, 1LL << 30);
  return f;
}

struct Provider {
  Oledb::DataSource ds;
  // Declared after ds so that it is destroyed first, while its data source still exists.
  std::unique_ptr<Oledb::Session> session;

  explicit Provider(const std::string& file) {
    Check(ds.OpenFromInitializationString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Win::Utf8ToWide(file)),
          "open", ds.LastError());
    Check(ds.CreateSession(&session), "session");
  }
  std::unique_ptr<Oledb::Command> Command(const std::string& sql) {
    std::unique_ptr<Oledb::Command> cmd;
    Check(session->CreateCommand(&cmd), "command");
    Check(cmd->SetText(DBGUID_DEFAULT, Win::Utf8ToWide(sql)), "text");
    return cmd;
  }
  // Passes no rowset pointer, so it suits statements that return no rows.
  void Exec(const std::string& sql) {
    auto cmd = Command(sql);
    Check(cmd->Execute(nullptr, 0, nullptr, nullptr), sql.c_str(), cmd->LastError());
  }
};

// Another program's write (a page more), so that nothing this process
// learnt about the file still holds.
void TouchFile(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  RawSettings(db);
  // Curve has no unique index, so the same key can be inserted before each open.
  RawExec(db, "INSERT INTO Curve VALUES ('touch', zeroblob(4096))");
  // When this is the file's last connection, closing it moves the WAL content into the main file,
  // so the timed open does not find a leftover log.
  sqlite3_close(db);
}

void OpenLib(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    state.PauseTiming();
    TouchFile(file);
    state.ResumeTiming();
    // Constructed inside the loop, so its destruction at the end of the pass is timed as well,
    // matching sqlite3_close on the raw side.
    Provider p(file);
    auto cmd = p.Command("SELECT strRemark FROM Shot WHERE Id='" + Key(7) + "'");
    std::unique_ptr<Oledb::Rowset> rows;
    Check(cmd->Execute(nullptr, 0, &rows, nullptr), "select", cmd->LastError());
    if (rows->MoveNext() != S_OK) throw std::runtime_error("row missing");
  }
}

void OpenRaw(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    state.PauseTiming();
    TouchFile(file);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    RawSettings(db);
    sqlite3_stmt* sel = nullptr;
    const std::string sql = "SELECT strRemark FROM Shot WHERE Id='" + Key(7) + "'";
    // SQLite reads the schema when it first needs it, which is here; opening alone would leave
    // that cost out.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &sel, nullptr);
    if (sqlite3_step(sel) != SQLITE_ROW) throw std::runtime_error("row missing");
    sqlite3_finalize(sel);
    sqlite3_close(db);
  }
}

// The file is built while the argument is evaluated, before the timed loop begins.
void Lib_Open1MB(benchmark::State& s) { OpenLib(s, SmallFile()); }
void Raw_Open1MB(benchmark::State& s) { OpenRaw(s, SmallFile()); }
void Lib_Open1GB(benchmark::State& s) { OpenLib(s, LargeFile()); }
void Raw_Open1GB(benchmark::State& s) { OpenRaw(s, LargeFile()); }

int g_written = 0;  // keys already inserted by a write benchmark

void Lib_WritePerRow(benchmark::State& state) {
  Provider p(SmallFile());
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) {
      Check(p.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), "start");
      // The counter runs on from the seeded keys 0 to 19999. After 3 x 500 inserts here, the raw
      // case starts at 21500; a restarted counter would violate PK_Shot.
      p.Exec("INSERT INTO Shot VALUES ('" + Key(kRows + g_written++) + "', 'written')");
      Check(p.session->Commit(false, XACTTC_SYNC, 0), "commit");
    }
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}

void Raw_WritePerRow(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(SmallFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  RawSettings(db);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO Shot VALUES (?, 'written')", -1, &ins, nullptr);
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) {
      // Takes the write lock at once instead of at the insert.
      RawExec(db, "BEGIN IMMEDIATE");
      const std::string key = Key(kRows + g_written++);
      sqlite3_bind_text(ins, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(ins);
      RawExec(db, "COMMIT");
      // A passive checkpoint copies what it can without waiting for other connections.
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kWrites);
}

void Lib_KeyedRead(benchmark::State& state) {
  Provider p(SmallFile());
  char key[41];
  char remark[256];
  Oledb::Binding param;
  param.ordinal = 1;
  param.type = DBTYPE_STR;
  // The binding points at the buffer, so writing a new key into it is enough to change the
  // parameter of the next Execute.
  param.value = key;
  param.maxLength = sizeof key;
  Oledb::Binding column;
  column.ordinal = 1;
  column.type = DBTYPE_STR;
  column.value = remark;
  column.maxLength = sizeof remark;
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      // 7919 shares no factor with 20000, so the reads jump about (0, 7919, 15838, 3757) and still
      // meet each key exactly once. The largest product, 158 372 081, fits an int.
      std::snprintf(key, sizeof key, "%s", Key((i * 7919) % kRows).c_str());
      auto cmd = p.Command("SELECT strRemark FROM Shot WHERE Id=?");
      std::unique_ptr<Oledb::Rowset> rows;
      Check(cmd->Execute(&param, 1, &rows, nullptr), "select", cmd->LastError());
      if (rows->MoveNext() != S_OK) throw std::runtime_error("row missing");
      Check(rows->GetData(&column, 1), "get");
    }
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}

void Raw_KeyedRead(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(SmallFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  RawSettings(db);
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT strRemark FROM Shot WHERE Id=?", -1, &sel, nullptr);
  char remark[256];
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) {
      const std::string key = Key((i * 7919) % kRows);
      sqlite3_bind_text(sel, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(sel) != SQLITE_ROW) throw std::runtime_error("row missing");
      // Copies the text out before the reset, which ends the life of SQLite's pointer; the library
      // side likewise copies into its own buffer through GetData.
      std::snprintf(remark, sizeof remark, "%s", reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
      sqlite3_reset(sel);
    }
  }
  sqlite3_finalize(sel);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kReads);
}

}  // namespace

BENCHMARK(Lib_Open1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Raw_Open1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
// Fewer iterations than for the small file, and the same number on both sides.
BENCHMARK(Lib_Open1GB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Raw_Open1GB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Lib_WritePerRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Raw_WritePerRow)->Unit(benchmark::kMillisecond)->Iterations(3);
// No fixed count here, so the benchmark library chooses the iterations itself.
BENCHMARK(Lib_KeyedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_KeyedRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Each name is the common ending of a Lib_ and Raw_ pair and has to follow when a case is
  // renamed.
  Bench::RatioReporter reporter({"Open1MB", "Open1GB", "WritePerRow", "KeyedRead"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
