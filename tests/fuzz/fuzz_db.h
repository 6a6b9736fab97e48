// A small database in memory for the dialect harnesses: three related tables
// with rows that keys and relations may or may not accept (duplicates that
// differ in case only, NULLs, children without a parent), created through the
// dialect as the provider creates tables.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialect/schema_texts.h"
#include "platform/oledb/dialect.h"

namespace PyxFuzz {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// Owns an in-memory SQLite connection, fills it with fixed tables and rows, and lets a harness run
// statements and compare what comes back. Exec is for statements that must work and aborts the
// process when one fails; Query takes text that may fail and reports that by its result. One and
// Dump are built on Query, and share its form of a value: type code, colon, text. Comparing two
// Dump results shows whether a statement in between changed anything.
class MemoryDb {
 public:
  // With `laserFlash` false the database holds A, B and C alone; true adds the tables, indexes and
  // rows of the laser-flash model.
  explicit MemoryDb(bool laserFlash = false) {
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK) std::abort();
    Exec("PRAGMA foreign_keys = ON");
    // Tables come first, then indexes, then rows, so the rows must satisfy UX_A. B has IdA 'a' and
    // 'A' (case), NULL, and 'e', which no row of A has; Name 'x' stands twice in A, so a unique
    // key on it has something to refuse.
    static const char* const kSchema[] = {
        "CREATE TABLE A (Id varchar(40) NOT NULL, Name varchar(20), n int)",
        "CREATE TABLE B (Id varchar(40) NOT NULL, IdA varchar(40), v int, w float)",
        "CREATE TABLE C (k integer PRIMARY KEY, IdB varchar(40), z varchar(10), d image)",
        "CREATE UNIQUE INDEX UX_A ON A (Id)",
        "CREATE INDEX IX_B ON B (IdA)",
        "INSERT INTO A VALUES ('a', 'x', 1), ('b', NULL, 2), ('c', 'x', NULL), ('d', 'q', 4)",
        ("INSERT INTO B VALUES ('p', 'a', 1, 0.5), ('q', 'A', 1, NULL), ('r', NULL, 2, 2), "
         "('s', 'e', NULL, 1), ('t', 'b', 3, 3)"),
        "INSERT INTO C VALUES (1, 'p', 'z', x'00'), (2, 'P', NULL, NULL), (3, 'u', 'z', x''), (4, NULL, 'y', 'w')",
    };
    for (const char* sql : kSchema) Exec(Oledb::Dialect::Rewrite(sql));
    if (!laserFlash) return;
    const SchemaTexts::Model& model = SchemaTexts::LaserFlash();
    for (const char* sql : model.tables) Exec(Oledb::Dialect::Rewrite(sql));
    for (const char* sql : model.indexes) Exec(Oledb::Dialect::Rewrite(sql));
    // The misses are deliberate: Mment M4 names the sample 'ghost', M5 writes 's3' for 'S3', and
    // BMment M9 has no Mment. Joins thus meet unmatched rows on both sides. The indexes exist by
    // now, so a row that breaks a unique one aborts in Exec.
    static const char* const kRows[] = {
        "INSERT INTO Sample (Id, strName) VALUES ('S1', 'a'), ('S2', 'b'), ('S3', NULL)",
        "INSERT INTO Mment (Id, IdSample, strIdentity, bRecalculationNeeded, bDeleted) VALUES ('M1', 'S1', 'x', 0, 0), "
        "('M2', 'S1', 'y', 0, 1), ('M3', NULL, 'x', 1, 0), ('M4', 'ghost', NULL, 0, 0), ('M5', 's3', 'z', 0, 0)",
        "INSERT INTO TempStep (Id, IdMment, nIndex) VALUES ('T1', 'M1', 0), ('T2', 'M1', 1), ('T3', 'M3', 0), "
        "('T4', NULL, 2), ('T5', 'M4', 0)",
        "INSERT INTO SubStep (Id, IdTempStep, nIndex, bPreAmplification) VALUES ('U1', 'T1', 0, 0), ('U2', 'T1', 1, 1), "
        "('U3', 'T3', 0, 0), ('U4', NULL, 0, 0), ('U5', 't5', 1, 0)",
        "INSERT INTO Shot (Id, IdSubStep, fTemperature, bDeleted, bCloaked) VALUES ('X1', 'U1', 25, 0, 0), "
        "('X2', 'U1', 26, 0, 1), ('X3', 'U2', NULL, 0, 0), ('X4', NULL, 30, 1, 0), ('X5', 'u3', 31, 0, 0), "
        "('X6', 'ghost', 32, 0, 0)",
        "INSERT INTO BShot (Id, nDataSize, blobData) VALUES ('X1', 1, x'01'), ('x3', 0, NULL)",
        "INSERT INTO BMment (Id, nDataSize, blobData) VALUES ('M1', 1, x'02'), ('M9', 1, x'03')",
        "INSERT INTO BTempStep (Id, nDataSize, blobData) VALUES ('T2', 1, x'04')",
        "INSERT INTO BSubStep (Id, nDataSize, blobData) VALUES ('U1', 1, x'05')",
        "INSERT INTO ResultSet (IdShot, nDataSize, strVersion) VALUES ('X1', 0, '1'), ('X5', 0, '2')",
        "INSERT INTO ShotPoints (IdShot, nType, nDataSize) VALUES ('X1', 1, 0), ('X1', 2, 0), ('X9', 1, 0)",
        "INSERT INTO Layer (IdSample, nIndex, IdMaterial) VALUES ('S1', 0, 'MA'), ('S9', 0, NULL)",
        "INSERT INTO Material (Id, strName) VALUES ('MA', 'glass')",
        "INSERT INTO BMaterial (Id, nDataSize) VALUES ('ma', 0)",
    };
    for (const char* sql : kRows) Exec(sql);
  }
  // A copy would hold the same connection and close it a second time.
  MemoryDb(const MemoryDb&) = delete;
  MemoryDb& operator=(const MemoryDb&) = delete;
  ~MemoryDb() { sqlite3_close_v2(m_db); }
  // Lends the handle to SQLite calls; the object still closes it, so the handle must not outlive
  // it.
  operator sqlite3*() const { return m_db; }

  void Exec(const std::string& sql) const {
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return;
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(m_db));
    std::abort();
  }

  // The rows of a statement, each value with its type; false when it fails
  // to prepare or to run (or runs too long: `budget` steps of the engine).
  bool Query(const std::string& sql, Rows& rows, int* columns = nullptr) const {
    rows.clear();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Only the first statement of the text is run, since `tail` is not followed. Empty text or a
    // lone comment prepares without error but gives no statement, which counts as failure too.
    if (sqlite3_prepare_v2(m_db, sql.data(), int(sql.size()), &stmt, &tail) != SQLITE_OK || !stmt) {
      sqlite3_finalize(stmt);
      return false;
    }
    if (columns) *columns = sqlite3_column_count(stmt);
    int rc;
    // A progress handler set by the caller can interrupt a step; the loop then ends with an error
    // code, and rows read so far stay in `rows`.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        // The type code keeps NULL ("5:") apart from an empty text ("3:"). The length comes from
        // SQLite, so a NUL inside a text does not cut it.
        row.push_back(std::to_string(sqlite3_column_type(stmt, c)) + ":" +
                      (text ? std::string(reinterpret_cast<const char*>(text),
                                          size_t(sqlite3_column_bytes(stmt, c)))
                            : std::string()));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  }

  std::string One(const std::string& sql) const {
    Rows rows;
    if (!Query(sql, rows) || rows.empty() || rows[0].empty()) return "<none>";
    return rows[0][0];
  }

  // Every row of every table, and (with `schema`) the schema itself.
  Rows Dump(bool schema) const {
    Rows all, rows;
    // The fixed order makes two dumps of the same state equal.
    Query("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", rows);
    for (const Row& object : rows) {
      if (schema) all.push_back(object);
      if (object[0] != "3:table") continue;
      Rows data;
      // substr(2) drops the "3:" from the name. Ordering by rowid needs a table that has one.
      Query("SELECT * FROM \"" + object[1].substr(2) + "\" ORDER BY rowid", data);
      for (Row& row : data) {
        // The table's name goes in front, so equal rows of two tables stay distinct.
        row.insert(row.begin(), object[1]);
        all.push_back(std::move(row));
      }
    }
    return all;
  }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace PyxFuzz
