#include "platform/oledb/engine.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/oledb/error_object.h"
#include "platform/oledb/oledberr.h"
#include "platform/oledb/provider.h"
#include "platform/oledb/rowset_state.h"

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

void StatementLease::End(bool reset) {
  if (m_stmt) {
    if (m_connection && m_entry)
      m_connection->GiveBack(*m_entry, m_stmt, reset);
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
    // The last connection to the file checkpoints in full as it closes;
    // another one only copies what readers no longer need.
    if (m_checkpointPending) TryCheckpoint();
    sqlite3_close_v2(db);
  }
}

std::unique_ptr<Rowset> ConnectionState::MakeRowset() {
  return std::unique_ptr<Rowset>(new Rowset(std::make_unique<RowsetState>()));
}

bool ConnectionState::RecycleRowset(Rowset* rowset) {
  // A few row sets are open at once as a rule.
  if (m_spareRowsets.Full()) return false;
  rowset->m_state->Reset();
  rowset->m_error.clear();
  m_spareRowsets.Give(rowset);
  return true;
}

const std::shared_ptr<CachedStatement>* ConnectionState::Find(const std::string& key) {
  for (Text* text : m_recent)
    if (text && text->first.size() == key.size() && std::memcmp(text->first.data(), key.data(), key.size()) == 0)
      return &text->second;
  auto it = m_texts.find(key);
  if (it == m_texts.end()) return nullptr;
  m_recent[m_nextRecent] = &*it;
  m_nextRecent = (m_nextRecent + 1) % kRecentTexts;
  return &it->second;
}

void ConnectionState::Remember(const std::string& key, std::shared_ptr<CachedStatement> entry) {
  if (m_texts.size() >= kMaxTexts) Flush();
  m_texts[key] = std::move(entry);
}

int ConnectionState::Prepare(const std::shared_ptr<CachedStatement>& entry, StatementLease* out) {
  static_assert(SQLITE_OK == 0, "Acquire answers 0 for a statement found idle");
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db, entry->sql.data(), int(entry->sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                              nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return rc;
  }
  out->Assign(this, entry, stmt);
  return SQLITE_OK;
}

inline void ConnectionState::GiveBack(CachedStatement& entry, sqlite3_stmt* stmt, bool reset) {
  if (reset) sqlite3_reset(stmt);
  if (entry.valid && entry.idle.size() < kIdlePerText) {
    entry.idle.push_back(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
  // A read of this connection may have been what held the checkpoint back.
  // Not after internal statements: their callers read the engine's error
  // message next, which a checkpoint would replace.
  if (m_checkpointPending && !entry.internal) TryCheckpoint();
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
  for (Text*& text : m_recent) text = nullptr;
}

int ConnectionState::AcquireInternal(const std::string& sql, StatementLease* out) {
  std::shared_ptr<CachedStatement>& entry = m_internal[sql];
  if (!entry) {
    entry = std::make_shared<CachedStatement>();
    entry->sql = sql;
    entry->internal = true;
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
  PrepareWrite();
  int rc = Run(readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) *began = true;
  return rc;
}

int ConnectionState::FinishWrite(bool began, bool ok, std::string* message) {
  if (!began) return SQLITE_OK;
  if (ok) {
    int rc = Run("COMMIT");
    if (rc == SQLITE_OK) {
      WriteEnded();
      return rc;
    }
    if (message) *message = sqlite3_errmsg(db);
    Rollback();
    CommitFailed();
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

int ConnectionState::PrepareWrite() {
  if (readOnly || m_modeSettled || !sqlite3_get_autocommit(db)) return SQLITE_OK;
  // The engine keeps the old mode while a statement of this connection still
  // reads, and fails while another program holds a read in rollback mode:
  // the next write tries again. The write itself goes on in the old mode,
  // whose commits are durable as well.
  const char* wanted = walPossible ? "wal" : "delete";
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, walPossible ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", -1, &stmt,
                              nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    const std::string answer = mode ? reinterpret_cast<const char*>(mode) : "";
    wal = answer == "wal";
    m_modeSettled = answer == wanted;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

void ConnectionState::CommitFailed() {
  if (!wal || readOnly || !sqlite3_get_autocommit(db)) return;
  // The next commit of any connection writes its frames from where the log
  // ends for the engine, i.e. over the forgotten ones, and ends the chain of
  // valid frames there; setting the header's user version to itself is such
  // a commit. Without waiting: a writer holding the lock now writes over
  // them itself. When this commit fails too, its own frames change nothing.
  sqlite3_stmt* stmt = nullptr;
  bool known = false;
  int version = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    version = sqlite3_column_int(stmt, 0);
    known = true;
  }
  sqlite3_finalize(stmt);
  if (!known) return;
  sqlite3_busy_timeout(db, 0);
  const std::string sql = "PRAGMA user_version=" + std::to_string(version);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void ConnectionState::WriteEnded() {
  if (wal) TryCheckpoint();
}

void ConnectionState::TryCheckpoint() {
  // The engine refuses a checkpoint while this connection has a transaction
  // or a statement open; it comes again when they have ended.
  m_checkpointPending = wal;
  if (!sqlite3_get_autocommit(db)) return;
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt))
    if (sqlite3_stmt_busy(stmt)) return;
  // PASSIVE never waits: it copies the frames that no open read still needs
  // and leaves the rest for a later try.
  int log = -1, copied = -1;
  const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
  m_checkpointPending = wal && !(rc == SQLITE_OK && log == copied);
}

// ---------------------------------------------------------------------------
// Results

namespace {

HRESULT ResultOf(int rc, const std::string& message) {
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

}  // namespace

HRESULT MapResult(int rc, const std::string& message) {
  const HRESULT hr = ResultOf(rc, message);
  if (FAILED(hr)) PostErrorObject(message);
  return hr;
}

// ---------------------------------------------------------------------------
// Opening

namespace {

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Whether the file starts with the database header. Only a 0-byte file is a
// database without one (an empty database).
bool HasDatabaseHeader(const std::string& path) {
  static const char kHeader[16] = "SQLite format 3";  // with its NUL
  char head[16];
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = pread(fd, head, sizeof head, 0);
  close(fd);
  return got == ssize_t(sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
}

// File systems whose shared memory is not shared between the machines that
// open a file (the WAL index lives in a mapped file beside the database).
bool OnNetworkFileSystem(const std::string& path) {
  struct statfs fs;
  if (statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x0BD00BD0UL:  // Lustre
    case 0x65735546UL:  // FUSE (sshfs and the like)
      return true;
    default:
      return false;
  }
}

// Whether the connection's file can map the WAL index.
bool HasSharedMemory(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return false;
  return file->pMethods->iVersion >= 2 && file->pMethods->xShmMap != nullptr;
}

// A file whose header says WAL mode, with no log beside it.
bool IsWalFileWithoutLog(const std::string& path) {
  unsigned char versions[2] = {0, 0};
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = pread(fd, versions, sizeof versions, 18);
  close(fd);
  return got == 2 && versions[0] == 2 && versions[1] == 2 && access((path + "-wal").c_str(), F_OK) != 0;
}

// The URI that opens `path` (absolute) as a file nobody changes.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char kHex[] = "0123456789abcdef";
      uri += '%';
      uri += kHex[(unsigned char)c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Opens the connection's engine handle on `name` with its settings, and
// reads the schema. Reading the schema reads and checks the header and page
// 1 (a file that is not a database fails here with nothing written to it),
// rolls back what a crashed writer left in a hot journal or recovers the
// WAL, and finds a file shorter than its header says. It reads nothing else:
// a damaged page elsewhere is reported by the read that meets it.
int Connect(ConnectionState* conn, const std::string& name, int mode, std::string* error) {
  int rc = sqlite3_open_v2(name.c_str(), &conn->db, mode | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    *error = conn->db ? sqlite3_errmsg(conn->db) : "cannot open the file";
    return rc;
  }
  sqlite3_extended_result_codes(conn->db, 1);
  sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
  // Every commit durable, the rollback journal's unlink included (EXTRA
  // syncs the folder after it; in WAL mode it is FULL). Set before the first
  // read, which may roll back a hot journal and then unlinks it.
  Exec(conn->db, "PRAGMA synchronous=EXTRA");
  Exec(conn->db, "PRAGMA foreign_keys=ON");
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(conn->db, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) *error = sqlite3_errmsg(conn->db);
  sqlite3_finalize(probe);
  return rc;
}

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
  if (st.st_size > 0 && !HasDatabaseHeader(path)) {
    *error = "file is not a database";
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
  int rc = Connect(conn.get(), path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, error);
  const int primary = rc & 0xFF;
  if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && IsWalFileWithoutLog(path)) {
    // A file in WAL mode, copied alone onto a medium nobody can write (its
    // folder is read-only): the engine cannot make the log's index there.
    // Without a log nobody writes it, so it is read as it stands.
    sqlite3_close_v2(conn->db);
    conn->db = nullptr;
    conn->readOnly = true;
    rc = Connect(conn.get(), ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
  }
  if (rc != SQLITE_OK) return E_FAIL;
  const bool writable = !conn->readOnly;

  // The journal mode is left as the file has it until the first write.
  conn->walPossible = writable && HasSharedMemory(conn->db) && !OnNetworkFileSystem(path);
  sqlite3_stmt* mode = nullptr;
  if (sqlite3_prepare_v2(conn->db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(mode, 0);
    conn->wal = text && std::strcmp(reinterpret_cast<const char*>(text), "wal") == 0;
  }
  sqlite3_finalize(mode);
  *out = std::move(conn);
  return S_OK;
}

}  // namespace Oledb
