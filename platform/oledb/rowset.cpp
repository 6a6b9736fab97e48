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

  // A truncated value is a warning, told by its status alone; values that
  // could not be returned make the call report errors.
  ULONG errors = 0;
  for (ULONG i = 0; i < count; ++i)
    if (DeliverColumn(source, int(bindings[i].ordinal - 1) + offset, bindings[i]) == OutResult::kError) ++errors;
  if (errors == 0) return S_OK;
  m_error = "some values could not be returned";
  return (errors == count) ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

namespace {

// The values of a change, taken from the consumer's buffer (which releases
// the storage objects among them), one per column in the order of the
// bindings; a later binding of the same column wins.
struct Change {
  std::vector<InValue> values;
  std::vector<int> columns;  // 0-based column of each value
  int failed = 0;
  bool badOrdinal = false;
};

void TakeAll(const Binding* bindings, ULONG count, int columns, Change* change) {
  change->values.reserve(count);
  change->columns.reserve(count);
  std::vector<int> slot;  // column -> index into values, for repeated columns
  for (ULONG i = 0; i < count; ++i) {
    InValue v;
    if (TakeValue(bindings[i], InUse::kChange, &v) != DBSTATUS_S_OK) {
      ++change->failed;
      continue;
    }
    const DBORDINAL ordinal = bindings[i].ordinal;
    if (ordinal == 0 || ordinal > DBORDINAL(columns)) {
      change->badOrdinal = true;
      continue;
    }
    if (v.kind == InValue::Kind::kSkip || v.kind == InValue::Kind::kDefault) continue;
    const int column = int(ordinal) - 1;
    if (slot.empty()) slot.assign(std::size_t(columns), -1);
    int& at = slot[std::size_t(column)];
    if (at >= 0) {
      change->values[std::size_t(at)] = std::move(v);
    } else {
      at = int(change->values.size());
      change->values.push_back(std::move(v));
      change->columns.push_back(column);
    }
  }
}

// The INSERT ('I') or UPDATE ('U') statement of a changeable row set for the
// columns of a change, built once per set of columns.
std::shared_ptr<CachedStatement> ChangeEntry(const std::shared_ptr<CachedStatement>& rowsetEntry, char kind,
                                             const std::vector<int>& columns) {
  for (const ChangeStatement& c : rowsetEntry->changes)
    if (c.kind == kind && c.columns == columns && c.entry->valid) return c.entry;
  auto entry = std::make_shared<CachedStatement>();
  std::string& sql = entry->sql;
  if (kind == 'I') {
    sql = "INSERT INTO main.";
    AppendIdentifier(sql, rowsetEntry->table);
    if (columns.empty()) {
      sql += " DEFAULT VALUES";
    } else {
      sql += " (";
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ',';
        AppendIdentifier(sql, rowsetEntry->columns[std::size_t(columns[i])]);
      }
      sql += ") VALUES (";
      for (std::size_t i = 0; i < columns.size(); ++i) sql += i ? ",?" : "?";
      sql += ')';
    }
  } else {
    sql = "UPDATE main.";
    AppendIdentifier(sql, rowsetEntry->table);
    sql += " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) sql += ',';
      AppendIdentifier(sql, rowsetEntry->columns[std::size_t(columns[i])]);
      sql += "=?";
    }
    sql += " WHERE rowid=?";
  }
  // A few column sets per row-set text are usual; more start over.
  if (rowsetEntry->changes.size() >= 8) rowsetEntry->changes.clear();
  rowsetEntry->changes.push_back({kind, columns, entry});
  return entry;
}

}  // namespace

namespace {

// Runs one change statement of a row set, inside the session's transaction
// or one of its own. Returns S_OK, DB_E_DELETEDROW when no row was touched
// and `mustTouch` is set, or the engine's failure with its text in *error.
HRESULT RunChange(ConnectionState& c, const std::shared_ptr<CachedStatement>& entry, const Change& change,
                  bool bindRowid, std::int64_t rowid, bool mustTouch, std::string* error) {
  if (c.localTransaction && sqlite3_get_autocommit(c.db)) {
    *error = "the transaction was rolled back after an earlier failure";
    return E_FAIL;
  }
  StatementLease lease;
  int rc = c.Acquire(entry, &lease);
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
  TakeAll(bindings, count, s.columns, &change);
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
  if (change.badOrdinal) {
    m_error = "column ordinal outside the row set";
    return DB_E_BADORDINAL;
  }
  if (change.failed) {
    m_error = "a value could not be converted";
    return DB_E_ERRORSOCCURRED;
  }
  if (change.values.empty()) return S_OK;
  HRESULT hr = RunChange(*s.connection, ChangeEntry(s.lease.shared(), 'U', change.columns), change, true, s.rowid,
                         true, &m_error);
  if (hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  if (SUCCEEDED(hr)) s.stale = true;
  return hr;
}

HRESULT Rowset::Insert(const Binding* bindings, ULONG count) {
  m_error.clear();
  if (count && !bindings) return E_INVALIDARG;
  RowsetState& s = *m_state;
  Change change;
  TakeAll(bindings, count, s.columns, &change);
  if (!s.changeable || !s.mayInsert) {
    m_error = "the row set cannot insert rows";
    return DB_E_NOTSUPPORTED;
  }
  if (change.badOrdinal) {
    m_error = "column ordinal outside the row set";
    return DB_E_BADORDINAL;
  }
  if (change.failed) {
    m_error = "a value could not be converted";
    return DB_E_ERRORSOCCURRED;
  }
  return RunChange(*s.connection, ChangeEntry(s.lease.shared(), 'I', change.columns), change, false, 0, false,
                   &m_error);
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
  std::shared_ptr<CachedStatement>& entry = s.deleteEntry;
  if (!entry || !entry->valid) {
    entry = std::make_shared<CachedStatement>();
    entry->sql = "DELETE FROM main.";
    AppendIdentifier(entry->sql, s.lease.entry().table);
    entry->sql += " WHERE rowid=?";
  }
  HRESULT hr = RunChange(*s.connection, entry, Change(), true, s.rowid, true, &m_error);
  if (SUCCEEDED(hr) || hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  return hr;
}

}  // namespace Oledb
