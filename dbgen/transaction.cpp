#include "dbgen/transaction.h"

#include "dbgen/exception.h"
#include "platform/atl/atldbcli.h"
#include "platform/win/error_info.h"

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
  // A transaction already running on the session (another guard's, on a
  // shared connection) takes the work in: it commits or aborts it. Any other
  // refusal raises, since the work would otherwise commit statement by
  // statement and an abort could not undo it.
  if (m_bStarted || hr == XACT_E_XTIONEXISTS) return;
  // A success code other than S_OK may still have begun something.
  if (SUCCEEDED(hr)) m_pSession->Abort(nullptr, FALSE, FALSE);
  ThrowException(FAILED(hr) ? hr : E_FAIL);
}

void CTransaction::Commit() {
  if (!m_bStarted) return;
  m_bStarted = false;
  if (m_pSession == nullptr) return;
  const HRESULT hr = m_pSession->Commit(FALSE, XACTTC_SYNC, 0);
  if (SUCCEEDED(hr)) return;
  // A refused commit is a failure of the work: nothing of it may stay
  // pending on the session (the provider rolls back itself; this abort
  // makes sure whatever it answered), and the caller is told. The commit's
  // error object stays the thread's: it says why, and the abort, refused
  // when nothing is left to roll back, would post its own.
  IErrorInfo* why = nullptr;
  GetErrorInfo(0, &why);
  m_pSession->Abort(nullptr, FALSE, FALSE);
  SetErrorInfo(0, why);
  if (why != nullptr) why->Release();
  ThrowException(hr);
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
