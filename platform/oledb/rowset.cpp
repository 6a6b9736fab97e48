// Streaming row sets, changeable by rowid over one table.
#include <sqlite3.h>

#include <string>

#include "platform/oledb/convert.h"
#include "platform/oledb/engine.h"
#include "platform/oledb/provider.h"
#include "platform/oledb/rowset_state.h"

namespace Oledb {
namespace {

void AppendIdentifier(std::string& out, const std::string& name) {
  out += '"';
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
}

}  // namespace

Rowset::Rowset(std::unique_ptr<RowsetState> state) : m_state(std::move(state)) {}

Rowset::~Rowset() {
  // The statement goes back to its connection before the connection may go.
  m_state->lease.Release();
}

DBORDINAL Rowset::ColumnCount() const { return DBORDINAL(m_state->columns); }

std::string Rowset::ColumnName(DBORDINAL ordinal) const {
  if (ordinal == 0 || ordinal > DBORDINAL(m_state->columns)) return std::string();
  const char* name = sqlite3_column_name(m_state->lease.get(), int(ordinal - 1) + m_state->offset);
  return name ? name : "";
}

bool Rowset::IsChangeable() const { return m_state->changeable; }

bool Rowset::HasCurrentRow() const { return m_state->position == RowsetState::Position::kRow; }

HRESULT Rowset::MoveNext() {
  m_error.clear();
  RowsetState& s = *m_state;
  switch (s.position) {
    case RowsetState::Position::kEnd:
      return DB_S_ENDOFROWSET;
    case RowsetState::Position::kFailed:
      m_error = s.failureText;
      return s.failure;
    default:
      break;
  }
  sqlite3_stmt* stmt = s.lease.get();
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    s.position = RowsetState::Position::kRow;
    s.stale = false;
    if (s.offset) s.rowid = sqlite3_column_int64(stmt, 0);
    return S_OK;
  }
  // Reset at once, so that a finished row set holds no lock on the file.
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    s.position = RowsetState::Position::kEnd;
    return DB_S_ENDOFROWSET;
  }
  s.failureText = s.connection->ErrorMessage();
  s.failure = MapResult(rc, s.failureText);
  sqlite3_reset(stmt);
  s.position = RowsetState::Position::kFailed;
  m_error = s.failureText;
  return s.failure;
}

HRESULT Rowset::RestartPosition() {
  m_error.clear();
  sqlite3_reset(m_state->lease.get());
  m_state->position = RowsetState::Position::kBefore;
  m_state->stale = false;
  return S_OK;
}

HRESULT Rowset::ReleaseRows() {
  m_error.clear();
  return S_OK;
}

HRESULT Rowset::GetData(const Binding* bindings, ULONG count) {
  m_error.clear();
  RowsetState& s = *m_state;
  if (s.position == RowsetState::Position::kDeleted) {
    m_error = "the row was deleted";
    return DB_E_DELETEDROW;
  }
  if (s.position != RowsetState::Position::kRow) {
    m_error = "there is no current row";
    return DB_E_BADROWHANDLE;
  }
  if (count && !bindings) return E_INVALIDARG;
  for (ULONG i = 0; i < count; ++i) {
    if (bindings[i].ordinal == 0 || bindings[i].ordinal > DBORDINAL(s.columns)) {
      m_error = "column ordinal outside the row set";
      return DB_E_BADORDINAL;
    }
  }

  sqlite3_stmt* source = s.lease.get();
  int offset = s.offset;
  StatementLease fresh;
  if (s.stale) {
    // The row was rewritten through this row set: read what it holds now.
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < s.lease.entry().columns.size(); ++i) {
      if (i) sql += ',';
      AppendIdentifier(sql, s.lease.entry().columns[i]);
    }
    sql += " FROM main.";
    AppendIdentifier(sql, s.lease.entry().table);
    sql += " WHERE rowid=?";
    int rc = s.connection->AcquireInternal(sql, &fresh);
    if (rc == SQLITE_OK) {
      sqlite3_bind_int64(fresh.get(), 1, s.rowid);
      rc = sqlite3_step(fresh.get());
    }
    if (rc == SQLITE_DONE) {
      m_error = "the row was deleted";
      return DB_E_DELETEDROW;
    }
    if (rc != SQLITE_ROW) {
      m_error = s.connection->ErrorMessage();
      return MapResult(rc, m_error);
    }
    source = fresh.get();
    offset = 0;
  }

  ULONG errors = 0, warnings = 0;
  for (ULONG i = 0; i < count; ++i) {
    switch (DeliverColumn(source, int(bindings[i].ordinal - 1) + offset, bindings[i])) {
      case OutResult::kOk:
        break;
      case OutResult::kWarning:
        ++warnings;
        break;
      case OutResult::kError:
        ++errors;
        break;
    }
  }
  if (errors == 0 && warnings == 0) return S_OK;
  m_error = errors ? "some values could not be returned" : "some values were truncated";
  return (errors == count) ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

namespace {

// The values of a change, taken from the consumer's buffer (which releases
// the storage objects among them), one per column; a later binding of the
// same column wins.
struct Change {
  std::vector<InValue> values;
  std::vector<int> columns;  // 0-based column of each value
  int failed = 0;
};

void TakeAll(const Binding* bindings, ULONG count, Change* change) {
  change->values.reserve(count);
  for (ULONG i = 0; i < count; ++i) {
    InValue v;
    if (TakeValue(bindings[i], InUse::kChange, &v) != DBSTATUS_S_OK) {
      ++change->failed;
      continue;
    }
    if (v.kind == InValue::Kind::kSkip || v.kind == InValue::Kind::kDefault) continue;
    const int column = int(bindings[i].ordinal) - 1;
    bool replaced = false;
    for (std::size_t j = 0; j < change->columns.size(); ++j) {
      if (change->columns[j] == column) {
        change->values[j] = std::move(v);
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      change->values.push_back(std::move(v));
      change->columns.push_back(column);
    }
  }
}

}  // namespace

namespace {

// Runs one change statement of a row set, inside the session's transaction
// or one of its own. Returns S_OK, DB_E_DELETEDROW when no row was touched
// and `mustTouch` is set, or the engine's failure with its text in *error.
HRESULT RunChange(ConnectionState& c, const std::string& sql, const Change& change, bool bindRowid,
                  std::int64_t rowid, bool mustTouch, std::string* error) {
  if (c.localTransaction && sqlite3_get_autocommit(c.db)) {
    *error = "the transaction was rolled back after an earlier failure";
    return E_FAIL;
  }
  StatementLease lease;
  int rc = c.AcquireInternal(sql, &lease);
  if (rc != SQLITE_OK) {
    *error = c.ErrorMessage();
    return MapResult(rc, *error);
  }
  sqlite3_stmt* stmt = lease.get();
  int index = 1;
  for (const InValue& v : change.values) {
    rc = BindValue(stmt, index++, v);
    if (rc != SQLITE_OK) {
      *error = c.ErrorMessage();
      return MapResult(rc, *error);
    }
  }
  if (bindRowid) sqlite3_bind_int64(stmt, index, rowid);
  bool began = false;
  rc = c.BeginWrite(&began);
  if (rc != SQLITE_OK) {
    *error = c.ErrorMessage();
    return MapResult(rc, *error);
  }
  rc = sqlite3_step(stmt);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) *error = c.ErrorMessage();
  const bool touched = ok && sqlite3_changes(c.db) > 0;
  lease.Release();
  std::string commitError;
  int commit = c.FinishWrite(began, ok, &commitError);
  if (!ok) return MapResult(rc, *error);
  if (commit != SQLITE_OK) {
    *error = commitError;
    return MapResult(commit, *error);
  }
  if (mustTouch && !touched) {
    *error = "the row was deleted";
    return DB_E_DELETEDROW;
  }
  return S_OK;
}

}  // namespace

HRESULT Rowset::SetData(const Binding* bindings, ULONG count) {
  m_error.clear();
  if (count && !bindings) return E_INVALIDARG;
  RowsetState& s = *m_state;
  Change change;
  TakeAll(bindings, count, &change);
  if (!s.changeable || !s.mayChange) {
    m_error = "the row set cannot change rows";
    return DB_E_NOTSUPPORTED;
  }
  if (s.position == RowsetState::Position::kDeleted) {
    m_error = "the row was deleted";
    return DB_E_DELETEDROW;
  }
  if (s.position != RowsetState::Position::kRow) {
    m_error = "there is no current row";
    return DB_E_BADROWHANDLE;
  }
  for (ULONG i = 0; i < count; ++i) {
    if (bindings[i].ordinal == 0 || bindings[i].ordinal > DBORDINAL(s.columns)) {
      m_error = "column ordinal outside the row set";
      return DB_E_BADORDINAL;
    }
  }
  if (change.failed) {
    m_error = "a value could not be converted";
    return DB_E_ERRORSOCCURRED;
  }
  if (change.values.empty()) return S_OK;
  const CachedStatement& entry = s.lease.entry();
  std::string sql = "UPDATE main.";
  AppendIdentifier(sql, entry.table);
  sql += " SET ";
  for (std::size_t i = 0; i < change.columns.size(); ++i) {
    if (i) sql += ',';
    AppendIdentifier(sql, entry.columns[std::size_t(change.columns[i])]);
    sql += "=?";
  }
  sql += " WHERE rowid=?";
  HRESULT hr = RunChange(*s.connection, sql, change, true, s.rowid, true, &m_error);
  if (hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  if (SUCCEEDED(hr)) s.stale = true;
  return hr;
}

HRESULT Rowset::Insert(const Binding* bindings, ULONG count) {
  m_error.clear();
  if (count && !bindings) return E_INVALIDARG;
  RowsetState& s = *m_state;
  Change change;
  TakeAll(bindings, count, &change);
  if (!s.changeable || !s.mayInsert) {
    m_error = "the row set cannot insert rows";
    return DB_E_NOTSUPPORTED;
  }
  for (ULONG i = 0; i < count; ++i) {
    if (bindings[i].ordinal == 0 || bindings[i].ordinal > DBORDINAL(s.columns)) {
      m_error = "column ordinal outside the row set";
      return DB_E_BADORDINAL;
    }
  }
  if (change.failed) {
    m_error = "a value could not be converted";
    return DB_E_ERRORSOCCURRED;
  }
  const CachedStatement& entry = s.lease.entry();
  std::string sql = "INSERT INTO main.";
  AppendIdentifier(sql, entry.table);
  if (change.values.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    sql += " (";
    for (std::size_t i = 0; i < change.columns.size(); ++i) {
      if (i) sql += ',';
      AppendIdentifier(sql, entry.columns[std::size_t(change.columns[i])]);
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < change.columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ')';
  }
  return RunChange(*s.connection, sql, change, false, 0, false, &m_error);
}

HRESULT Rowset::Delete() {
  m_error.clear();
  RowsetState& s = *m_state;
  if (!s.changeable || !s.mayDelete) {
    m_error = "the row set cannot delete rows";
    return DB_E_NOTSUPPORTED;
  }
  if (s.position == RowsetState::Position::kDeleted) {
    m_error = "the row was deleted";
    return DB_E_DELETEDROW;
  }
  if (s.position != RowsetState::Position::kRow) {
    // Deleting "no row" is refused, never a silent success.
    m_error = "there is no current row";
    return DB_E_BADROWHANDLE;
  }
  std::string sql = "DELETE FROM main.";
  AppendIdentifier(sql, s.lease.entry().table);
  sql += " WHERE rowid=?";
  HRESULT hr = RunChange(*s.connection, sql, Change(), true, s.rowid, true, &m_error);
  if (SUCCEEDED(hr) || hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  return hr;
}

}  // namespace Oledb
