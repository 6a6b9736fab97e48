// Test fixtures on real database files.
//
//   PyxTest::TempDb    an empty database file in a TempDir (common/temp_dir.h),
//                      opened through the provider ("Microsoft.Jet.OLEDB.4.0")
//                      with one data source and one session; Exec runs a
//                      statement on it
//   PyxTest::RawDb     the same file opened directly with SQLite, to look at
//                      or change what is stored behind the provider's back
//
// Header-only; a test program that uses RawDb links SQLite::SQLite3.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "platform/atl/atldbcli.h"
#include "platform/win/text.h"

namespace PyxTest {

class TempDb {
 public:
  explicit TempDb(const std::vector<const char*>& schema = {}) : m_path(m_dir.File("test.db")) {
    CreateEmptyFile(m_path);
    Reopen();
    for (const char* sql : schema) Exec(sql);
  }
  TempDb(const TempDb&) = delete;
  TempDb& operator=(const TempDb&) = delete;
  ~TempDb() {
    session.Close();
    dataSource.Close();
  }

  // Closes and opens the data source and session again.
  void Reopen() {
    session.Close();
    dataSource.Close();
    const std::u16string init = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Win::AnsiToWide(m_path) + u";";
    HRESULT hr = dataSource.OpenFromInitializationString(init.c_str());
    if (FAILED(hr)) throw std::runtime_error("data source did not open: " + std::to_string(hr));
    hr = session.Open(dataSource);
    if (FAILED(hr)) throw std::runtime_error("session did not open: " + std::to_string(hr));
  }

  // Runs a statement without a result; returns its HRESULT.
  HRESULT Exec(const char* sql) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    return command.Open(session, sql);
  }

  const std::string& Path() const { return m_path; }
  const TempDir& Dir() const { return m_dir; }

  ATL::CDataSource dataSource;
  ATL::CSession session;

 private:
  TempDir m_dir;
  std::string m_path;
};

class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("raw open failed");
    sqlite3_busy_timeout(m_db, 5000);
  }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  ~RawDb() { sqlite3_close(m_db); }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error("raw exec failed: " + text + " in " + sql);
    }
  }

  // Every row of a query, each column as text ("NULL" for NULL; a BLOB as
  // its bytes).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = Prepare(sql);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
          row.push_back("NULL");
        } else {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
          row.emplace_back(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  long long Count(const std::string& table) {
    return std::stoll(Rows("SELECT COUNT(*) FROM " + table).at(0).at(0));
  }

  // Runs sql with one BLOB parameter (?1); a NULL data pointer binds NULL.
  void ExecWithBlob(const std::string& sql, const void* data, int size) {
    sqlite3_stmt* stmt = Prepare(sql);
    if (data) sqlite3_bind_blob(stmt, 1, data, size, SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt, 1);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error("raw blob exec failed: " + sql);
  }

  sqlite3* Handle() const { return m_db; }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("raw prepare failed: ") + sqlite3_errmsg(m_db) + " in " + sql);
    return stmt;
  }

  sqlite3* m_db = nullptr;
};

}  // namespace PyxTest
