// The opening paths of the accessor base: the Data Link prompt, the host's
// file callback and named Jet files, the tuning of ODBC strings for the
// Access driver, and the creation of the model's structure.
//
// Each path works on a data source and session of its own, closed before
// it returns; only the tuned initialization string survives. The connection
// list is not touched.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbgen/database_accessor.h"
#include "dbgen/module_state.h"
#include "platform/atl/atldbcli.h"
#include "platform/config/config.h"
#include "platform/support/module_state_keeper.h"
#include "platform/win/text.h"
#include "platform/win/ui.h"
#include "resources/string_ids.h"

namespace DbGen {

namespace {

constexpr const char* kJetProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr const char* kOdbcPrefix = "Provider=MSDASQL.1";
constexpr const char* kAccessDriver = "DriverId=25";
constexpr const char kExtendedProperties[] = "Extended Properties=\"";

// Wipes a secret before its memory is given back.
void Scrub(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

void ShowMessage(CWnd* parent, UINT textId, const char* caption, UINT style) {
  Aux::CStringEx text;
  text.LoadString(textId);
  parent->MessageBox(text, caption, style);
}

}  // namespace

bool CDatabaseAccessor::DoOpenDlg(CI_DbOpenParams& params, CWnd* parent, PFN_GETFILE pfnGetFile) {
  // The keeper gives the caller's state back after the switch is undone.
  AuxModuleStateKeeper::CCaller caller;
  AFX_MANAGE_STATE(LibraryModuleState());

  bool ok = false;
  bool retry = true;
  Aux::CStringEx initString;
  while (!ok && retry) {
    ATL::CDataSource dataSource;
    const HWND owner =
        (parent != nullptr && parent->GetSafeHwnd() != nullptr) ? parent->GetSafeHwnd() : ::GetActiveWindow();
    HRESULT hr = pfnGetFile != nullptr ? DoExtOpenDlg(dataSource, parent, pfnGetFile)
                                       : dataSource.Open(owner, DBPROMPTOPTIONS_WIZARDSHEET);
    retry = (hr != DB_E_CANCELED);
    if (retry) {
      try {
        if (FAILED(hr)) ThrowException(hr);
        hr = OptimizeConnection(dataSource, initString);
        if (FAILED(hr)) ThrowException(hr);
        hr = InitDatabase(dataSource, parent);
        ok = (hr == S_OK);
        if (FAILED(hr)) ThrowException(hr);
      } catch (CException* e) {
        // A database error brings the prompt back, after the message when
        // there is a window to own it.
        e->Delete();
        if (parent != nullptr) {
          Aux::CStringEx caption;
          caption.LoadString(IDS_DATABASE_CAPTION);
          ShowMessage(parent, IDS_ERR_ACCESS_DATABASE, caption, MB_ICONERROR);
        }
      } catch (::CException* e) {
        e->ReportError(MB_OK, 0);
        e->Delete();
        retry = false;
      } catch (...) {
        retry = false;
      }
    }
    dataSource.Close();
  }
  if (ok) params.SetInitString(initString);
  return ok;
}

HRESULT CDatabaseAccessor::DoExtOpenDlg(ATL::CDataSource& dataSource, CWnd* parent, PFN_GETFILE pfnGetFile) {
  HRESULT hr = DB_E_CANCELED;
  Aux::CStringEx fileName;
  if (pfnGetFile(fileName, parent)) hr = OpenMsJetDataSource(fileName, dataSource);
  return hr;
}

HRESULT CDatabaseAccessor::OpenMsJetDataSource(const char* file, ATL::CDataSource& dataSource) {
  std::string password = Cfg::GetJetPassword();
  const std::string user = Cfg::GetJetUserName();
  // The file name reaches the file system byte for byte as it was given.
  const std::u16string wideFile = file != nullptr ? Win::FileNameToWide(file) : std::u16string();
  HRESULT hr;
  {
    ATL::CDBPropSet propSet(DBPROPSET_DBINIT);
    propSet.AddProperty(DBPROP_AUTH_CACHE_AUTHINFO, true);
    propSet.AddProperty(DBPROP_AUTH_ENCRYPT_PASSWORD, false);
    propSet.AddProperty(DBPROP_AUTH_MASK_PASSWORD, false);
    propSet.AddProperty(DBPROP_AUTH_PASSWORD, password.c_str());
    propSet.AddProperty(DBPROP_AUTH_USERID, user.c_str());
    propSet.AddProperty(DBPROP_INIT_DATASOURCE, file != nullptr ? wideFile.c_str() : nullptr);
    propSet.AddProperty(DBPROP_INIT_MODE, LONG(DB_MODE_SHARE_DENY_NONE));
    propSet.AddProperty(DBPROP_INIT_PROMPT, short(DBPROMPT_NOPROMPT));
    propSet.AddProperty(DBPROP_INIT_PROVIDERSTRING, "");
    propSet.AddProperty(DBPROP_INIT_LCID, LONG(1033));
    hr = dataSource.Open(kJetProvider, &propSet, 1);
  }
  Scrub(password);
  return hr;
}

HRESULT CDatabaseAccessor::OptimizeConnection(ATL::CDataSource& dataSource, Aux::CStringEx& initString) {
  const HRESULT hr = ReadInitString(dataSource, initString);
  if (FAILED(hr)) return hr;

  // Both run, whatever the first answers.
  bool changed = ChangeExtPropsInitParam(initString, kOdbcPrefix, kAccessDriver, "PageTimeout", "1");
  changed = ChangeExtPropsInitParam(initString, kOdbcPrefix, kAccessDriver, "ExtendedAnsiSQL", "1") || changed;
  if (!changed) return hr;
  dataSource.Close();
  const std::u16string tuned = Win::FileNameToWide(initString.view());
  return dataSource.OpenFromInitializationString(tuned.c_str());
}

bool CDatabaseAccessor::ChangeExtPropsInitParam(Aux::CStringEx& initString, const char* prefix, const char* inner,
                                                const char* name, const char* value) {
  std::string text = initString.str();
  if (prefix != nullptr && text.compare(0, std::strlen(prefix), prefix) != 0) return false;

  const std::size_t found = text.find(kExtendedProperties);
  if (found == std::string::npos) return false;
  const std::size_t start = found + (sizeof(kExtendedProperties) - 1);
  const std::size_t end = text.find('"', start);
  if (end == std::string::npos) return false;
  if (inner != nullptr) {
    const std::size_t at = text.find(inner, start);
    if (at == std::string::npos || at >= end) return false;
  }

  const std::string key = std::string(name != nullptr ? name : "") + "=";
  std::size_t keyAt = text.find(key, start);
  if (keyAt == std::string::npos || keyAt > end) {
    // A last entry without its semicolon gets one first, so that the new
    // entry does not run into its value.
    std::size_t at = end;
    if (at > start && text[at - 1] != ';') {
      text.insert(at, 1, ';');
      ++at;
    }
    text.insert(at, key + ";");
    keyAt = at;
  }
  const std::size_t valueAt = keyAt + key.size();
  std::size_t valueEnd = text.find_first_of(";\"", valueAt);
  if (valueEnd == std::string::npos) valueEnd = text.size();
  text.replace(valueAt, valueEnd - valueAt, value != nullptr ? value : "");
  initString = text.c_str();
  return true;
}

void CDatabaseAccessor::TraceInitializationString(const char* /*initString*/) {
  // Deliberately empty: an initialization string can hold a password.
}

bool CDatabaseAccessor::ExecuteSQL(ATL::CSession* session, const char* sql, bool bNoThrow) {
  const HRESULT hr = _ExecuteSQL(session, sql);
  if (FAILED(hr) && !bNoThrow) ThrowException(hr);
  return SUCCEEDED(hr);
}

HRESULT CDatabaseAccessor::_ExecuteSQL(ATL::CSession* session, const char* sql) {
  if (session == nullptr) return E_UNEXPECTED;
  ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
  const HRESULT hr = command.Open(*session, sql, nullptr, nullptr, DBGUID_DEFAULT, true);
  command.Close();
  return hr;
}

void CDatabaseAccessor::InitMsJetFile(const char* file, CI_DbOpenParams& params) {
  ATL::CDataSource dataSource;
  HRESULT hr = OpenMsJetDataSource(file, dataSource);
  if (FAILED(hr)) ThrowException(hr);
  Aux::CStringEx initString;
  hr = OptimizeConnection(dataSource, initString);
  if (FAILED(hr)) ThrowException(hr);
  // Without a parent nobody is asked: a missing structure is created.
  hr = InitDatabase(dataSource, nullptr);
  if (FAILED(hr)) ThrowException(hr);
  dataSource.Close();
  params.SetInitString(initString);
}

HRESULT CDatabaseAccessor::InitDatabase(ATL::CDataSource& dataSource, CWnd* parent) {
  AFX_MANAGE_STATE(LibraryModuleState());
  ATL::CSession session;
  const HRESULT hr = session.Open(dataSource);
  if (FAILED(hr)) return hr;

  HRESULT result = S_OK;
  {
    ATL::CSession* pSession = &session;
    CPHD<CAuxObject> versionTable(CreateVersionTableObject(pSession));
    if (!CheckVersionTableExistence(versionTable.Get())) {
      int answer = IDYES;
      if (parent != nullptr) {
        Aux::CStringEx text;
        Aux::CStringEx caption;
        text.LoadString(IDS_ASK_USE_FOREIGN_DATABASE);
        GetDefaultMsgCaption(caption);
        answer = parent->MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
      }
      if (answer == IDYES) {
        // Looked at again under the write lock: another program given the
        // same new file at the same moment may have made the structure
        // since. InitStructure's work joins this transaction.
        CTransaction transaction(pSession, nullptr);
        const bool made = CheckVersionTableExistence(versionTable.Get()) || InitStructure(pSession, parent);
        result = made ? S_OK : E_FAIL;
        if (made)
          transaction.Commit();
        else
          transaction.Abort();
      } else {
        result = S_FALSE;
      }
    }
  }
  session.Close();
  return result;
}

bool CDatabaseAccessor::InitStructure(ATL::CSession* session, CWnd* parent) {
  // A transaction that cannot start raises: without it every statement
  // would commit on its own, and a failure half way would leave a part of
  // the structure that no later open accepts.
  CTransaction transaction(session, nullptr);
  bool complete = false;
  try {
    CreateTables(session);
    CreatePrimaryKeys(session);
    CreateIndexes(session);
    CreateRelations(session);
    CreateSpecialNullRecords(session, transaction);
    InsertVersionRecord(session, &transaction);
    complete = true;
  } catch (::CException* e) {
    // The database exception and any other exception of the framework are
    // released here; the creation counts as failed.
    e->Delete();
  } catch (...) {
  }
  if (complete) {
    // A refused commit has rolled the structure back; it raises.
    transaction.Commit();
    return true;
  }
  transaction.Abort();
  if (parent != nullptr) {
    Aux::CStringEx caption;
    GetDefaultMsgCaption(caption);
    ShowMessage(parent, IDS_ERR_CREATE_STRUCTURE, caption, MB_ICONEXCLAMATION);
  }
  return false;
}

}  // namespace DbGen
