// The raw SQLite side of the benchmarks: one connection with the settings
// the provider uses (no connection mutex, write-ahead log, extra sync,
// foreign keys, busy wait, a checkpoint after each write transaction), so
// that both sides pay for the same durability.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace Bench {

struct RawDb {
  explicit RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw std::runtime_error("raw open failed");
    Exec("PRAGMA synchronous=EXTRA");
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA foreign_keys=ON");
    sqlite3_busy_timeout(db, 5000);
  }
  ~RawDb() { sqlite3_close(db); }
  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("raw: ") + sqlite3_errmsg(db));
  }
  // Commits and copies the log into the file, as the provider does when a
  // write transaction ends.
  void Commit() {
    Exec("COMMIT");
    int log = -1, copied = -1;
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("raw prepare: ") + sqlite3_errmsg(db));
    return stmt;
  }
  static void Step(sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error("raw step");
    sqlite3_reset(stmt);
  }
  sqlite3* db = nullptr;
};

}  // namespace Bench
