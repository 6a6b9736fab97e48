#include "platform/oledb/engine.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/oledb/oledberr.h"

namespace Oledb {

// ---------------------------------------------------------------------------
// Leases

CachedStatement::~CachedStatement() {
  for (sqlite3_stmt* stmt : idle) sqlite3_finalize(stmt);
}

StatementLease& StatementLease::operator=(StatementLease&& other) noexcept {
  if (this != &other) {
    Release();
    m_connection = other.m_connection;
    m_entry = std::move(other.m_entry);
    m_stmt = other.m_stmt;
    other.m_connection = nullptr;
    other.m_stmt = nullptr;
  }
  return *this;
}

void StatementLease::Release() {
  if (m_stmt) {
    if (m_connection && m_entry)
      m_connection->GiveBack(*m_entry, m_stmt);
    else
      sqlite3_finalize(m_stmt);
  }
  m_stmt = nullptr;
  m_entry.reset();
  m_connection = nullptr;
}

// ---------------------------------------------------------------------------
// Connection

namespace {
// Idle statements kept per text: a text is rarely open twice at once.
constexpr std::size_t kIdlePerText = 2;
// Texts kept per connection before the cache starts over.
constexpr std::size_t kMaxTexts = 512;
}  // namespace

ConnectionState::~ConnectionState() {
  Flush();
  if (db) {
    if (localTransaction || !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  }
}

std::shared_ptr<CachedStatement> ConnectionState::Find(const std::u16string& key) {
  auto it = m_texts.find(key);
  return it == m_texts.end() ? nullptr : it->second;
}

void ConnectionState::Remember(const std::u16string& key, std::shared_ptr<CachedStatement> entry) {
  if (m_texts.size() >= kMaxTexts) Flush();
  m_texts[key] = std::move(entry);
}

int ConnectionState::Acquire(const std::shared_ptr<CachedStatement>& entry, StatementLease* out) {
  sqlite3_stmt* stmt = nullptr;
  if (!entry->idle.empty()) {
    stmt = entry->idle.back();
    entry->idle.pop_back();
  } else {
    int rc = sqlite3_prepare_v3(db, entry->sql.data(), int(entry->sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return rc;
    }
  }
  *out = StatementLease(this, entry, stmt);
  return SQLITE_OK;
}

void ConnectionState::GiveBack(CachedStatement& entry, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  if (entry.valid && entry.idle.size() < kIdlePerText) {
    sqlite3_clear_bindings(stmt);
    entry.idle.push_back(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
}

namespace {
void Invalidate(CachedStatement& entry) {
  entry.valid = false;
  for (sqlite3_stmt* stmt : entry.idle) sqlite3_finalize(stmt);
  entry.idle.clear();
  for (ChangeStatement& change : entry.changes) Invalidate(*change.entry);
  entry.changes.clear();
}
}  // namespace

void ConnectionState::Flush() {
  for (auto& [key, entry] : m_texts) Invalidate(*entry);
  for (auto& [key, entry] : m_internal) Invalidate(*entry);
  m_texts.clear();
  m_internal.clear();
}

int ConnectionState::AcquireInternal(const std::string& sql, StatementLease* out) {
  std::shared_ptr<CachedStatement>& entry = m_internal[sql];
  if (!entry) {
    entry = std::make_shared<CachedStatement>();
    entry->sql = sql;
  }
  return Acquire(entry, out);
}

int ConnectionState::Run(const std::string& sql) {
  StatementLease lease;
  int rc = AcquireInternal(sql, &lease);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(lease.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ConnectionState::BeginWrite(bool* began) {
  *began = false;
  if (!sqlite3_get_autocommit(db)) return SQLITE_OK;
  int rc = Run(readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) *began = true;
  return rc;
}

int ConnectionState::FinishWrite(bool began, bool ok, std::string* message) {
  if (!began) return SQLITE_OK;
  if (ok) {
    int rc = Run("COMMIT");
    if (rc == SQLITE_OK) return rc;
    if (message) *message = sqlite3_errmsg(db);
    Rollback();
    return rc;
  }
  Rollback();
  return SQLITE_OK;
}

int ConnectionState::Rollback(std::string* message) {
  if (sqlite3_get_autocommit(db)) return SQLITE_OK;
  int rc = Run("ROLLBACK");
  if (rc != SQLITE_OK && message) *message = sqlite3_errmsg(db);
  // The engine ends the transaction on a failed rollback as well.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // Running a statement against the main database compares the file's schema
  // cookie with the cached schema and reloads it when they differ.
  sqlite3_exec(db, "SELECT 1 FROM main.sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
  return rc;
}

std::string ConnectionState::ErrorMessage() const { return db ? sqlite3_errmsg(db) : std::string(); }

// ---------------------------------------------------------------------------
// Results

HRESULT MapResult(int rc, const std::string& message) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return S_OK;
    case SQLITE_CONSTRAINT:
      return DB_E_INTEGRITYVIOLATION;
    case SQLITE_ERROR:
      if (message.rfind("no such table", 0) == 0) return DB_E_NOTABLE;
      return DB_E_ERRORSINCOMMAND;
    case SQLITE_READONLY:
      return DB_SEC_E_PERMISSIONDENIED;
    case SQLITE_NOMEM:
      return E_OUTOFMEMORY;
    case SQLITE_MISMATCH:
      return DB_E_SCHEMAVIOLATION;
    case SQLITE_TOOBIG:
      return DB_E_DATAOVERFLOW;
    case SQLITE_RANGE:
      return DB_E_BADORDINAL;
    case SQLITE_ABORT:
      return E_ABORT;
    default:
      // Busy after the timeout, damaged or unreadable file, disk full...
      return E_FAIL;
  }
}

// ---------------------------------------------------------------------------
// Opening

namespace {

// Files whose structure this process has checked, by identity and state, so
// that a file opened again and again (a dialog path opens it three times) is
// checked once as long as nobody changes it.
struct CheckedFile {
  dev_t dev;
  ino_t ino;
  off_t size;
  std::int64_t mtimeNs;
  bool operator<(const CheckedFile& o) const {
    return std::tie(dev, ino, size, mtimeNs) < std::tie(o.dev, o.ino, o.size, o.mtimeNs);
  }
};
std::mutex g_checkedMutex;
std::set<CheckedFile> g_checked;

CheckedFile Identity(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

HRESULT OpenDatabaseFile(const std::string& pathIn, bool readOnlyWanted,
                         std::shared_ptr<ConnectionState>* out, std::string* error) {
  out->reset();
  if (pathIn.empty()) {
    *error = "no database file was named";
    return E_FAIL;
  }
  // An absolute name: SQLite takes names beginning with "file:" as URIs.
  std::string path = pathIn;
  if (char* real = realpath(pathIn.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *error = "Could not find file '" + pathIn + "'.";
    return E_FAIL;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "'" + pathIn + "' is not a file.";
    return E_FAIL;
  }
  // Write-protected as the read-only attribute is: by the mode bits for
  // everybody (the super-user included), or by the permissions of the caller.
  const bool writeProtected =
      (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
  const bool readOnly = readOnlyWanted || writeProtected;

  auto conn = std::make_shared<ConnectionState>();
  conn->path = path;
  conn->readOnly = readOnly;
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(path.c_str(), &conn->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *error = conn->db ? sqlite3_errmsg(conn->db) : "cannot open the file";
    return E_FAIL;
  }
  sqlite3_extended_result_codes(conn->db, 1);
  sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);

  // Reading the schema reads and checks the header (a file that is not a
  // database fails here with nothing written to it), rolls back what a
  // crashed writer left in a hot journal, and finds a file shorter than its
  // header says.
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(conn->db, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(conn->db);
    sqlite3_finalize(probe);
    return E_FAIL;
  }
  sqlite3_finalize(probe);

  // Settings of every connection. journal_mode only when the file may be
  // written: it is a no-op on a file already in rollback mode.
  if (!readOnly) Exec(conn->db, "PRAGMA journal_mode=DELETE");
  Exec(conn->db, "PRAGMA synchronous=FULL");
  Exec(conn->db, "PRAGMA foreign_keys=ON");

  // The structure check, once per state of the file in this process.
  bool checked;
  {
    std::lock_guard<std::mutex> lock(g_checkedMutex);
    checked = g_checked.count(Identity(st)) != 0;
  }
  if (!checked && st.st_size > 0) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(conn->db, "PRAGMA quick_check", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      verdict = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK || verdict != "ok") {
      *error = rc != SQLITE_OK ? std::string(sqlite3_errmsg(conn->db))
                               : "the database file is damaged: " + verdict;
      sqlite3_finalize(check);
      return E_FAIL;
    }
    sqlite3_finalize(check);
    struct stat again;
    if (stat(path.c_str(), &again) == 0) {
      std::lock_guard<std::mutex> lock(g_checkedMutex);
      if (g_checked.size() > 1024) g_checked.clear();
      g_checked.insert(Identity(again));
    }
  }
  *out = std::move(conn);
  return S_OK;
}

}  // namespace Oledb
