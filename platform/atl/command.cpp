#include "platform/atl/command.h"

#include <cstring>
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
  // Statement texts are short plain ASCII as a rule: they are widened on the
  // stack, so a command costs no allocation for its text. Other text goes
  // through the ANSI code page.
  char16_t local[512];
  const std::size_t n = std::strlen(szCommand);
  if (n < sizeof local / sizeof local[0]) {
    std::size_t i = 0;
    for (; i < n && !(static_cast<unsigned char>(szCommand[i]) & 0x80); ++i) local[i] = char16_t(szCommand[i]);
    if (i == n) {
      local[n] = u'\0';
      return Create(session, local, guidCommand);
    }
  }
  const std::u16string wide = Win::AnsiToWide(szCommand);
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
