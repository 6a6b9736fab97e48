// ALTER TABLE ... ADD CONSTRAINT from any text, on a database with rows.
// A refused statement changes nothing, neither the schema nor a row (and the
// caller's transaction stays open); one carried out changes no row, and
// leaves the integrity and foreign-key checks clean, also after commit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  if (!Oledb::Dialect::IsAddConstraint(sql)) return 0;
  PyxFuzz::MemoryDb db;
  // Inside the caller's transaction or in one of its own, by the input.
  const bool inTransaction = size % 2 == 0;
  if (inTransaction) db.Exec("BEGIN IMMEDIATE");
  const PyxFuzz::Rows before = db.Dump(true);
  const PyxFuzz::Rows rowsBefore = db.Dump(false);
  std::string why;
  const int rc = Oledb::Dialect::ApplyAddConstraint(db, sql, &why);
  if (rc != SQLITE_OK) {
    if (why.empty()) std::abort();
    if (inTransaction && sqlite3_get_autocommit(db)) std::abort();
    if (db.Dump(true) != before) std::abort();
    return 0;
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (db.One("PRAGMA integrity_check") != "3:ok") std::abort();
    if (db.One("PRAGMA foreign_key_check") != "<none>") std::abort();
    if (db.Dump(false) != rowsBefore) std::abort();
    if (pass == 0 && inTransaction) db.Exec("COMMIT");
  }
  return 0;
}
