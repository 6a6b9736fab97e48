// What the benchmarks of the two models share: a new database file made by
// a model's accessor, and the raw side's binding and reading helpers.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbgen/exception.h"
#include "dbgen/open_params.h"
#include "platform/mfc/coledatetime.h"

namespace Bench {

// A new file of the model of Host, made and closed by the library.
template <class Host>
std::string NewModelFile(const std::string& path, DbGen::CI_DbOpenParams& params) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  Host creator;
  try {
    creator.InitMsJetFile(path.c_str(), params);
  } catch (DbGen::CException* e) {
    const LONG hr = e->m_hr;
    e->Delete();
    throw std::runtime_error("InitMsJetFile failed: " + std::to_string(hr));
  }
  return path;
}

inline void Text(sqlite3_stmt* stmt, int column, const char* text) {
  sqlite3_bind_text(stmt, column, text, -1, SQLITE_TRANSIENT);
}
// A date's text as the library writes it beside the date.
inline void Date(sqlite3_stmt* stmt, int column, const COleDateTime& date) {
  Text(stmt, column, date.Format("%d.%m.%Y %H:%M:%S"));
}

// The first column of every row a statement gives for one parent key.
inline std::vector<std::string> Keys(sqlite3_stmt* stmt, const char* parent) {
  std::vector<std::string> keys;
  sqlite3_bind_text(stmt, 1, parent, -1, SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_reset(stmt);
  return keys;
}

// A text column into a fixed buffer, cut to its size.
template <std::size_t N>
void CopyText(char (&out)[N], sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  std::size_t n = text ? static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)) : 0;
  if (n > N - 1) n = N - 1;
  if (n) std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace Bench
