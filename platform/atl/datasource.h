// CDataSource: one open OLE DB data source (a database file of the provider).
#pragma once

#include <memory>

#include "platform/oledb/oledb.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"
#include "platform/win/ui.h"

namespace Oledb {
class DataSource;
}  // namespace Oledb

namespace ATL {

class CDataSource {
 public:
  CDataSource();
  ~CDataSource();
  CDataSource(const CDataSource&) = delete;
  CDataSource& operator=(const CDataSource&) = delete;

  // Opens the provider of that name (8-bit text of the ANSI code page, or
  // wide text) with the given DBPROPSET_DBINIT property sets; a NULL set
  // pointer means no properties. A data source that is open is closed first.
  HRESULT Open(const char* szProgID, DBPROPSET* pPropSet = nullptr, ULONG nPropertySets = 1);
  HRESULT Open(const WCHAR* szProgID, DBPROPSET* pPropSet = nullptr, ULONG nPropertySets = 1);

  // The Data Link prompt, owned by hWnd: the user's choice opens the data
  // source. A cancel, or a host without a user interface, gives
  // DB_E_CANCELED and leaves the object closed.
  HRESULT Open(HWND hWnd = GetActiveWindow(),
               DBPROMPTOPTIONS dwPromptOptions = DBPROMPTOPTIONS_WIZARDSHEET);

  // Opens from an initialization string ("Provider=...;Data Source=...").
  // fPromptForInfo is accepted for compatibility: the provider never asks
  // for missing information, so an incomplete string fails to open.
  HRESULT OpenFromInitializationString(const WCHAR* szInitializationString,
                                       bool fPromptForInfo = false);

  // The initialization string of the open data source as a new BSTR that the
  // caller frees; the password is left out unless bIncludePassword.
  // E_UNEXPECTED when the data source is not open, E_POINTER for a NULL
  // out-pointer.
  HRESULT GetInitializationString(BSTR* pInitializationString, bool bIncludePassword = false) const;

  void Close();

  // The provider's object; NULL while closed.
  std::unique_ptr<Oledb::DataSource> m_spInit;

 private:
  HRESULT OpenProvider(const WCHAR* szProgID, DBPROPSET* pPropSet, ULONG nPropertySets);
};

}  // namespace ATL
