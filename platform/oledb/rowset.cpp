// Streaming row sets, changeable by rowid over one table.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oledb/convert.h"
#include "platform/oledb/engine.h"
#include "platform/oledb/error_object.h"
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

// The rowid of the current row of a changeable row set: column 0 of its
// statement, read when a change first needs it. Walks that change nothing
// never read it; after a change it stays known, for the changes and the
// reread that follow.
std::int64_t CurrentRowid(RowsetState& s) {
  if (!s.rowidRead) {
    s.rowid = sqlite3_column_int64(s.lease.get(), 0);
    s.rowidRead = true;
  }
  return s.rowid;
}

// DB_E_DELETEDROW after Delete, DB_E_BADROWHANDLE without a current row.
HRESULT NeedCurrentRow(const RowsetState& s, std::string* error) {
  if (s.position == RowsetState::Position::kDeleted) {
    return Refuse(DB_E_DELETEDROW, error, "the row was deleted");
  }
  if (s.position != RowsetState::Position::kRow) {
    return Refuse(DB_E_BADROWHANDLE, error, "there is no current row");
  }
  return S_OK;
}

// The end of a walk, after a step that gave no row (`rc`): at the end of
// the rows or on a failure, which every later move repeats. The statement is
// reset at once, so that a finished row set holds no lock on the file. Out
// of line, so that the move to a row stays small.
[[gnu::noinline]] HRESULT EndOfRows(RowsetState& s, int rc, std::string* error) {
  sqlite3_stmt* stmt = s.lease.get();
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt);
    s.position = RowsetState::Position::kEnd;
    return DB_S_ENDOFROWSET;
  }
  s.failureText = s.connection->ErrorMessage();
  s.failure = MapResult(rc, s.failureText);
  sqlite3_reset(stmt);
  s.position = RowsetState::Position::kFailed;
  return Refuse(s.failure, error, s.failureText);
}

}  // namespace

Rowset::Rowset(std::unique_ptr<RowsetState> state) : m_state(std::move(state)) {}

Rowset::~Rowset() = default;

void Rowset::operator delete(Rowset* rowset, std::destroying_delete_t) {
  // The statement goes back to its connection before the connection may go.
  // Off a row it was reset already: before the first move, after a restart,
  // at the end of the rows or after a failed move.
  RowsetState& s = *rowset->m_state;
  if (s.position == RowsetState::Position::kRow || s.position == RowsetState::Position::kDeleted)
    s.lease.Release();
  else
    s.lease.ReleaseReset();
  const std::shared_ptr<ConnectionState> connection = std::move(s.connection);
  if (connection && connection->RecycleRowset(rowset)) return;
  rowset->~Rowset();
  ::operator delete(rowset);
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
      return Refuse(s.failure, &m_error, s.failureText);
    default:
      break;
  }
  sqlite3_stmt* stmt = s.lease.get();
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    s.position = RowsetState::Position::kRow;
    s.stale = false;
    if (s.offset) {
      s.rowidRead = false;  // read by the first change of the row (CurrentRowid)
      s.changesAtFetch = sqlite3_total_changes64(s.connection->db);
      // The notes of the row before are cleared only when there are any.
      if (s.typesNoted) {
        std::memset(s.types.data(), RowsetState::kTypeUnread, s.types.size());
        s.typesNoted = false;
      }
    }
    return S_OK;
  }
  return EndOfRows(s, rc, &m_error);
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

namespace {

// The row that was rewritten through row set `s`, read afresh by its rowid
// into `fresh`; DB_E_DELETEDROW when it is gone. Out of line, so that the
// plain fetch keeps a small frame.
[[gnu::noinline]] HRESULT RereadRow(RowsetState& s, StatementLease& fresh, std::string* error) {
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
  if (rc == SQLITE_DONE) return Refuse(DB_E_DELETEDROW, error, "the row was deleted");
  if (rc != SQLITE_ROW) {
    *error = s.connection->ErrorMessage();
    return MapResult(rc, *error);
  }
  return S_OK;
}

// Delivers the row that `source` stands on (the rowid first when `offset`
// is 1) into the bindings.
HRESULT DeliverFrom(RowsetState& s, sqlite3_stmt* source, int offset, const Binding* bindings, ULONG count,
                    std::ptrdiff_t shift, std::string* error) {
  // Fetching converts values in place (a BLOB read as text turns into text):
  // a changeable row set keeps the types as stored for a later change to
  // compare with.
  const bool keepTypes = offset != 0;
  static_assert(RowsetState::kTypeUnread == 0, "DeliverRow fills the entries that are 0");
  TypeNotes notes{s.types.data(), false};

  // A truncated value is a warning, told by its status alone; values that
  // could not be returned make the call report errors.
  const ULONG errors = DeliverRow(source, offset, bindings, count, shift, keepTypes ? &notes : nullptr);
  if (notes.noted) s.typesNoted = true;
  if (errors == 0) return S_OK;
  if (errors == count) return Refuse(DB_E_ERRORSOCCURRED, error, "some values could not be returned");
  *error = "some values could not be returned";
  return DB_S_ERRORSOCCURRED;
}

}  // namespace

DBORDINAL Rowset::LastColumn(const Binding* bindings, ULONG count) {
  DBORDINAL last = 0;
  for (ULONG i = 0; i < count; ++i) last = std::max(last, DBORDINAL(bindings[i].ordinal - 1));
  return last;
}

HRESULT Rowset::GetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift) {
  return GetData(bindings, count, shift, bindings ? LastColumn(bindings, count) : 0);
}

HRESULT Rowset::GetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift, DBORDINAL last) {
  m_error.clear();
  RowsetState& s = *m_state;
  if (s.position != RowsetState::Position::kRow) return NeedCurrentRow(s, &m_error);
  if (count) {
    if (!bindings) return E_INVALIDARG;
    if (last >= DBORDINAL(s.columns)) return Refuse(DB_E_BADORDINAL, &m_error, "column ordinal outside the row set");
  }
  if (s.stale) {
    // The row was rewritten through this row set: read what it holds now.
    StatementLease fresh;
    if (const HRESULT hr = RereadRow(s, fresh, &m_error); FAILED(hr)) return hr;
    return DeliverFrom(s, fresh.get(), 0, bindings, count, shift, &m_error);
  }
  return DeliverFrom(s, s.lease.get(), s.offset, bindings, count, shift, &m_error);
}

namespace {

using Change = RowChange;

// Empties a row set's change when the call that made it ends, so that the
// state keeps no view of the consumer's buffer nor the bytes of a storage
// object beyond the call.
class ChangeScope {
 public:
  explicit ChangeScope(Change& change) : m_change(change) {}
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;
  ~ChangeScope() { m_change.Clear(); }

 private:
  Change& m_change;
};

// DB_E_BADORDINAL or DB_E_ERRORSOCCURRED when a value of the change could
// not be taken.
HRESULT ValuesTaken(const Change& change, std::string* error) {
  if (change.badOrdinal) {
    return Refuse(DB_E_BADORDINAL, error, "column ordinal outside the row set");
  }
  if (change.failed) {
    return Refuse(DB_E_ERRORSOCCURRED, error, "a value could not be converted");
  }
  return S_OK;
}

void TakeAll(const Binding* bindings, ULONG count, std::ptrdiff_t shift, int columns, Change* change) {
  change->Clear();
  change->values.reserve(count);
  change->columns.reserve(count);
  int last = -1;  // the highest column taken so far: bindings usually ascend
  for (ULONG i = 0; i < count; ++i) {
    // Taken into a new last element, which stays only when it is a value
    // for a column not taken before.
    InValue& v = change->values.emplace_back();
    if (TakeValue(bindings[i], shift, InUse::kChange, &v) != DBSTATUS_S_OK) {
      ++change->failed;
      change->values.pop_back();
      continue;
    }
    const DBORDINAL ordinal = bindings[i].ordinal;
    if (ordinal == 0 || ordinal > DBORDINAL(columns)) {
      change->badOrdinal = true;
      change->values.pop_back();
      continue;
    }
    if (v.kind == InValue::Kind::kSkip || v.kind == InValue::Kind::kDefault) {
      change->values.pop_back();
      continue;
    }
    const int column = int(ordinal) - 1;
    if (column <= last) {
      auto at = std::find(change->columns.begin(), change->columns.end(), column);
      if (at != change->columns.end()) {
        change->values[std::size_t(at - change->columns.begin())] = std::move(v);
        change->values.pop_back();
        continue;
      }
    }
    last = std::max(last, column);
    change->columns.push_back(column);
  }
}

// The INSERT ('I') or UPDATE ('U') statement of a changeable row set for the
// columns of a change, or its DELETE ('D', no columns), built once per row-set
// text and set of columns.
std::shared_ptr<CachedStatement> ChangeEntry(const std::shared_ptr<CachedStatement>& rowsetEntry, char kind,
                                             const std::vector<int>& columns) {
  for (const ChangeStatement& c : rowsetEntry->changes)
    if (c.kind == kind && c.columns == columns && c.entry->valid) return c.entry;
  auto entry = std::make_shared<CachedStatement>();
  std::string& sql = entry->sql;
  if (kind == 'D') {
    sql = "DELETE FROM main.";
    AppendIdentifier(sql, rowsetEntry->table);
    sql += " WHERE rowid=?";
  } else if (kind == 'I') {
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

// Which columns of a changeable row set cost index or relation work when
// written with the value they hold: SQLite deletes and re-inserts the index
// entries of every indexed column an UPDATE sets, and looks up the relations
// of every foreign key column it sets, whether the value changes or not.
// Columns of the primary key, of an index or of a foreign key of the table
// count; an index over expressions or with a WHERE clause makes every column
// count. A table with triggers gets no list at all (UPDATE OF triggers fire
// by the columns set), nor does one whose schema cannot be read.
const std::vector<bool>& CostlyColumns(ConnectionState& c, CachedStatement& entry) {
  if (entry.costKnown) return entry.costly;
  entry.costKnown = true;
  entry.costly.clear();
  static const std::string kFacts =
      "SELECT 0, name FROM pragma_table_info(?1, 'main') WHERE pk > 0 "
      "UNION ALL SELECT il.partial OR ii.cid < 0, ii.name "
      "FROM pragma_index_list(?1, 'main') AS il, pragma_index_info(il.name, 'main') AS ii "
      "UNION ALL SELECT 0, \"from\" FROM pragma_foreign_key_list(?1, 'main') "
      "UNION ALL SELECT 2, NULL FROM main.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE "
      "UNION ALL SELECT 2, NULL FROM temp.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE";
  StatementLease lease;
  if (c.AcquireInternal(kFacts, &lease) != SQLITE_OK) return entry.costly;
  sqlite3_stmt* stmt = lease.get();
  sqlite3_bind_text(stmt, 1, entry.table.data(), int(entry.table.size()), SQLITE_STATIC);
  std::vector<bool> costly(entry.columns.size(), false);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const int kind = sqlite3_column_int(stmt, 0);
    if (kind == 2) return entry.costly;
    if (kind == 1) {
      costly.assign(costly.size(), true);
      continue;
    }
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    if (!name) continue;
    for (std::size_t i = 0; i < costly.size(); ++i)
      if (sqlite3_stricmp(entry.columns[i].c_str(), name) == 0) costly[i] = true;
  }
  if (rc == SQLITE_DONE) entry.costly = std::move(costly);
  return entry.costly;
}

// Whether the value `v` is stored as it is: the same type, the same bytes.
bool Holds(sqlite3_stmt* stmt, int column, int type, const InValue& v) {
  switch (v.kind) {
    case InValue::Kind::kNull:
      return type == SQLITE_NULL;
    case InValue::Kind::kInt:
      return type == SQLITE_INTEGER && sqlite3_column_int64(stmt, column) == v.i;
    case InValue::Kind::kReal: {
      if (type != SQLITE_FLOAT) return false;
      const double r = sqlite3_column_double(stmt, column);
      return std::memcmp(&r, &v.r, sizeof r) == 0;
    }
    case InValue::Kind::kText: {
      if (type != SQLITE_TEXT) return false;
      const unsigned char* p = sqlite3_column_text(stmt, column);
      const std::string_view text = v.View();
      return p && std::size_t(sqlite3_column_bytes(stmt, column)) == text.size() &&
             std::memcmp(p, text.data(), text.size()) == 0;
    }
    case InValue::Kind::kBlob: {
      if (type != SQLITE_BLOB) return false;
      const void* p = sqlite3_column_blob(stmt, column);
      const std::string_view bytes = v.View();
      if (std::size_t(sqlite3_column_bytes(stmt, column)) != bytes.size()) return false;
      return bytes.empty() || std::memcmp(p, bytes.data(), bytes.size()) == 0;
    }
    default:
      return false;
  }
}

// Leaves out of a change of the current row the costly columns that keep
// the value they hold, so that rewriting a row with its own key does not
// rebuild the key's index entries. The stored row comes out the same, with
// the same constraints met. The values fetched are the row's only as long
// as no statement of the connection changed a row since the fetch (this row
// set's own rewrites count too; other connections cannot commit while the
// row set's statement holds its read lock). A change that would keep no
// column is made whole.
void LeaveOutUnchanged(RowsetState& s, Change* change) {
  ConnectionState& c = *s.connection;
  const std::shared_ptr<CachedStatement>& entry = s.lease.shared();
  if (!entry->valid || s.types.size() != std::size_t(s.columns) ||
      sqlite3_total_changes64(c.db) != s.changesAtFetch)
    return;
  const std::vector<bool>& costly = CostlyColumns(c, *entry);
  if (costly.empty()) return;
  sqlite3_stmt* row = s.lease.get();
  const std::size_t n = change->columns.size();
  std::vector<unsigned char>& unchanged = change->unchanged;
  unchanged.assign(n, 0);
  std::size_t left = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int column = change->columns[i];
    if (!costly[std::size_t(column)]) continue;
    const int at = column + s.offset;
    const unsigned char stored = s.types[std::size_t(column)];
    const int type = stored != RowsetState::kTypeUnread ? stored : sqlite3_column_type(row, at);
    if (Holds(row, at, type, change->values[i])) {
      unchanged[i] = 1;
      ++left;
    }
  }
  if (left == 0 || left == n) {
    unchanged.clear();
    return;
  }
  // The values stay where they are (RunChange passes over the ones left
  // out); the columns of the statement are the others, in their order.
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!unchanged[i]) change->columns[k++] = change->columns[i];
  change->columns.resize(k);
}

}  // namespace

namespace {

// Runs one change statement of a row set, inside the session's transaction
// or one of its own. Returns S_OK, DB_E_DELETEDROW when no row was touched
// and `mustTouch` is set, or the engine's failure with its text in *error.
HRESULT RunChange(ConnectionState& c, const std::shared_ptr<CachedStatement>& entry, const Change& change,
                  bool bindRowid, std::int64_t rowid, bool mustTouch, std::string* error) {
  if (c.localTransaction && sqlite3_get_autocommit(c.db)) {
    return Refuse(E_FAIL, error, "the transaction was rolled back after an earlier failure");
  }
  StatementLease lease;
  int rc = c.Acquire(entry, &lease);
  if (rc != SQLITE_OK) {
    *error = c.ErrorMessage();
    return MapResult(rc, *error);
  }
  sqlite3_stmt* stmt = lease.get();
  // The statement was built for these values: each of its markers gets one.
  int index = 1;
  const bool leftOut = !change.unchanged.empty();
  for (std::size_t i = 0; i < change.values.size(); ++i) {
    if (leftOut && change.unchanged[i]) continue;
    rc = BindValue(stmt, index++, change.values[i]);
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
    return Refuse(DB_E_DELETEDROW, error, "the row was deleted");
  }
  return S_OK;
}

}  // namespace

HRESULT Rowset::SetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift) {
  m_error.clear();
  if (count && !bindings) return E_INVALIDARG;
  RowsetState& s = *m_state;
  Change& change = s.change;
  const ChangeScope scope(change);
  TakeAll(bindings, count, shift, s.columns, &change);
  if (!s.changeable || !s.mayChange) {
    return Refuse(DB_E_NOTSUPPORTED, &m_error, "the row set cannot change rows");
  }
  if (const HRESULT hr = NeedCurrentRow(s, &m_error); FAILED(hr)) return hr;
  if (const HRESULT hr = ValuesTaken(change, &m_error); FAILED(hr)) return hr;
  if (change.values.empty()) return S_OK;
  LeaveOutUnchanged(s, &change);
  HRESULT hr = RunChange(*s.connection, ChangeEntry(s.lease.shared(), 'U', change.columns), change, true, CurrentRowid(s),
                         true, &m_error);
  if (hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  if (SUCCEEDED(hr)) s.stale = true;
  return hr;
}

HRESULT Rowset::Insert(const Binding* bindings, ULONG count, std::ptrdiff_t shift) {
  m_error.clear();
  if (count && !bindings) return E_INVALIDARG;
  RowsetState& s = *m_state;
  Change& change = s.change;
  const ChangeScope scope(change);
  TakeAll(bindings, count, shift, s.columns, &change);
  if (!s.changeable || !s.mayInsert) {
    return Refuse(DB_E_NOTSUPPORTED, &m_error, "the row set cannot insert rows");
  }
  if (const HRESULT hr = ValuesTaken(change, &m_error); FAILED(hr)) return hr;
  return RunChange(*s.connection, ChangeEntry(s.lease.shared(), 'I', change.columns), change, false, 0, false,
                   &m_error);
}

HRESULT Rowset::Delete() {
  m_error.clear();
  RowsetState& s = *m_state;
  if (!s.changeable || !s.mayDelete) {
    return Refuse(DB_E_NOTSUPPORTED, &m_error, "the row set cannot delete rows");
  }
  // Deleting "no row" is refused, never a silent success.
  if (const HRESULT hr = NeedCurrentRow(s, &m_error); FAILED(hr)) return hr;
  const std::shared_ptr<CachedStatement> entry = ChangeEntry(s.lease.shared(), 'D', {});
  HRESULT hr = RunChange(*s.connection, entry, Change(), true, CurrentRowid(s), true, &m_error);
  if (SUCCEEDED(hr) || hr == DB_E_DELETEDROW) s.position = RowsetState::Position::kDeleted;
  return hr;
}

}  // namespace Oledb
