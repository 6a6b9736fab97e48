// Scoped transactions on an OLE DB session.
//
// A guard built without a parent starts a local transaction (read committed)
// on its session; one built with a parent starts nothing, so the work joins
// the parent's transaction and only the outermost guard commits or aborts.
// A start that the provider refuses because the session already runs a
// transaction leaves the guard not started, so the work joins that
// transaction; any other refused start, and a refused commit, raise the
// database exception (the commit's work is rolled back first). An abort's
// answer is never raised, so destructors do not throw.
#pragma once

#include "dbgen/export.h"

namespace ATL {
class CSession;
}

namespace DbGen {

class CDatabaseAccessor;

class PYXDB_EXPORT CTransaction {
 public:
  // Starts at once when parent is NULL. The parent itself is not kept.
  CTransaction(ATL::CSession* session, const CTransaction* parent);
  // Copies share the session and the started flag (both would end the same
  // provider transaction; the first to end it wins, and a later commit of
  // the other raises, since it committed nothing).
  CTransaction(const CTransaction& other);
  CTransaction& operator=(const CTransaction& other);
  // Aborts while still started.
  virtual ~CTransaction();

  // Without a session only the flag is set; with one, the guard counts as
  // started only when the provider answers S_OK exactly. Raises
  // DbGen::CException unless the answer is S_OK or XACT_E_XTIONEXISTS.
  void Start();
  // Commits (synchronously, not retaining) when started; then not started.
  // A refused commit rolls the work back and raises DbGen::CException with
  // the provider's HRESULT.
  void Commit();
  // Aborts on the session whether or not the guard started; then not started.
  void Abort();
  bool IsStarted() const { return m_bStarted; }

 protected:
  ATL::CSession* m_pSession;  // not owned; may be NULL
  bool m_bStarted;
};

// The guard with which a host groups its own operations.
class PYXDB_EXPORT CI_Transaction : public CTransaction {
 public:
  // On the session that db holds at this moment (NULL when db is closed).
  // Defined beside the accessor base, which keeps the session.
  CI_Transaction(CDatabaseAccessor& db, const CI_Transaction* parent);
  CI_Transaction(ATL::CSession* session, const CI_Transaction* parent);
  CI_Transaction(const CI_Transaction& other);
  CI_Transaction& operator=(const CI_Transaction& other);
  ~CI_Transaction() override;

  void Start();
  void Commit();
  void Abort();
};

}  // namespace DbGen
