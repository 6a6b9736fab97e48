// The SQLite-backed OLE DB provider, as a plain C++ interface.
//
// The consumer templates (platform/atl) sit on top of these four objects:
//
//   DataSource  one database file, opened by provider name with DBINIT
//               property sets or from an initialization string;
//   Session     a unit of work on the file with its own local transaction;
//   Command     one statement text with its row-set properties, executed
//               with parameter bindings;
//   Rowset      the streaming result of a command, with the current row
//               readable and, over one table, changeable.
//
// Ownership and lifetimes. Each object is handed out as a std::unique_ptr
// and belongs to the caller. Objects made from another keep what they need
// alive on their own: a Session outlives its DataSource if the caller wants,
// a Rowset its Command and Session. Closing a DataSource only ends the
// caller's handle on it. Destroying a Session that still has a transaction
// rolls the transaction back. An object and everything made from it are used
// by one thread at a time.
//
// Sharing. Each Session works on a connection of its own to the file, so
// that sessions, like processes, have transactions of their own; a writer
// that finds the file busy waits for it (several seconds) before it fails.
// A row set that has read some but not all of its rows holds a read lock on
// the file until it reaches its end, restarts or is destroyed; meanwhile
// other connections cannot commit.
//
// Errors. Every call returns an HRESULT (oledberr.h). The engine's text of
// the last failing call of an object stays readable through LastError()
// until the next call of that object (empty after a call that succeeded).
//
// Text. DBTYPE_STR values are 8-bit text of the ANSI code page
// (Windows-1252); DBTYPE_WSTR values are UTF-16; statement texts are either;
// the file stores UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

namespace Oledb {

// The names of the two providers that exist.
inline constexpr char16_t kJetProvider[] = u"Microsoft.Jet.OLEDB.4.0";
inline constexpr char16_t kOdbcProvider[] = u"MSDASQL.1";

// One bound value: a column of a row set or a parameter of a command.
//
// value, length and status are the addresses of the three parts in the
// caller's buffer; any of them may be null when the binding has no such
// part. Every call that takes bindings also takes a shift (0 unless given):
// bindings laid out once for one buffer then serve any other buffer of the
// same layout, each part lying `shift` bytes from the address it names
// (PartAt). maxLength is the size of the value part in bytes (for DBTYPE_STR
// and DBTYPE_WSTR the terminating NUL included); fixed-size types and
// storage objects (a native pointer) ignore it.
//
// Reading (Rowset::GetData): the provider writes the value, the length (the
// bytes of the whole value, without the NUL of text) and the status
// (DBSTATUS_S_OK, DBSTATUS_S_ISNULL, DBSTATUS_S_TRUNCATED or an error).
// Text that does not fit is cut to maxLength - 1 bytes and its NUL; that is
// a warning, told by the status only. A NULL value into a binding without a
// status part is not converted and makes the call report
// DB_S_ERRORSOCCURRED. Numbers convert between the integer, real and
// boolean types (reals rounded to the nearest integer; a value outside the
// type's range is DBSTATUS_E_DATAOVERFLOW) and from text that holds a
// number (other text is DBSTATUS_E_CANTCONVERTVALUE).
//
// Writing (SetData, Insert, parameters): a status of DBSTATUS_S_ISNULL
// writes NULL; DBSTATUS_S_IGNORE and DBSTATUS_S_DEFAULT leave the column
// out (a parameter is NULL then); no status part means DBSTATUS_S_OK; any
// other status is refused (DBSTATUS_E_BADSTATUS). DBTYPE_BOOL is stored as
// 1 or 0. DBTYPE_STR and
// DBTYPE_WSTR values end at their first NUL (at most maxLength bytes, and at
// most *length bytes when a length part is bound, except for parameters,
// which are always their text up to the first NUL); DBTYPE_BYTES takes
// *length bytes (maxLength without a length part). On failure the provider
// writes the error status of the value that failed.
//
// Storage objects (type DBTYPE_IUNKNOWN with isObject set, or any
// DBTYPE_IUNKNOWN binding): the value part is an interface pointer.
//  - reading: the provider stores a new ISequentialStream over the column's
//    bytes (object.iid IID_ISequentialStream or IID_IUnknown); the consumer
//    owns it and Releases it. For NULL the pointer is set to null. The length
//    part receives the size of the data.
//  - writing: the consumer's object is read whole (through QueryInterface
//    for ISequentialStream) during the call and then Released once by the
//    provider, whether the call succeeds or fails; a null pointer writes a
//    zero-length BLOB. A zero-length stream writes a zero-length BLOB, not NULL.
struct Binding {
  DBORDINAL ordinal = 0;  // 1-based column or parameter ordinal
  DBTYPE type = DBTYPE_EMPTY;
  DBLENGTH maxLength = 0;
  void* value = nullptr;
  DBLENGTH* length = nullptr;
  DBSTATUS* status = nullptr;
  bool isObject = false;
  DBOBJECT object = {0, IID_ISequentialStream};
};

// Where a part of a binding lies for a call with `shift`: NULL stays NULL.
template <class T>
T* PartAt(T* part, std::ptrdiff_t shift) {
  return part ? reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(part) + std::uintptr_t(shift)) : nullptr;
}

// The binding `b` with its parts where they lie for a call with `shift`.
inline Binding Placed(const Binding& b, std::ptrdiff_t shift) {
  Binding placed = b;
  placed.value = PartAt(b.value, shift);
  placed.length = PartAt(b.length, shift);
  placed.status = PartAt(b.status, shift);
  return placed;
}

class Session;
class Command;
class Rowset;

// Ends a command made by Session::CreateCommand(CommandPtr*).
struct CommandRecycler {
  void operator()(Command* command) const;
};
using CommandPtr = std::unique_ptr<Command, CommandRecycler>;

struct ConnectionState;  // inside the provider
struct CachedStatement;  // inside the provider
struct RowsetState;      // inside the provider

// ---------------------------------------------------------------------------

class DataSource {
 public:
  DataSource();
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  // Opens the database of `provider` ("Microsoft.Jet.OLEDB.4.0": the file of
  // DBPROP_INIT_DATASOURCE; "MSDASQL.1": the file named by "DBQ=" in the
  // ODBC string of DBPROP_INIT_PROVIDERSTRING) with the DBPROPSET_DBINIT
  // properties of `sets`. Property statuses are written back into the sets.
  //   REGDB_E_CLASSNOTREG   another provider name;
  //   DB_E_ALREADYINITIALIZED  this object is open;
  //   E_FAIL                the file is missing (it is never created), not a
  //                         database, or damaged; the file is not changed;
  //   DB_E_ERRORSOCCURRED   a required property was refused.
  // A write-protected file opens read-only: its first write fails.
  HRESULT Open(std::u16string_view provider, DBPROPSET* sets, ULONG setCount);

  // Opens from an OLE DB initialization string ("Provider=...;Data
  // Source=...;"); without a Provider key the ODBC provider is meant. Keys
  // the provider has no use for are kept. "Mode=Read" opens read-only. User
  // name and password are accepted as given: the file has no accounts.
  HRESULT OpenFromInitializationString(std::u16string_view initString);

  // The initialization string of the open data source, with or without the
  // password. E_UNEXPECTED when not open.
  HRESULT GetInitializationString(bool includePassword, std::u16string* out) const;

  // A new session with its own transaction scope on the file.
  HRESULT CreateSession(std::unique_ptr<Session>* out);

  // Ends this handle; sessions made from it stay usable.
  void Close();
  bool IsOpen() const;

  // The file's path (UTF-8) and whether it was opened read-only.
  const std::string& FilePath() const;
  bool IsReadOnly() const;

  const std::string& LastError() const { return m_error; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  mutable std::string m_error;
};

// Asks the user for a data source through the UI interface's data link
// prompt (platform/win/ui.h) and opens `dataSource` from the initialization
// string it answers (UTF-8, as file names are). A cancel, or no UI
// installed: DB_E_CANCELED. Otherwise the result of
// OpenFromInitializationString.
HRESULT PromptDataLink(HWND owner, DBPROMPTOPTIONS options, DataSource* dataSource);

// ---------------------------------------------------------------------------

class Session {
 public:
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts a local transaction (a write transaction that holds the file's
  // write lock until it ends; other writers wait for it). On a read-only
  // file the transaction starts and its first write fails.
  //   XACT_E_XTIONEXISTS     one is already running on this session;
  //   XACT_E_ISOLATIONLEVEL  ISOLATIONLEVEL_CHAOS;
  //   XACT_E_NOISORETAIN     isoFlags other than 0.
  // *transactionLevel (may be null) receives 1.
  HRESULT StartTransaction(ISOLEVEL isoLevel, ULONG isoFlags, ULONG* transactionLevel);
  // Commits; with `retaining` a new transaction starts at once.
  // XACT_E_NOTRANSACTION without one. When the engine cannot commit, the
  // transaction is rolled back and XACT_E_COMMITFAILED returned.
  HRESULT Commit(bool retaining, DWORD grfTC, DWORD grfRM);
  // Rolls back; XACT_E_NOTRANSACTION without one.
  HRESULT Abort(const BOID* reason, bool retaining, bool async);
  bool InTransaction() const;

  HRESULT CreateCommand(std::unique_ptr<Command>* out);
  // The same, for a command that goes back to the session when it ends, to
  // be handed out again with the room of its text: made and ended once per
  // operation, a command then costs no allocation. Commands ended after the
  // session's end are destroyed.
  HRESULT CreateCommand(CommandPtr* out);

  const std::string& LastError() const { return m_error; }

 private:
  friend class DataSource;
  explicit Session(std::shared_ptr<ConnectionState> connection);
  std::shared_ptr<ConnectionState> m_connection;
  std::string m_error;
};

// ---------------------------------------------------------------------------

class Command {
 public:
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // The statement text, UTF-16 or 8-bit text of the ANSI code page; it ends
  // at its first NUL. dialect DBGUID_DEFAULT or DBGUID_SQL; another gives
  // DB_E_DIALECTNOTSUPPORTED.
  HRESULT SetText(REFGUID dialect, std::u16string_view text);
  HRESULT SetText(REFGUID dialect, std::string_view ansiText);
  // Diagnostics: the text last set, as the consumer handed it over (8-bit
  // text widened).
  std::u16string_view DiagnosticText() const;

  // The row-set properties for the following executes; they add to (or
  // replace) those set before (DBPROPSET_ROWSET:
  // DBPROP_IRowsetChange, DBPROP_UPDATABILITY, DBPROP_DELAYSTORAGEOBJECTS,
  // DBPROP_LOCKMODE, DBPROP_IRowset, DBPROP_IRowsetUpdate false). Each
  // property's status is written back. S_OK when all were taken,
  // DB_S_ERRORSOCCURRED when some were not, DB_E_ERRORSOCCURRED when none
  // was. A refused required property also fails every Execute with
  // DB_E_ERRORSOCCURRED until the properties are set again.
  HRESULT SetProperties(DBPROPSET* sets, ULONG setCount);

  // Runs the text with `params` bound to its "?" markers (bindings whose
  // ordinal is beyond the markers are ignored; markers without a binding
  // are NULL).
  //  - rowset non-null and the statement returns rows: *rowset receives a
  //    row set positioned before its first row (nothing is read yet).
  //  - otherwise (a statement without rows, or one that writes) the
  //    statement runs to its end; *rowset (if given) is null.
  // Over one table, with DBPROP_IRowsetChange or DBPROP_UPDATABILITY granted,
  // the row set is changeable (Rowset::IsChangeable). A statement that
  // writes, run outside a local transaction, runs in a transaction of its
  // own.
  // *affected (may be null) receives the rows changed, -1 for statements
  // that change no rows.
  //   DB_E_NOCOMMAND           no text was set;
  //   DB_E_NOTABLE             a table of the statement does not exist;
  //   DB_E_ERRORSINCOMMAND     the engine rejects the statement;
  //   DB_E_INTEGRITYVIOLATION  a duplicate key or a broken relation;
  //   DB_E_ERRORSOCCURRED      a parameter could not be converted, or a
  //                            required property was refused;
  //   DB_SEC_E_PERMISSIONDENIED  a write to a read-only file;
  //   E_FAIL                   the file is damaged or cannot be written.
  HRESULT Execute(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset,
                  DBROWCOUNT* affected, std::ptrdiff_t shift = 0);

  const std::string& LastError() const { return m_error; }

 private:
  friend class Session;
  friend struct CommandRecycler;
  explicit Command(std::shared_ptr<ConnectionState> connection);
  // Back to the state of a new command on the same connection, keeping the
  // room of its texts.
  void Reset();
  // What the row-set properties ask for.
  struct Props {
    bool refused = false;  // a required property was not granted
    bool change = false;   // DBPROP_IRowsetChange true
    bool updatabilitySet = false;
    LONG updatability = 0;
    bool operator==(const Props&) const = default;
  };
  // The last property set that was granted whole, as far as its outcome
  // depends on it (the properties' ids, options, types and value bits), with
  // what it made of the properties held before: the same set again on the
  // same properties is granted without being read anew.
  struct GrantedSet {
    static constexpr ULONG kMaxProps = 8;
    struct Prop {
      DBPROPID id;
      DBPROPOPTIONS options;
      VARTYPE vt;
      std::uint64_t bits;  // the first 8 bytes of the value
    };
    ULONG count = 0;  // 0: none kept
    Prop props[kMaxProps];
    Props before, after;
  };
  // The mark in front of m_key: the kind of row set an execute asks for
  // (1 changeable, 0 read only or none).
  char KindMark(bool rowsAsked) const {
    return rowsAsked && (m_props.change || (m_props.updatabilitySet && m_props.updatability != 0)) ? '\x01' : '\x00';
  }
  // Execute's usual case: a row set over the statement of the last execute
  // (m_entry valid, reading rows, the row-set kind of m_key).
  HRESULT OpenAgain(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset, std::ptrdiff_t shift);
  // Execute's other cases, after its checks: a text not run last, found in
  // the cache or prepared, a statement without rows, or one that writes.
  // Out of line, so that the usual case needs none of its frame.
  [[gnu::noinline]] HRESULT ExecuteText(const Binding* params, ULONG paramCount, std::unique_ptr<Rowset>* rowset,
                                        DBROWCOUNT* affected, std::ptrdiff_t shift);
  // Fills the state of a row set opened over `entry`, its statement leased.
  void StartRowset(RowsetState& state, const CachedStatement& entry) const;
  static GrantedSet::Prop GrantedProp(const DBPROP& p);
  // Whether `set` is the kept granted set, applied to `before` again; if so,
  // grants it (statuses and properties) as the full check would.
  bool GrantedAgain(DBPROPSET& set, const Props& before);
  void KeepGranted(const DBPROPSET& set, const Props& before, const Props& after);
  // SetProperties beyond the kept set: every property read and checked, on
  // the properties held before (refused cleared). Out of line, so that the
  // usual call, which repeats the kept set, needs no frame of its own.
  [[gnu::noinline]] HRESULT TakeProperties(DBPROPSET* sets, ULONG setCount, Props before);
  std::shared_ptr<ConnectionState> m_connection;
  // The text in UTF-8 behind one byte that marks the kind of row set asked
  // for: the key of the connection's statement cache, kept whole so that an
  // execute builds none.
  std::string m_key;
  // A command goes back to its session with the text, the granted property
  // set and the cache entry of its last use, so that the next operation,
  // which as a rule repeats it, compares where it would convert and look up.
  // m_keyIsText: m_key holds the 8-bit text as it was given (plain ASCII).
  // m_entry: the cache entry of m_key, mark included, at the last execute.
  bool m_keyIsText = false;
  std::shared_ptr<CachedStatement> m_entry;
  GrantedSet m_granted;
  // A wide text as it was given (UTF-8 cannot carry every UTF-16 sequence);
  // for 8-bit text, widened at the first DiagnosticText.
  mutable std::u16string m_wide;
  mutable bool m_wideKnown = false;
  bool m_hasText = false;
  Props m_props;
  std::string m_error;
};

// ---------------------------------------------------------------------------

class Rowset {
 public:
  ~Rowset();
  Rowset(const Rowset&) = delete;
  Rowset& operator=(const Rowset&) = delete;
  // Deleting a row set gives its statement back and then the row set
  // itself, with the room of its state, to its connection for the next one
  // (at most a few are kept; the others are destroyed). A row set opened per
  // operation then costs no allocation.
  void operator delete(Rowset* rowset, std::destroying_delete_t);

  // Number of columns (without a bookmark column).
  DBORDINAL ColumnCount() const;
  // Name of column `ordinal` (1-based), UTF-8; empty beyond the columns.
  std::string ColumnName(DBORDINAL ordinal) const;

  // One row forward: S_OK with a current row, DB_S_ENDOFROWSET at the end
  // (and on every further call), or the engine's failure.
  HRESULT MoveNext();
  // Back before the first row; the statement runs again on the next move.
  HRESULT RestartPosition();
  // Forgets the current row (it is not changed).
  HRESULT ReleaseRows();

  // Reads the current row into the bindings. S_OK, also when values were
  // truncated (a warning: their status says DBSTATUS_S_TRUNCATED);
  // DB_S_ERRORSOCCURRED when some values were not convertible, or NULL
  // without a status part; DB_E_ERRORSOCCURRED when no value could be returned;
  // DB_E_BADROWHANDLE without a current row; DB_E_DELETEDROW after Delete;
  // DB_E_BADORDINAL for an ordinal outside the columns.
  HRESULT GetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift = 0);
  // The same for bindings whose LastColumn() the caller worked out when it
  // made them, as an accessor that keeps its bindings does: the ordinals are
  // checked by one comparison instead of a look at every binding.
  HRESULT GetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift, DBORDINAL lastColumn);
  // The largest ordinal less one of `bindings`, ordinal 0 wrapping around,
  // so that one comparison with the column count refuses both ends.
  static DBORDINAL LastColumn(const Binding* bindings, ULONG count);

  // Rewrites the bound columns of the current row.
  // Insert adds a row made of the bound columns (the others take their
  // defaults); the current row stays what it was.
  // Delete deletes the current row.
  // Each fails with DB_E_BADROWHANDLE without a current row (SetData, Delete),
  // DB_E_NOTSUPPORTED when the row set is not changeable (properties not
  // granted, or more than one table behind it), and with the command's
  // error codes for what the engine refuses; nothing is changed then.
  HRESULT SetData(const Binding* bindings, ULONG count, std::ptrdiff_t shift = 0);
  HRESULT Insert(const Binding* bindings, ULONG count, std::ptrdiff_t shift = 0);
  HRESULT Delete();

  bool IsChangeable() const;
  bool HasCurrentRow() const;

  const std::string& LastError() const { return m_error; }

 private:
  friend class Command;
  friend struct ConnectionState;
  explicit Rowset(std::unique_ptr<RowsetState> state);
  std::unique_ptr<RowsetState> m_state;
  std::string m_error;
};

}  // namespace Oledb
