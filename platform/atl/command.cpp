#include "platform/atl/command.h"

#include <string_view>

#include "platform/oledb/provider.h"

namespace ATL {

CCommandBase::CCommandBase() = default;
CCommandBase::~CCommandBase() = default;

void CCommandBase::ReleaseCommand() { m_spCommand.reset(); }

namespace {

template <class TChar>
HRESULT CreateCommand(const CSession& session, const TChar* szCommand, REFGUID guidCommand,
                      Oledb::CommandPtr* out) {
  if (!session.m_spOpenRowset) return E_UNEXPECTED;
  if (!szCommand) return DB_E_NOCOMMAND;
  Oledb::CommandPtr command;
  HRESULT hr = session.m_spOpenRowset->CreateCommand(&command);
  if (FAILED(hr)) return hr;
  if (!command) return E_FAIL;
  hr = command->SetText(guidCommand, std::basic_string_view<TChar>(szCommand));
  if (FAILED(hr)) return hr;
  *out = std::move(command);
  return hr;
}

}  // namespace

HRESULT CCommandBase::Create(const CSession& session, const WCHAR* szCommand, REFGUID guidCommand) {
  ReleaseCommand();
  return CreateCommand(session, szCommand, guidCommand, &m_spCommand);
}

// The provider takes 8-bit text as it is: a statement is not widened first.
HRESULT CCommandBase::Create(const CSession& session, const char* szCommand, REFGUID guidCommand) {
  ReleaseCommand();
  return CreateCommand(session, szCommand, guidCommand, &m_spCommand);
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
                              pRowsAffected, accessor.GetParamShift());
}

}  // namespace ATL
