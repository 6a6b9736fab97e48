#include "dbgen/transaction.h"

#include "platform/atl/atldbcli.h"

namespace DbGen {

CTransaction::CTransaction(ATL::CSession* session, const CTransaction* parent)
    : m_pSession(session), m_bStarted(false) {
  if (parent == nullptr) Start();
}

CTransaction::CTransaction(const CTransaction& other)
    : m_pSession(other.m_pSession), m_bStarted(other.m_bStarted) {}

CTransaction& CTransaction::operator=(const CTransaction& other) {
  m_pSession = other.m_pSession;
  m_bStarted = other.m_bStarted;
  return *this;
}

CTransaction::~CTransaction() {
  if (m_bStarted) Abort();
}

void CTransaction::Start() {
  if (m_pSession == nullptr) {
    m_bStarted = true;
    return;
  }
  const HRESULT hr = m_pSession->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, nullptr);
  m_bStarted = (hr == S_OK);
}

void CTransaction::Commit() {
  if (!m_bStarted) return;
  if (m_pSession != nullptr) m_pSession->Commit(FALSE, XACTTC_SYNC, 0);
  m_bStarted = false;
}

void CTransaction::Abort() {
  if (m_pSession != nullptr) m_pSession->Abort(nullptr, FALSE, FALSE);
  m_bStarted = false;
}

CI_Transaction::CI_Transaction(ATL::CSession* session, const CI_Transaction* parent)
    : CTransaction(session, parent) {}

CI_Transaction::CI_Transaction(const CI_Transaction& other) : CTransaction(other) {}

CI_Transaction& CI_Transaction::operator=(const CI_Transaction& other) {
  CTransaction::operator=(other);
  return *this;
}

CI_Transaction::~CI_Transaction() = default;

void CI_Transaction::Start() { CTransaction::Start(); }
void CI_Transaction::Commit() { CTransaction::Commit(); }
void CI_Transaction::Abort() { CTransaction::Abort(); }

}  // namespace DbGen
