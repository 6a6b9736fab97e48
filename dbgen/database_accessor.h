// CDatabaseAccessor: the base of each data model's accessor.
//
// An accessor owns the model's table objects and BLOB side tables, holds one
// OLE DB data source and session while it is open, and names the open
// database by the key of its version row with the highest version number.
// Opening is model-neutral: the base opens the connection from an
// initialization string and asks the model, through eleven pure virtual
// hooks, for its version table, its version row and its schema.
//
// Shared connections: every accessor of the process that opens the same
// database shares one data source and session, listed in the process-wide
// connection list (dbgen/connection.h) under the database's key. The first
// opening in a process gives the version row a fresh key (a write to the
// file), so that a copy of a file or a second file can never be mistaken
// for one that is already open. Accessors that share a connection share its
// session and therefore its transactions.
//
// Table objects keep the address of m_pSession, never its value, so they
// always use the session that the accessor holds at the moment of the call
// and survive any number of opens and closes.
//
// An accessor is not copied; a second accessor on the same database opens
// with OpenFromAnother.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/blob_table.h"
#include "dbgen/data.h"
#include "dbgen/export.h"
#include "dbgen/holders.h"
#include "dbgen/id.h"
#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cwnd.h"
#include "platform/support/aux_object.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace ATL {
class CDataSource;
class CSession;
}  // namespace ATL

namespace DbGen {

// The host's file callback of DoOpenDlg: receives an empty name and the
// parent window; true after writing the chosen file's name into `fileName`,
// false when the user gave up.
using PFN_GETFILE = bool (*)(Aux::CStringEx& fileName, CWnd* parent);

class PYXDB_EXPORT CDatabaseAccessor {
 public:
  using CArrTables = CArrayEx2<CAuxObject*, CAuxObject* const&, CAuxObject*>;
  using CArrBlobTables = CArrayEx2<CTable_Blob*, CTable_Blob* const&, CTable_Blob*>;

  // Closed: no tables, no connection, unknown database id.
  CDatabaseAccessor();
  CDatabaseAccessor(const CDatabaseAccessor&) = delete;
  CDatabaseAccessor& operator=(const CDatabaseAccessor&) = delete;
  // Deletes the table objects (last first), then the BLOB side tables, then
  // closes when open.
  virtual ~CDatabaseAccessor();

 protected:
  // --- The model's hooks, in this order -----------------------------------

  // The caption of the schema messages (called in the library's state).
  virtual void GetDefaultMsgCaption(Aux::CStringEx& caption) = 0;
  // A new table object of the version table working through `session`'s
  // address (the variable outlives the object). The caller owns it.
  virtual CAuxObject* CreateVersionTableObject(ATL::CSession*& session) = 0;
  // True when the version table exists; a missing table is false, any other
  // failure raises.
  virtual bool CheckVersionTableExistence(CAuxObject* versionTable) = 0;
  // On entry `version` is the value a row must exceed; on return version,
  // date and key are the chosen row's and `data` holds a new copy of its
  // record.
  virtual void GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date,
                                       CAuxUUID& key, CPHD<_Data>& data) = 0;
  // Inside the started `transaction`: removes the row of oldKey and inserts
  // `data` under newKey.
  virtual void ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey, const CAuxUUID& newKey,
                                    CPHD<_Data>& data, CTransaction* transaction) = 0;
  // Inserts the first version row (last step of InitStructure).
  virtual void InsertVersionRecord(ATL::CSession* session, const CTransaction* transaction) = 0;
  // The schema, in this order inside InitStructure's transaction; each
  // raises on its first failing statement.
  virtual void CreateTables(ATL::CSession* session) = 0;
  virtual void CreatePrimaryKeys(ATL::CSession* session) = 0;
  virtual void CreateIndexes(ATL::CSession* session) = 0;
  virtual void CreateRelations(ATL::CSession* session) = 0;
  virtual void CreateSpecialNullRecords(ATL::CSession* session, const CTransaction& transaction) = 0;

 public:
  // --- Opening paths (public) ----------------------------------------------

  // Asks for a database through the Data Link prompt, or through
  // pfnGetFile when given (a Jet file), tunes the string, makes sure the
  // database holds the model's structure and stores the string in `params`.
  // With a parent, a missing structure is created only when the user agrees,
  // and database errors are shown before the prompt comes again. False on
  // cancel or on an error that is not a database error; `params` is then
  // unchanged. Never raises a database exception.
  bool DoOpenDlg(CI_DbOpenParams& params, CWnd* parent, PFN_GETFILE pfnGetFile);

  // Opens the Jet file `file` with the configured user name and password,
  // tunes the string, creates the structure silently when it is missing,
  // and stores the string in `params`. Raises CException on any failure,
  // with `params` unchanged.
  void InitMsJetFile(const char* file, CI_DbOpenParams& params);

  // --- Helpers for hosts (public, static) ------------------------------------

  // DbGen::MakeUndefinedText.
  static void MakeUndefinedText(Aux::CStringEx& text, bool parentheses);
  // DbGen::ThrowException.
  [[noreturn]] static void ThrowException(LONG hr, bool = false);

 protected:
  // --- State ------------------------------------------------------------------

  // The database id is not unknown.
  bool IsOpen() const;
  // The key under which the connection is listed; unknown when closed.
  const CIID_Database& GetDatabaseId() const { return m_idDatabase; }

  // --- Opening, closing, sharing -------------------------------------------

  // Opens the database of params' initialization string, or shares the
  // connection of the process that already holds it. False with the
  // provider's HRESULT in *phr when the data source cannot be opened, false
  // with E_FAIL when the model's version table is missing (or holds no
  // row), false with the provider's HRESULT when the re-keying transaction
  // cannot start or commit (nothing is registered or written); otherwise
  // true with the session's HRESULT. A session that cannot be opened and
  // database failures while reading or re-keying the version row raise
  // CException; the accessor is then closed. phr may be NULL.
  bool Open(const CI_DbOpenParams& params, LONG* phr);
  // Drops this accessor's share; the last holder closes the pair.
  void Close();
  // Takes a share of the listed connection at `index`.
  void _ReuseExistingConnection(int index);
  // Shares the connection of `other`, closing this accessor first. A closed
  // `other` leaves this accessor closed; `other` being this accessor
  // changes nothing.
  void OpenFromAnother(const CDatabaseAccessor& other);
  // The data source's initialization string without its password; false,
  // with `params` empty, when closed or when it cannot be read.
  bool GetDbOpenParams(CI_DbOpenParams& params) const;
  // The data source's file name in lower case (CI_DbOpenParams::
  // GetDatabaseDescription with flags 0); unchanged when none is found or
  // when the accessor is closed.
  void GetDescription(Aux::CStringEx& description) const;

  // --- Opening paths (protected) -------------------------------------------

  // pfnGetFile, then OpenMsJetDataSource of the chosen file; DB_E_CANCELED
  // when the callback gives up.
  HRESULT DoExtOpenDlg(ATL::CDataSource& dataSource, CWnd* parent, PFN_GETFILE pfnGetFile);
  // Opens `dataSource` on the Jet provider with the file name and the
  // configured user name and password.
  HRESULT OpenMsJetDataSource(const char* file, ATL::CDataSource& dataSource);
  // Reads the initialization string back (password excluded) into
  // `initString`; an ODBC string for the Access driver is rewritten with
  // PageTimeout=1 and ExtendedAnsiSQL=1 and the data source reopened from it.
  HRESULT OptimizeConnection(ATL::CDataSource& dataSource, Aux::CStringEx& initString);
  // Sets `name`=`value` inside the quoted Extended Properties of
  // `initString`, adding the entry before the closing quote when it is
  // missing. False (unchanged) when the string does not begin with `prefix`
  // or its Extended Properties lack `inner` (each test only when given).
  bool ChangeExtPropsInitParam(Aux::CStringEx& initString, const char* prefix, const char* inner, const char* name,
                               const char* value);
  // A diagnostic hook that does nothing: an initialization string can hold
  // a password, so it is never written anywhere.
  void TraceInitializationString(const char* initString);

  // Runs one statement without result; raises its failure unless bNoThrow.
  // True when it succeeded.
  bool ExecuteSQL(ATL::CSession* session, const char* sql, bool bNoThrow);
  HRESULT _ExecuteSQL(ATL::CSession* session, const char* sql);
  // ExecuteSQL on `session` as a callable (sql, bNoThrow) -> bool, for the
  // statement lists of dbgen/model_schema.h.
  auto _Executor(ATL::CSession* session) {
    return [this, session](const char* sql, bool bNoThrow) { return ExecuteSQL(session, sql, bNoThrow); };
  }

  // S_OK when the database holds the model's version table or the structure
  // was created; S_FALSE when the user declined; E_FAIL when the creation
  // failed; the session's failure when none opens.
  HRESULT InitDatabase(ATL::CDataSource& dataSource, CWnd* parent);
  // Creates the structure in one transaction (hooks 7-11, then 6). A failed
  // hook rolls it back and answers false (shown when there is a parent); a
  // transaction that cannot start or commit raises CException with the
  // provider's HRESULT, nothing created.
  bool InitStructure(ATL::CSession* session, CWnd* parent);

  // --- BLOB side tables ------------------------------------------------------

  // Stores the keeper's object as the side-table row of `id` in BLOB table
  // `blobTable`; raises when the row exists or the owner record does not.
  void InsertBlobObject(const CAuxUUID& id, unsigned blobTable, const CI_ObjectKeeper& keeper,
                        const CTransaction* pParent);
  // Whether `id` has a row in BLOB table `blobTable`.
  bool IsBlobObject(const CAuxUUID& id, unsigned blobTable) const;
  // The stored object of `id` into `keeper` (a new object of the stored
  // class); without a row a keeper that holds an object gets ResetObject.
  void GetBlobObject(const CAuxUUID& id, unsigned blobTable, CI_ObjectKeeper& keeper) const;
  // Rewrites the row of `id`, inserting it when missing.
  void ModifyBlobObject(const CAuxUUID& id, unsigned blobTable, const CI_Object& object,
                        const CTransaction* pParent);

  // --- Data ------------------------------------------------------------------

  CArrTables m_arrTables;          // entry 0 is the version table; owned
  CArrBlobTables m_arrBlobTables;  // the BLOB side tables; owned
  ATL::CDataSource* m_pDataSource;  // NULL when closed; the pair is the list's
  ATL::CSession* m_pSession;        // NULL when closed
  CIID_Database m_idDatabase;       // unknown when closed

  friend class CI_Transaction;

 private:
  // The BLOB table of that number (raises E_INVALIDARG for a number that
  // the accessor does not have).
  CTable_Blob& BlobTable(unsigned blobTable) const;
  // The data source's initialization string without its password, as 8-bit
  // text; `text` is unchanged when the provider's answer is a failure.
  static HRESULT ReadInitString(const ATL::CDataSource& dataSource, Aux::CStringEx& text);
};

}  // namespace DbGen
