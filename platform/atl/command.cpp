#include "platform/atl/command.h"

#include <string_view>

#include "platform/oledb/provider.h"

namespace ATL {

namespace {

template <class TChar>
HRESULT CreateCommand(const CSession& session, const TChar* szCommand, REFGUID guidCommand,
                      Oledb::CommandPtr* out) {
  if (!session.m_spOpenRowset) return E_UNEXPECTED;
  if (!szCommand) return DB_E_NOCOMMAND;
  // Made straight into *out (empty), which keeps no command that failed.
  HRESULT hr = session.m_spOpenRowset->CreateCommand(out);
  if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = (*out)->SetText(guidCommand, std::basic_string_view<TChar>(szCommand));
  if (FAILED(hr)) out->reset();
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

}  // namespace ATL
