// Scoped transactions on an OLE DB session.
//
// A guard built without a parent starts a local transaction (read committed)
// on its session; one built with a parent starts nothing, so the work joins
// the parent's transaction and only the outermost guard commits or aborts.
// The provider's answers to start, commit and abort are never raised: a start
// that the provider refuses leaves the guard not started, and the work that
// follows runs without a transaction of its own.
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
  // provider transaction; the first to end it wins).
  CTransaction(const CTransaction& other);
  CTransaction& operator=(const CTransaction& other);
  // Aborts while still started.
  virtual ~CTransaction();

  // Without a session only the flag is set; with one, the guard counts as
  // started only when the provider answers S_OK exactly.
  void Start();
  // Commits (synchronously, not retaining) when started; then not started.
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
