#include "platform/atl/command.h"

#include <string>

#include "platform/oledb/provider.h"
#include "platform/win/text.h"

namespace ATL {

CCommandBase::CCommandBase() = default;
CCommandBase::~CCommandBase() = default;

void CCommandBase::ReleaseCommand() { m_spCommand.reset(); }

HRESULT CCommandBase::Create(const CSession& session, const WCHAR* szCommand, REFGUID guidCommand) {
  ReleaseCommand();
  if (!session.m_spOpenRowset) return E_UNEXPECTED;
  if (!szCommand) return DB_E_NOCOMMAND;
  std::unique_ptr<Oledb::Command> command;
  HRESULT hr = session.m_spOpenRowset->CreateCommand(&command);
  if (FAILED(hr)) return hr;
  if (!command) return E_FAIL;
  hr = command->SetText(guidCommand, szCommand);
  if (FAILED(hr)) return hr;
  m_spCommand = std::move(command);
  return hr;
}

HRESULT CCommandBase::Create(const CSession& session, const char* szCommand, REFGUID guidCommand) {
  if (!szCommand) return Create(session, static_cast<const WCHAR*>(nullptr), guidCommand);
  // Statement texts are plain ASCII as a rule: they are widened into a buffer
  // that the thread keeps, so a command costs no allocation for its text.
  // Other text goes through the ANSI code page.
  thread_local std::u16string wide;
  wide.clear();
  for (const char* p = szCommand; *p; ++p) {
    if (static_cast<unsigned char>(*p) & 0x80) {
      wide = Win::AnsiToWide(szCommand);
      break;
    }
    wide.push_back(char16_t(*p));
  }
  return Create(session, wide.c_str(), guidCommand);
}

HRESULT CCommandBase::_SetProperties(DBPROPSET* pPropSet, ULONG ulPropSets) {
  if (!pPropSet) return S_OK;
  if (!m_spCommand) return E_UNEXPECTED;
  return m_spCommand->SetProperties(pPropSet, ulPropSets == 0 ? 1 : ulPropSets);
}

HRESULT CCommandBase::_Execute(const CAccessorBase& accessor, std::unique_ptr<Oledb::Rowset>* pRowset,
                               DBROWCOUNT* pRowsAffected) {
  if (!m_spCommand) return E_UNEXPECTED;
  const std::vector<Oledb::Binding>& params = accessor.GetParamBindings();
  return m_spCommand->Execute(params.empty() ? nullptr : params.data(), ULONG(params.size()), pRowset,
                              pRowsAffected);
}

}  // namespace ATL
