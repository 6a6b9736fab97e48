// Inside the provider: one SQLite connection with its statement cache, the
// opening of database files, and the mapping of engine results to HRESULTs.
// Nothing here is part of the provider's interface (provider.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/oledb/provider.h"
#include "platform/win/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Oledb {

// A statement text as the connection prepares it, with what the provider
// learned about it when it was first prepared. Entries live in the
// connection's cache; a flush marks them invalid, and statements leased
// from an invalid entry are finalized when they come back.
struct CachedStatement;

// The INSERT or UPDATE text that a changeable row set built for one set of
// columns, or its DELETE, kept with the row set's own text.
struct ChangeStatement {
  char kind;                 // 'I' insert, 'U' update, 'D' delete
  std::vector<int> columns;  // 0-based columns of the row set
  std::shared_ptr<CachedStatement> entry;
};

struct CachedStatement {
  CachedStatement() = default;
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  ~CachedStatement();  // finalizes the idle statements

  std::string sql;              // the text given to SQLite
  bool addConstraint = false;   // carried out by the dialect, never prepared
  bool internal = false;        // BEGIN, COMMIT and the like, not a consumer's text
  bool valid = true;
  bool changeable = false;      // column 0 is the rowid of `table`
  bool isDml = false;           // INSERT, UPDATE, DELETE, REPLACE
  bool changesSchema = false;   // CREATE, DROP, ALTER
  int columnCount = 0;          // columns the consumer sees
  bool readOnly = false;        // the statement writes nothing
  int markers = 0;              // its "?" parameter markers
  std::string table;            // changeable: the table behind the row set
  std::vector<std::string> columns;  // changeable: each column's name in `table`
  std::vector<ChangeStatement> changes;  // changeable: its INSERT, UPDATE and DELETE texts
  // changeable: per column, whether writing it costs index or relation work
  // even when it keeps its value (a key, index or foreign key column); read
  // from the schema at the first change. Empty: every value is written.
  bool costKnown = false;
  std::vector<bool> costly;
  std::vector<sqlite3_stmt*> idle;
};

// At most N objects kept for reuse in room of their own, so that neither
// taking one nor giving one back allocates (objects come back where nothing
// may throw). The last one given back is taken first.
template <class T, std::size_t N>
class Spares {
 public:
  bool Full() const { return m_count == N; }
  // The last one given back, or null.
  std::unique_ptr<T> Take() { return m_count ? std::move(m_items[--m_count]) : std::unique_ptr<T>(); }
  // Keeps `item`; the caller has checked that there is room.
  void Give(T* item) { m_items[m_count++].reset(item); }
  void Clear() {
    while (m_count) m_items[--m_count].reset();
  }

 private:
  std::unique_ptr<T> m_items[N];
  std::size_t m_count = 0;
};

struct ConnectionState;
struct RowsetState;  // rowset_state.h
class Command;       // provider.h
class Rowset;        // provider.h

// A prepared statement borrowed from a connection's cache; returned (reset)
// when the lease ends. It keeps the values bound at its last use, which may
// point into buffers released since: whoever leases it binds every marker
// before stepping it, or clears the bindings first.
class StatementLease {
 public:
  StatementLease() = default;
  StatementLease(ConnectionState* connection, std::shared_ptr<CachedStatement> entry,
                 sqlite3_stmt* stmt)
      : m_connection(connection), m_entry(std::move(entry)), m_stmt(stmt) {}
  StatementLease(StatementLease&& other) noexcept { *this = std::move(other); }
  StatementLease& operator=(StatementLease&& other) noexcept;
  ~StatementLease() {
    if (m_stmt || m_entry) Release();
  }

  void Release() { End(true); }
  // Ends the lease of a statement that is reset already: one that was never
  // stepped, or was reset since.
  void ReleaseReset() { End(false); }
  // Ends the lease held and borrows `stmt` of `entry` in its place.
  void Assign(ConnectionState* connection, const std::shared_ptr<CachedStatement>& entry, sqlite3_stmt* stmt) {
    if (m_stmt) Release();  // an empty lease has nothing to give back (the entry is replaced below)
    m_connection = connection;
    m_entry = entry;
    m_stmt = stmt;
  }
  sqlite3_stmt* get() const { return m_stmt; }
  const CachedStatement& entry() const { return *m_entry; }
  const std::shared_ptr<CachedStatement>& shared() const { return m_entry; }
  explicit operator bool() const { return m_stmt != nullptr; }

 private:
  void End(bool reset);
  ConnectionState* m_connection = nullptr;
  std::shared_ptr<CachedStatement> m_entry;
  sqlite3_stmt* m_stmt = nullptr;
};

struct ConnectionState {
  ~ConnectionState();

  sqlite3* db = nullptr;
  std::string path;
  bool readOnly = false;
  bool attached = false;          // a live Session works on it
  bool localTransaction = false;  // a Session's transaction is running

  // Cache of the commands' texts, keyed by the text as the consumer gave it,
  // in UTF-8 (with a leading mark of the kind of row set asked for).
  // Find gives the cache's own pointer (null when the text is not there),
  // valid until the cache changes (Remember, Flush).
  const std::shared_ptr<CachedStatement>* Find(const std::string& key);
  void Remember(const std::string& key, std::shared_ptr<CachedStatement> entry);
  // A statement of `entry`, from its idle ones or newly prepared. Every
  // open runs it: the idle case is inline.
  int Acquire(const std::shared_ptr<CachedStatement>& entry, StatementLease* out) {
    if (entry->idle.empty()) return Prepare(entry, out);
    sqlite3_stmt* const stmt = entry->idle.back();
    entry->idle.pop_back();  // before the lease held gives its statement back
    out->Assign(this, entry, stmt);
    return 0;  // SQLITE_OK
  }
  // Forgets every cached text (after a change of the schema).
  void Flush();
  void GiveBack(CachedStatement& entry, sqlite3_stmt* stmt, bool reset);

  // A cached internal statement (BEGIN, COMMIT, reading a row again).
  int AcquireInternal(const std::string& sql, StatementLease* out);
  // Runs an internal statement without rows to its end.
  int Run(const std::string& sql);

  // Rolls back the open transaction, if any, and makes the connection read
  // the schema afresh: a constraint added in the transaction edits the stored
  // schema and reloads it, and the rollback alone would leave the connection
  // preparing statements against the reloaded, rolled-back tables. Returns
  // the rollback's result code, the engine's text of a failure in *message.
  int Rollback(std::string* message = nullptr);

  // For a write outside a local transaction: begins one of its own
  // (IMMEDIATE, so that it waits for other writers instead of failing on a
  // lock upgrade) and sets *began. FinishWrite commits it when ok, or rolls
  // it back; it returns the commit's result code, the engine's text of a
  // failed commit in *message.
  int BeginWrite(bool* began);
  int FinishWrite(bool began, bool ok, std::string* message);

  // The engine's message of the last failure.
  std::string ErrorMessage() const;

  // A new row set, closed: one that ended before, or a new one. A row set
  // that ends, released from its statement and connection, comes back
  // through RecycleRowset, which answers false when it keeps enough of them
  // (the caller destroys it then).
  std::unique_ptr<Rowset> NewRowset() {
    std::unique_ptr<Rowset> rowset = m_spareRowsets.Take();
    if (!rowset) rowset = MakeRowset();
    return rowset;
  }
  bool RecycleRowset(Rowset* rowset);

  // Commands that ended while a session worked on the connection, reset, for
  // the session's next commands; dropped when the session ends (they hold
  // the connection).
  Spares<Command, 4> spareCommands;

  // Journal and checkpoints. A file keeps its journal mode until this
  // connection first writes to it: PrepareWrite, called in autocommit mode
  // before a write transaction begins, then switches it to write-ahead
  // logging, or to the rollback journal where the file's medium cannot share
  // the WAL index (no shared memory, a network file system). WriteEnded,
  // called after a commit, copies the WAL back into the file without waiting
  // for anybody; a copy that another connection's open read held back is
  // tried again whenever a statement of this connection ends and at close.
  int PrepareWrite();
  void WriteEnded();
  // Called after a failed commit has been rolled back. In WAL mode the
  // commit's frames may lie complete in the log (its sync failed after they
  // were written): the engine forgets them, but a later recovery of the log
  // (the next open after the last connection closed without a checkpoint)
  // would take them as committed. This writes a commit that changes nothing
  // over them.
  void CommitFailed();
  bool walPossible = false;  // set at the open
  bool wal = false;          // the file is in WAL mode (as far as this connection knows)

 private:
  int Prepare(const std::shared_ptr<CachedStatement>& entry, StatementLease* out);
  static std::unique_ptr<Rowset> MakeRowset();
  void TryCheckpoint();
  bool m_modeSettled = false;
  bool m_checkpointPending = false;
  using Text = std::unordered_map<std::string, std::shared_ptr<CachedStatement>>::value_type;
  std::unordered_map<std::string, std::shared_ptr<CachedStatement>> m_texts;
  // The texts found last, looked at before the map is hashed: a program
  // runs the same few texts again and again. The map's elements never move.
  static constexpr std::size_t kRecentTexts = 4;
  Text* m_recent[kRecentTexts] = {};
  std::size_t m_nextRecent = 0;
  std::unordered_map<std::string, std::shared_ptr<CachedStatement>> m_internal;
  // Closed row sets for the next ones; they hold no connection, so that
  // destroying them destroys them.
  Spares<Rowset, 4> m_spareRowsets;
};

// Opens the database file `path` (UTF-8): never created; a 0-byte file is an
// empty database, any other file must begin with the database header and
// have a readable schema (a page damaged elsewhere is reported when it is
// read); read-only when asked to or when the file is write-protected;
// synchronous=EXTRA, foreign_keys=ON, busy timeout. Opening reads the header
// and the schema only, so it costs the same at any file size, and writes
// nothing but the recovery of what a crashed writer left. A file in WAL mode
// on a medium nobody can write opens read-only as it stands. On failure
// returns an HRESULT (E_FAIL) with the reason in *error.
HRESULT OpenDatabaseFile(const std::string& path, bool readOnlyWanted,
                         std::shared_ptr<ConnectionState>* out, std::string* error);

// The HRESULT for an SQLite result code. `message` is the engine's text for
// it ("no such table: X" tells a missing table from other rejected texts);
// a failure posts it as the thread's error object (error_object.h).
HRESULT MapResult(int rc, const std::string& message);

// The busy timeout of every connection, in milliseconds.
inline constexpr int kBusyTimeoutMs = 10000;

}  // namespace Oledb
