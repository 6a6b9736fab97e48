// The accessor base: construction, opening and sharing of connections, and
// the host objects of the BLOB side tables. The opening paths that prompt
// for a database and create its structure are in database_accessor_open.cpp.
#include "dbgen/database_accessor.h"

#include <string>

#include "dbgen/connection.h"
#include "dbgen/module_state.h"
#include "dbgen/value_text.h"
#include "platform/atl/atldbcli.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"

namespace DbGen {

HRESULT CDatabaseAccessor::ReadInitString(const ATL::CDataSource& dataSource, Aux::CStringEx& text) {
  BSTR wide = nullptr;
  const HRESULT hr = dataSource.GetInitializationString(&wide, false);
  if (FAILED(hr)) return hr;
  // The string names the database file: it keeps the file name's bytes.
  text = wide != nullptr ? Win::WideToFileName(std::u16string_view(wide, SysStringLen(wide))).c_str() : "";
  SysFreeString(wide);
  return hr;
}

CDatabaseAccessor::CDatabaseAccessor() : m_pDataSource(nullptr), m_pSession(nullptr) {}

CDatabaseAccessor::~CDatabaseAccessor() {
  for (int i = m_arrTables.GetSize() - 1; i >= 0; --i) delete m_arrTables[i];
  m_arrTables.RemoveAll();
  for (int i = m_arrBlobTables.GetSize() - 1; i >= 0; --i) delete m_arrBlobTables[i];
  m_arrBlobTables.RemoveAll();
  if (IsOpen()) Close();
}

bool CDatabaseAccessor::IsOpen() const { return !m_idDatabase.IsUnknown(); }

void CDatabaseAccessor::MakeUndefinedText(Aux::CStringEx& text, bool parentheses) {
  DbGen::MakeUndefinedText(text, parentheses);
}

void CDatabaseAccessor::ThrowException(LONG hr, bool flag) { DbGen::ThrowException(hr, flag); }

bool CDatabaseAccessor::Open(const CI_DbOpenParams& params, LONG* phr) {
  if (IsOpen()) Close();

  // Both are destroyed on every way out unless they are handed over.
  CPHD<ATL::CDataSource> dataSource(new ATL::CDataSource);
  CPHD<ATL::CSession> session(new ATL::CSession);

  TraceInitializationString(params.GetInitString());
  const std::u16string initString = Win::FileNameToWide(params.GetInitString().view());
  HRESULT hr = dataSource->OpenFromInitializationString(initString.c_str());
  if (FAILED(hr)) {
    if (phr != nullptr) *phr = hr;
    return false;
  }
  hr = session->Open(*dataSource.Get());
  if (FAILED(hr)) ThrowException(hr);
  const HRESULT hrSession = hr;

  // The version table works through the address of this variable, which
  // outlives it.
  ATL::CSession* pSession = session.Get();
  CPHD<CAuxObject> versionTable(CreateVersionTableObject(pSession));

  // A refusal closes both before it answers.
  const auto refuse = [&](HRESULT result) {
    session->Close();
    dataSource->Close();
    if (phr != nullptr) *phr = result;
    return false;
  };
  if (!CheckVersionTableExistence(versionTable.Get())) return refuse(E_FAIL);

  // The chosen version row: false when the table holds none that could be
  // chosen. That leaves nothing to name the database by (and nothing to
  // re-key): it is treated as a database without the model's version table.
  CAuxUUID key("");
  CPHD<_Data> data;
  const auto readVersionRow = [&] {
    int version = -1;
    COleDateTime date;
    key = CAuxUUID("");
    delete data.Detach();
    GetDataFromVersionTable(versionTable.Get(), version, date, key, data);
    return !key.IsUnknown() && data.Get() != nullptr;
  };

  // A database that an accessor of this process holds is found by the key
  // it was listed under, without writing to it (a host's transaction may be
  // running on the listed session, holding the write lock).
  CConnectionList& list = GetConnectionList();
  int index = readVersionRow() ? list.FindByKey(key) : -1;
  if (index < 0) {
    // First opening in this process: the row moves to a fresh key, so that
    // no other file (a copy of this one, say) can carry the key it is listed
    // under. The row is read again inside the write transaction: another
    // process opening the file at the same time may have re-keyed it since.
    // A start or commit that the engine refuses leaves nothing registered
    // and nothing held: the accessor stays closed and the next one on the
    // file is not kept waiting.
    const CAuxUUID freshKey;
    bool rekeyed = false;
    bool inHooks = false;
    try {
      CTransaction transaction(pSession, nullptr);
      inHooks = true;
      if (!readVersionRow()) return refuse(E_FAIL);
      index = list.FindByKey(key);
      if (index < 0) {
        ModifyLastVersionKey(versionTable.Get(), key, freshKey, data, &transaction);
        rekeyed = true;
      }
      inHooks = false;
      transaction.Commit();
    } catch (CException* e) {
      // Failures of the hooks reach the caller as they are.
      if (inHooks) throw;
      const HRESULT hr = e->m_hr;
      e->Delete();
      return refuse(hr);
    }
    if (rekeyed) {
      list.AddConnection(freshKey, dataSource.Get(), session.Get());
      m_pDataSource = dataSource.Detach();
      m_pSession = session.Detach();
      m_idDatabase = freshKey;
    }
  }
  if (index >= 0) {
    session->Close();
    dataSource->Close();
    _ReuseExistingConnection(index);
  }
  if (phr != nullptr) *phr = hrSession;
  return true;
}

void CDatabaseAccessor::Close() {
  if (m_pDataSource != nullptr || m_pSession != nullptr) {
    CConnectionList& list = GetConnectionList();
    const int index = list.FindByPair(m_pDataSource, m_pSession);
    // A pair that is not listed (its record went with the library's
    // unload) may still be held by other accessors: it is only forgotten.
    if (index >= 0) {
      CConnection* connection = list.GetConnection(index);
      if (connection->m_nCount < 2) {
        m_pSession->Close();
        m_pDataSource->Close();
        delete m_pSession;
        delete m_pDataSource;
        list.DeleteConnection(index);
      } else {
        --connection->m_nCount;
      }
    }
  }
  m_pDataSource = nullptr;
  m_pSession = nullptr;
  m_idDatabase.SetUnknown();
}

void CDatabaseAccessor::_ReuseExistingConnection(int index) {
  CConnectionList& list = GetConnectionList();
  // The record, not its index: closing may delete other records and move
  // the later entries down.
  CConnection* connection = list.GetConnection(index);
  if (IsOpen()) {
    if (connection->m_pDataSource == m_pDataSource && connection->m_pSession == m_pSession) return;
    Close();
  }
  m_pDataSource = connection->m_pDataSource;
  m_pSession = connection->m_pSession;
  ++connection->m_nCount;
  m_idDatabase = connection->m_Key;
}

void CDatabaseAccessor::OpenFromAnother(const CDatabaseAccessor& other) {
  AFX_MANAGE_STATE(LibraryModuleState());
  // Sharing one's own connection changes nothing.
  if (&other == this) return;
  if (IsOpen()) Close();
  // Looked up after the close, which may delete a record and move the
  // later entries. A closed `other` holds no listed pair: this accessor
  // then stays closed.
  if (!other.IsOpen()) return;
  const int index = GetConnectionList().FindByPair(other.m_pDataSource, other.m_pSession);
  if (index >= 0) _ReuseExistingConnection(index);
}

bool CDatabaseAccessor::GetDbOpenParams(CI_DbOpenParams& params) const {
  AFX_MANAGE_STATE(LibraryModuleState());
  params.Empty();
  if (IsOpen() && m_pDataSource != nullptr) {
    Aux::CStringEx text;
    if (SUCCEEDED(ReadInitString(*m_pDataSource, text))) params.SetInitString(text);
  }
  return !params.IsEmpty();
}

void CDatabaseAccessor::GetDescription(Aux::CStringEx& description) const {
  AFX_MANAGE_STATE(LibraryModuleState());
  if (!IsOpen() || m_pDataSource == nullptr) return;
  Aux::CStringEx text;
  if (FAILED(ReadInitString(*m_pDataSource, text))) return;
  CI_DbOpenParams params;
  params.SetInitString(text);
  params.GetDatabaseDescription(description, 0);
}

// ---------------------------------------------------------------------------
// Host objects in the BLOB side tables

CTable_Blob& CDatabaseAccessor::BlobTable(unsigned blobTable) const {
  if (blobTable >= static_cast<unsigned>(m_arrBlobTables.GetSize()) || m_arrBlobTables[int(blobTable)] == nullptr)
    ThrowException(E_INVALIDARG);
  return *m_arrBlobTables[int(blobTable)];
}

void CDatabaseAccessor::InsertBlobObject(const CAuxUUID& id, unsigned blobTable, const CI_ObjectKeeper& keeper,
                                         const CTransaction* pParent) {
  CTable_Blob& table = BlobTable(blobTable);
  DBlob data;
  data.m_Image.WriteObject(keeper.GetObject());
  const KBlob key(id);
  table.Insert(key, data, pParent);
}

bool CDatabaseAccessor::IsBlobObject(const CAuxUUID& id, unsigned blobTable) const {
  const KBlob key(id);
  return BlobTable(blobTable).Get(key, nullptr);
}

void CDatabaseAccessor::GetBlobObject(const CAuxUUID& id, unsigned blobTable, CI_ObjectKeeper& keeper) const {
  DBlob data;
  const KBlob key(id);
  // A row whose BLOB is NULL or empty stores no object: it reads as a
  // record without one.
  if (BlobTable(blobTable).Get(key, &data) && data.m_Image.GetSize() > 0) {
    _AdoptObjectFromImage(data.m_Image, keeper);
    return;
  }
  if (keeper.IsObject()) keeper.ResetObject();
}

void CDatabaseAccessor::ModifyBlobObject(const CAuxUUID& id, unsigned blobTable, const CI_Object& object,
                                         const CTransaction* pParent) {
  CTable_Blob& table = BlobTable(blobTable);
  CTransaction transaction(m_pSession, pParent);
  DBlob data;
  data.m_Image.WriteObject(&object);
  const KBlob key(id);
  table.Modify(key, data, pParent != nullptr ? pParent : &transaction, true);
  transaction.Commit();
}

// ---------------------------------------------------------------------------

CI_Transaction::CI_Transaction(CDatabaseAccessor& db, const CI_Transaction* parent)
    : CTransaction(db.m_pSession, parent) {}

}  // namespace DbGen
