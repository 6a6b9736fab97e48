// Sessions with their local transactions, and commands.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>

#include "platform/oledb/convert.h"
#include "platform/oledb/dialect.h"
#include "platform/oledb/engine.h"
#include "platform/oledb/error_object.h"
#include "platform/oledb/provider.h"
#include "platform/oledb/rowset_state.h"
#include "platform/win/text.h"

namespace Oledb {

// ---------------------------------------------------------------------------
// Session

Session::Session(std::shared_ptr<ConnectionState> connection) : m_connection(std::move(connection)) {
  m_connection->attached = true;
}

Session::~Session() {
  ConnectionState& c = *m_connection;
  if (c.localTransaction) {
    c.Rollback();
    c.localTransaction = false;
  }
  c.attached = false;
  c.spareCommands.Clear();
}

bool Session::InTransaction() const { return m_connection->localTransaction; }

HRESULT Session::StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, ULONG* transactionLevel) {
  m_error.clear();
  ClearErrorObject();
  if (transactionLevel) *transactionLevel = 0;
  ConnectionState& c = *m_connection;
  if (c.localTransaction || !sqlite3_get_autocommit(c.db)) {
    return Refuse(XACT_E_XTIONEXISTS, &m_error, "a transaction is already running on this session");
  }
  switch (isoLevel) {
    case ISOLATIONLEVEL_UNSPECIFIED:
    case ISOLATIONLEVEL_READUNCOMMITTED:
    case ISOLATIONLEVEL_READCOMMITTED:
    case ISOLATIONLEVEL_REPEATABLEREAD:
    case ISOLATIONLEVEL_SERIALIZABLE:
      // The engine isolates every transaction completely, which satisfies each.
      break;
    default:
      return Refuse(XACT_E_ISOLATIONLEVEL, &m_error, "isolation level not supported");
  }
  if (isoFlags != 0) {
    return Refuse(XACT_E_NOISORETAIN, &m_error, "isolation flags not supported");
  }
  // A write transaction takes the write lock at once, so that two writers
  // wait for each other instead of failing on a lock upgrade. On a
  // read-only file the transaction only reads; its first write fails.
  c.PrepareWrite();
  int rc = c.Run(c.readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    m_error = c.ErrorMessage();
    return MapResult(rc, m_error);
  }
  c.localTransaction = true;
  if (transactionLevel) *transactionLevel = 1;
  return S_OK;
}

HRESULT Session::Commit(bool retaining, DWORD grfTC, DWORD /*grfRM*/) {
  m_error.clear();
  ConnectionState& c = *m_connection;
  if (!c.localTransaction) {
    return Refuse(XACT_E_NOTRANSACTION, &m_error, "no transaction is running on this session");
  }
  if (grfTC & XACTTC_ASYNC) {
    return Refuse(XACT_E_NOTSUPPORTED, &m_error, "asynchronous commit not supported");
  }
  c.localTransaction = false;
  if (sqlite3_get_autocommit(c.db)) {
    // The engine already rolled the transaction back after a failure.
    m_error = "the transaction was rolled back after an earlier failure";
    PostErrorObject(m_error);
    return XACT_E_COMMITFAILED;
  }
  int rc = c.Run("COMMIT");
  if (rc != SQLITE_OK) {
    // A transaction that cannot be committed is not left holding the write
    // lock: it is rolled back and the failure reported.
    m_error = c.ErrorMessage();
    PostErrorObject(m_error);
    c.Rollback();
    c.CommitFailed();
    return XACT_E_COMMITFAILED;
  }
  c.WriteEnded();
  if (retaining) return StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr);
  return S_OK;
}

HRESULT Session::Abort(const BOID* /*reason*/, bool retaining, bool async) {
  m_error.clear();
  ConnectionState& c = *m_connection;
  if (!c.localTransaction) {
    return Refuse(XACT_E_NOTRANSACTION, &m_error, "no transaction is running on this session");
  }
  if (async) {
    return Refuse(XACT_E_NOTSUPPORTED, &m_error, "asynchronous abort not supported");
  }
  c.localTransaction = false;
  const int rc = c.Rollback(&m_error);
  if (rc != SQLITE_OK) return MapResult(rc, m_error);
  if (retaining) return StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr);
  return S_OK;
}

HRESULT Session::CreateCommand(std::unique_ptr<Command>* out) {
  m_error.clear();
  if (!out) return E_POINTER;
  out->reset(new Command(m_connection));
  return S_OK;
}

HRESULT Session::CreateCommand(CommandPtr* out) {
  m_error.clear();
  if (!out) return E_POINTER;
  out->reset();
  Command* command = m_connection->spareCommands.Take().release();
  out->reset(command ? command : new Command(m_connection));
  return S_OK;
}

void CommandRecycler::operator()(Command* command) const {
  ConnectionState* c = command->m_connection.get();
  // A spare keeps its connection: the session's end drops the spares.
  if (c && c->attached && !c->spareCommands.Full()) {
    command->Reset();
    c->spareCommands.Give(command);
    return;
  }
  delete command;
}

// ---------------------------------------------------------------------------
// Command

namespace {

// Texts longer than this give their room back when their command ends.
constexpr std::size_t kKeptTextBytes = 1024;

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) & 0x80) return false;
  return true;
}

bool KnownDialect(REFGUID dialect) { return dialect == DBGUID_DEFAULT || dialect == DBGUID_SQL; }

}  // namespace

Command::Command(std::shared_ptr<ConnectionState> connection) : m_connection(std::move(connection)) {}

Command::~Command() = default;

inline void Command::Reset() {
  // The text stays for the next SetText to compare with.
  if (m_key.capacity() > kKeptTextBytes) {
    std::string().swap(m_key);
    m_keyIsText = false;
    m_entry.reset();
  }
  if (!m_wide.empty()) std::u16string().swap(m_wide);
  m_wideKnown = false;
  m_hasText = false;
  m_props = Props();
  m_error.clear();
}

HRESULT Command::SetText(REFGUID dialect, std::u16string_view text) {
  m_error.clear();
  if (!KnownDialect(dialect)) {
    return Refuse(DB_E_DIALECTNOTSUPPORTED, &m_error, "command dialect not supported");
  }
  // A text passed with its terminating NUL ends there.
  const std::size_t nul = text.find(u'\0');
  if (nul != std::u16string_view::npos) text = text.substr(0, nul);
  m_key.assign(1, '\0');
  m_key += Win::WideToUtf8(text);
  m_keyIsText = false;
  m_entry.reset();
  m_wide.assign(text.data(), text.size());
  m_wideKnown = true;
  m_hasText = true;
  return S_OK;
}

HRESULT Command::SetText(REFGUID dialect, std::string_view text) {
  m_error.clear();
  if (!KnownDialect(dialect)) {
    return Refuse(DB_E_DIALECTNOTSUPPORTED, &m_error, "command dialect not supported");
  }
  m_wide.clear();
  m_wideKnown = false;
  m_hasText = true;
  // The text of the last use again (it holds no NUL, so neither does text).
  if (m_keyIsText && m_key.size() == text.size() + 1 && std::memcmp(m_key.data() + 1, text.data(), text.size()) == 0)
    return S_OK;
  if (const void* nul = std::memchr(text.data(), '\0', text.size()))
    text = text.substr(0, std::size_t(static_cast<const char*>(nul) - text.data()));
  m_key.assign(1, '\0');
  m_entry.reset();
  // Statement texts are plain ASCII as a rule, the same bytes in UTF-8.
  m_keyIsText = IsAscii(text);
  if (m_keyIsText) m_key.append(text.data(), text.size());
  else m_key += Win::AnsiToUtf8(text);
  return S_OK;
}

std::u16string_view Command::DiagnosticText() const {
  if (!m_hasText) return std::u16string_view();
  if (!m_wideKnown) {
    m_wide = Win::Utf8ToWide(std::string_view(m_key).substr(1));
    m_wideKnown = true;
  }
  return m_wide;
}

namespace {

bool IsBool(const VARIANT& v) { return v.vt == VT_BOOL; }
bool IsI4(const VARIANT& v) { return v.vt == VT_I4 || v.vt == VT_I2; }
LONG I4(const VARIANT& v) { return v.vt == VT_I2 ? LONG(v.iVal) : v.lVal; }

}  // namespace

Command::GrantedSet::Prop Command::GrantedProp(const DBPROP& p) {
  GrantedSet::Prop prop{p.dwPropertyID, p.dwOptions, p.vValue.vt, 0};
  std::memcpy(&prop.bits, &p.vValue.dblVal, sizeof prop.bits);
  return prop;
}

inline bool Command::GrantedAgain(DBPROPSET& set, const Props& before) {
  const GrantedSet& g = m_granted;
  if (g.count == 0 || set.cProperties != g.count || !set.rgProperties || !(g.before == before) ||
      std::memcmp(&set.guidPropertySet, &DBPROPSET_ROWSET, sizeof(GUID)) != 0)
    return false;
  // The statuses are written on the way: after a difference the full check
  // writes every one again.
  for (ULONG i = 0; i < g.count; ++i) {
    DBPROP& prop = set.rgProperties[i];
    const GrantedSet::Prop p = GrantedProp(prop);
    const GrantedSet::Prop& q = g.props[i];
    if (p.id != q.id || p.options != q.options || p.vt != q.vt || p.bits != q.bits) return false;
    prop.dwStatus = DBPROPSTATUS_OK;
  }
  m_props = g.after;
  return true;
}

void Command::KeepGranted(const DBPROPSET& set, const Props& before, const Props& after) {
  GrantedSet& g = m_granted;
  g.count = 0;
  if (set.cProperties == 0 || set.cProperties > GrantedSet::kMaxProps || set.guidPropertySet != DBPROPSET_ROWSET)
    return;
  for (ULONG i = 0; i < set.cProperties; ++i) g.props[i] = GrantedProp(set.rgProperties[i]);
  g.before = before;
  g.after = after;
  g.count = set.cProperties;
}

HRESULT Command::SetProperties(DBPROPSET* sets, ULONG setCount) {
  m_error.clear();
  if (setCount && !sets) return E_INVALIDARG;
  Props before = m_props;
  before.refused = false;
  if (setCount == 1 && GrantedAgain(sets[0], before)) return S_OK;
  return TakeProperties(sets, setCount, before);
}

HRESULT Command::TakeProperties(DBPROPSET* sets, ULONG setCount, Props before) {
  Props props = before;
  ULONG total = 0, taken = 0;
  for (ULONG s = 0; s < setCount; ++s) {
    DBPROPSET& set = sets[s];
    if (set.cProperties && !set.rgProperties) return E_INVALIDARG;
    const bool rowsetSet = set.guidPropertySet == DBPROPSET_ROWSET;
    for (ULONG i = 0; i < set.cProperties; ++i) {
      DBPROP& p = set.rgProperties[i];
      ++total;
      DBPROPSTATUS status = DBPROPSTATUS_OK;
      const bool empty = p.vValue.vt == VT_EMPTY;  // the default of the property
      if (!rowsetSet) {
        status = DBPROPSTATUS_NOTSUPPORTED;
      } else if (p.dwOptions != DBPROPOPTIONS_REQUIRED && p.dwOptions != DBPROPOPTIONS_OPTIONAL) {
        status = DBPROPSTATUS_BADOPTION;
      } else {
        switch (p.dwPropertyID) {
          case DBPROP_IRowsetChange:
            if (empty) props.change = false;
            else if (IsBool(p.vValue)) props.change = p.vValue.boolVal != VARIANT_FALSE;
            else status = DBPROPSTATUS_BADVALUE;
            break;
          case DBPROP_UPDATABILITY:
            if (empty) {
              props.updatabilitySet = false;
            } else if (IsI4(p.vValue) &&
                       (I4(p.vValue) & ~(DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT)) == 0) {
              props.updatabilitySet = true;
              props.updatability = I4(p.vValue);
            } else {
              status = DBPROPSTATUS_BADVALUE;
            }
            break;
          case DBPROP_DELAYSTORAGEOBJECTS:
            // Writes through storage objects always take effect at once; without
            // deferred updates the two settings behave alike.
            if (!empty && !IsBool(p.vValue)) status = DBPROPSTATUS_BADVALUE;
            break;
          case DBPROP_LOCKMODE:
            if (!empty && !(IsI4(p.vValue) && (I4(p.vValue) == DBPROPVAL_LM_NONE ||
                                                I4(p.vValue) == DBPROPVAL_LM_SINGLEROW)))
              status = DBPROPSTATUS_BADVALUE;
            break;
          case DBPROP_IRowset:
            if (!empty && !(IsBool(p.vValue) && p.vValue.boolVal != VARIANT_FALSE))
              status = DBPROPSTATUS_NOTSETTABLE;
            break;
          case DBPROP_IRowsetUpdate:
            // Deferred updates are not offered.
            if (!empty && !(IsBool(p.vValue) && p.vValue.boolVal == VARIANT_FALSE))
              status = IsBool(p.vValue) ? DBPROPSTATUS_NOTSUPPORTED : DBPROPSTATUS_BADVALUE;
            break;
          default:
            status = DBPROPSTATUS_NOTSUPPORTED;
            break;
        }
      }
      if (status != DBPROPSTATUS_OK && p.dwOptions == DBPROPOPTIONS_OPTIONAL && status != DBPROPSTATUS_BADOPTION)
        status = DBPROPSTATUS_NOTSET;
      p.dwStatus = status;
      if (status == DBPROPSTATUS_OK) {
        ++taken;
      } else if (p.dwOptions != DBPROPOPTIONS_OPTIONAL) {
        props.refused = true;
      }
    }
  }
  m_props = props;
  if (taken == total) {
    if (setCount == 1) KeepGranted(sets[0], before, props);
    return S_OK;
  }
  if (taken == 0) return Refuse(DB_E_ERRORSOCCURRED, &m_error, "some properties were not granted");
  m_error = "some properties were not granted";
  return DB_S_ERRORSOCCURRED;
}

namespace {

// The first keyword of a statement, upper-cased ("SELECT", "INSERT", ...).
std::string FirstKeyword(std::string_view sql, std::size_t* end = nullptr) {
  std::size_t i = 0;
  for (;;) {
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n')) ++i;
    if (i + 1 < sql.size() && sql[i] == '-' && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      continue;
    }
    if (i + 1 < sql.size() && sql[i] == '/' && sql[i + 1] == '*') {
      std::size_t close = sql.find("*/", i + 2);
      i = close == std::string_view::npos ? sql.size() : close + 2;
      continue;
    }
    break;
  }
  std::string word;
  while (i < sql.size() && ((sql[i] >= 'A' && sql[i] <= 'Z') || (sql[i] >= 'a' && sql[i] <= 'z'))) {
    word += char(sql[i] >= 'a' ? sql[i] - 32 : sql[i]);
    ++i;
  }
  if (end) *end = i;
  return word;
}

// Whether a word occurs in the text as a keyword outside quotes.
bool HasKeyword(std::string_view sql, std::string_view word) {
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      continue;
    }
    if (c == '[') {
      quote = ']';
      continue;
    }
    auto isWord = [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    };
    if (!isWord(c) || (i > 0 && isWord(sql[i - 1]))) continue;
    std::size_t j = 0;
    while (j < word.size() && i + j < sql.size() &&
           (sql[i + j] == word[j] || sql[i + j] == char(word[j] + 32)))
      ++j;
    if (j == word.size() && (i + j >= sql.size() || !isWord(sql[i + j]))) return true;
  }
  return false;
}

bool OnlyBlanks(const char* tail) {
  for (; tail && *tail; ++tail)
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') return false;
  return true;
}

// Whether a statement prepared with the rowid in front reads plain rows of
// one table, each column a column of that table, so that rows can be
// changed by rowid.
bool ReadsOneTable(sqlite3_stmt* stmt, CachedStatement* entry) {
  const int n = sqlite3_column_count(stmt);
  if (n < 1) return false;
  const char* table = sqlite3_column_table_name(stmt, 0);
  const char* database = sqlite3_column_database_name(stmt, 0);
  if (!table || !database || std::strcmp(database, "main") != 0) return false;
  std::vector<std::string> columns;
  for (int i = 1; i < n; ++i) {
    const char* t = sqlite3_column_table_name(stmt, i);
    const char* d = sqlite3_column_database_name(stmt, i);
    const char* o = sqlite3_column_origin_name(stmt, i);
    if (!t || !d || !o || std::strcmp(t, table) != 0 || std::strcmp(d, "main") != 0) return false;
    columns.emplace_back(o);
  }
  entry->table = table;
  entry->columns = std::move(columns);
  return true;
}

// Whether `params` give every one of a statement's markers a value, as
// they do in the usual order: ordinals 1, 2, ... (any other order counts
// as not).
bool BindsEveryMarker(const Binding* params, ULONG count, int markers) {
  if (count < ULONG(markers)) return false;
  for (int i = 0; i < markers; ++i)
    if (params[i].ordinal != DBORDINAL(i + 1)) return false;
  return true;
}

// Binds `params`, as far as stmt has markers for them, with their values
// taken into `values` (the bound texts point into these). A reused state's
// values are taken over one by one, their texts' room with them; those left
// over are dropped. S_OK, or the failure with its text in *error. Inlined
// into both opens: every operation runs it, and its call would cost a frame
// of eight arguments.
[[gnu::always_inline]] inline HRESULT BindParameters(ConnectionState& c, sqlite3_stmt* stmt, int markers,
                                                     const Binding* params, ULONG paramCount, std::ptrdiff_t shift,
                                                     std::vector<InValue>& values, std::string* error) {
  // Room for a value per binding at once: no reallocation moves the values
  // that bound texts point into.
  if (values.size() < paramCount) values.resize(paramCount);
  // The statement holds the values of its last use: markers that get none
  // now must be NULL.
  if (!BindsEveryMarker(params, paramCount, markers)) sqlite3_clear_bindings(stmt);
  std::size_t used = 0;
  int failed = 0;
  for (ULONG i = 0; i < paramCount; ++i) {
    const Binding& b = params[i];
    if (b.ordinal == 0) {
      return Refuse(DB_E_BADORDINAL, error, "parameter ordinal 0");
    }
    if (b.ordinal > DBORDINAL(markers)) continue;
    InValue& value = values[used++];
    if (TakeValue(b, shift, InUse::kParameter, &value) != DBSTATUS_S_OK) {
      ++failed;
      continue;
    }
    int rc = BindValue(stmt, int(b.ordinal), value);
    if (rc != SQLITE_OK) {
      *error = c.ErrorMessage();
      return MapResult(rc, *error);
    }
  }
  values.resize(used);
  if (failed) {
    return Refuse(DB_E_ERRORSOCCURRED, error, "a parameter value could not be converted");
  }
  return S_OK;
}

}  // namespace

inline void Command::StartRowset(RowsetState& state, const CachedStatement& entry) const {
  state.connection = m_connection;
  state.offset = entry.changeable ? 1 : 0;
  state.columns = entry.columnCount;
  state.changeable = entry.changeable;
  // A changeable row set notes the types of its values (RowsetState::types).
  if (entry.changeable) state.types.assign(std::size_t(entry.columnCount), RowsetState::kTypeUnread);
  const LONG up = m_props.updatabilitySet ? m_props.updatability
                                           : (DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT);
  state.mayChange = (up & DBPROPVAL_UP_CHANGE) != 0;
  state.mayDelete = (up & DBPROPVAL_UP_DELETE) != 0;
  state.mayInsert = (up & DBPROPVAL_UP_INSERT) != 0;
}

HRESULT Command::OpenAgain(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset,
                           std::ptrdiff_t shift) {
  ConnectionState& c = *m_connection;
  const CachedStatement& entry = *m_entry;
  std::unique_ptr<Rowset> opened = c.NewRowset();
  RowsetState& state = *opened->m_state;
  const int rc = c.Acquire(m_entry, &state.lease);
  if (rc != SQLITE_OK) {
    m_error = c.ErrorMessage();
    return MapResult(rc, m_error);
  }
  const HRESULT hr =
      BindParameters(c, state.lease.get(), entry.markers, params, paramCount, shift, state.params, &m_error);
  if (FAILED(hr)) return hr;
  StartRowset(state, entry);
  *rowset = std::move(opened);
  return S_OK;
}

HRESULT Command::Execute(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset,
                         DBROWCOUNT* affected, std::ptrdiff_t shift) {
  m_error.clear();
  ClearErrorObject();
  if (rowset) rowset->reset();
  if (affected) *affected = -1;
  if (!m_hasText) {
    return Refuse(DB_E_NOCOMMAND, &m_error, "no command text was set");
  }
  if (m_props.refused) {
    return Refuse(DB_E_ERRORSOCCURRED, &m_error, "a required property was not granted");
  }
  if (paramCount && !params) return E_INVALIDARG;
  ConnectionState& c = *m_connection;
  if (c.localTransaction && sqlite3_get_autocommit(c.db)) {
    // Work that follows must not run outside the transaction it belongs to.
    return Refuse(E_FAIL, &m_error, "the transaction was rolled back after an earlier failure");
  }

  // The usual case: rows of the text of the last execute, still cached (a
  // valid entry is the cache's entry of its text).
  if (rowset && m_entry && m_entry->valid && m_key[0] == KindMark(true) && !m_entry->addConstraint &&
      m_entry->columnCount > 0 && m_entry->readOnly)
    return OpenAgain(params, paramCount, rowset, shift);
  return ExecuteText(params, paramCount, rowset, affected, shift);
}

HRESULT Command::ExecuteText(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset,
                             DBROWCOUNT* affected, std::ptrdiff_t shift) {
  ConnectionState& c = *m_connection;
  const char mark = KindMark(rowset != nullptr);
  const bool wantChange = mark != '\x00';
  std::string& key = m_key;
  // A text found in the cache is used through the cache's pointer: the
  // cache does not change before the statement has run, and the lease holds
  // the entry of a row set. The statement of a row set is leased straight
  // into the row set's state.
  StatementLease local;
  std::unique_ptr<Rowset> opened;
  std::shared_ptr<CachedStatement> made;  // a text not seen before
  CachedStatement* entry = nullptr;
  const std::shared_ptr<CachedStatement>* found = nullptr;
  if (m_entry && m_entry->valid && key[0] == mark) {
    found = &m_entry;  // a valid entry is the cache's entry of its text
  } else {
    m_entry.reset();
    key[0] = mark;
    found = c.Find(key);
  }
  if (found) {
    entry = found->get();
    if (!entry->addConstraint) {
      if (rowset && entry->columnCount > 0 && entry->readOnly) opened = c.NewRowset();
      int rc = c.Acquire(*found, opened ? &opened->m_state->lease : &local);
      if (rc != SQLITE_OK) {
        m_error = c.ErrorMessage();
        return MapResult(rc, m_error);
      }
    }
  } else {
    made = std::make_shared<CachedStatement>();
    entry = made.get();
    const std::string_view utf8 = std::string_view(m_key).substr(1);
    if (Dialect::IsAddConstraint(utf8)) {
      entry->addConstraint = true;
      entry->changesSchema = true;
      entry->sql = utf8;
    } else {
      std::string sql = Dialect::Rewrite(utf8);
      std::size_t keywordEnd = 0;
      const std::string keyword = FirstKeyword(sql, &keywordEnd);
      entry->isDml = keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "REPLACE";
      entry->changesSchema = keyword == "CREATE" || keyword == "DROP" || keyword == "ALTER";
      sqlite3_stmt* stmt = nullptr;
      if (wantChange && keyword == "SELECT" && !HasKeyword(sql, "DISTINCT") && !HasKeyword(sql, "GROUP") &&
          !HasKeyword(sql, "ALL")) {
        // Over one table the rows are changed by rowid: it leads the columns.
        std::string withRowid = sql.substr(0, keywordEnd) + " rowid," + sql.substr(keywordEnd);
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(c.db, withRowid.c_str(), int(withRowid.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               &tail) == SQLITE_OK &&
            stmt && OnlyBlanks(tail) && ReadsOneTable(stmt, entry)) {
          entry->changeable = true;
          entry->sql = std::move(withRowid);
          entry->columnCount = sqlite3_column_count(stmt) - 1;
        } else {
          sqlite3_finalize(stmt);
          stmt = nullptr;
          entry->table.clear();
          entry->columns.clear();
        }
      }
      if (!stmt) {
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v3(c.db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
        if (rc != SQLITE_OK) {
          m_error = c.ErrorMessage();
          sqlite3_finalize(stmt);
          return MapResult(rc, m_error);
        }
        if (!stmt) {
          return Refuse(DB_E_ERRORSINCOMMAND, &m_error, "the command text holds no statement");
        }
        if (!OnlyBlanks(tail)) {
          sqlite3_finalize(stmt);
          return Refuse(DB_E_ERRORSINCOMMAND, &m_error, "characters found after the end of the statement");
        }
        entry->sql = std::move(sql);
        entry->columnCount = sqlite3_column_count(stmt);
      }
      entry->readOnly = sqlite3_stmt_readonly(stmt) != 0;
      entry->markers = sqlite3_bind_parameter_count(stmt);
      local = StatementLease(&c, made, stmt);
    }
    c.Remember(key, made);
  }
  if (found != &m_entry) m_entry = found ? *found : made;

  if (entry->addConstraint) {
    const std::shared_ptr<CachedStatement> keep = made ? made : *found;  // the flush below drops the cache's
    std::string reason;
    const bool own = sqlite3_get_autocommit(c.db) != 0;  // it commits on its own
    if (own) c.PrepareWrite();
    int rc = Dialect::ApplyAddConstraint(c.db, entry->sql, &reason);
    if (own && rc == SQLITE_OK) c.WriteEnded();
    c.Flush();
    if (rc != SQLITE_OK) {
      m_error = reason.empty() ? c.ErrorMessage() : reason;
      if (own) c.CommitFailed();
      return MapResult(rc, m_error);
    }
    return S_OK;
  }

  // Parameters, as far as the statement has markers. A row set keeps their
  // values as long as its statement may run: they go straight into its state.
  const bool wantRowset = rowset && entry->columnCount > 0 && entry->readOnly;
  if (wantRowset && !opened) {
    opened = c.NewRowset();
    opened->m_state->lease = std::move(local);
  }
  StatementLease& lease = opened ? opened->m_state->lease : local;
  sqlite3_stmt* stmt = lease.get();
  std::vector<InValue> unkept;
  const HRESULT bound = BindParameters(c, stmt, entry->markers, params, paramCount, shift,
                                       opened ? opened->m_state->params : unkept, &m_error);
  if (FAILED(bound)) return bound;

  const bool writes = !entry->readOnly;
  if (wantRowset) {
    StartRowset(*opened->m_state, *entry);
    *rowset = std::move(opened);
    return S_OK;
  }

  // Run to the end; a write outside the session's transaction gets one of its own.
  bool began = false;
  int rc = SQLITE_OK;
  if (writes) {
    rc = c.BeginWrite(&began);
    if (rc != SQLITE_OK) {
      m_error = c.ErrorMessage();
      return MapResult(rc, m_error);
    }
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) m_error = c.ErrorMessage();
  if (ok && affected && entry->isDml) *affected = DBROWCOUNT(sqlite3_changes(c.db));
  lease.Release();
  std::string commitError;
  int commit = c.FinishWrite(began, ok, &commitError);
  if (ok && entry->changesSchema) c.Flush();
  if (!ok) return MapResult(rc, m_error);
  if (commit != SQLITE_OK) {
    m_error = commitError;
    return MapResult(commit, m_error);
  }
  return S_OK;
}

}  // namespace Oledb
