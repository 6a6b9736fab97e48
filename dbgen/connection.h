// The process-wide list of open connections.
//
// One record per open database: the key of its version row under which it
// is listed, the number of accessors that hold it, and its data source and
// session. While an accessor is open exactly one record holds its pair, and
// that record's count is the number of open accessors that hold it. The
// accessors add and drop shares (dbgen/database_accessor.h); the last holder
// closes and deletes the pair, then the record.
//
// Single thread: the list is used without locks, by the thread that uses
// the accessors.
#pragma once

#include "dbgen/export.h"
#include "platform/mfc/carray.h"
#include "platform/support/aux_uuid.h"

namespace ATL {
class CDataSource;
class CSession;
}  // namespace ATL

namespace DbGen {

// One shared connection. The record does not own its pair: the accessor
// that drops the last share closes and deletes it.
class PYXDB_EXPORT CConnection {
 public:
  CConnection(const CAuxUUID& key, int count, ATL::CDataSource* dataSource, ATL::CSession* session);
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;
  ~CConnection();  // the key only

  CAuxUUID m_Key;
  int m_nCount;
  ATL::CDataSource* m_pDataSource;
  ATL::CSession* m_pSession;
};

// The list owns its records, not their data sources and sessions.
class PYXDB_EXPORT CConnectionList : public CTypedPtrArray<CPtrArray, CConnection*> {
 public:
  CConnectionList();
  CConnectionList(const CConnectionList&) = delete;
  CConnectionList& operator=(const CConnectionList&) = delete;
  // At unload: deletes the records left, last first. Data sources and
  // sessions still held are not closed (their accessors may outlive it).
  ~CConnectionList() override;

  // The first record (from index 0) with that key; -1 when none.
  int FindByKey(const CAuxUUID& key) const;
  // The first record holding exactly these two pointers; -1 when none.
  int FindByPair(const ATL::CDataSource* dataSource, const ATL::CSession* session) const;
  // Appends a record with count 1; returns its index.
  int AddConnection(const CAuxUUID& key, ATL::CDataSource* dataSource, ATL::CSession* session);
  // Deletes the record (not its pair) and removes it; later entries move
  // down by one.
  void DeleteConnection(int index);
  CConnection* GetConnection(int index) const;
};

// The list of the process, built when the library is loaded (before the
// application object) and destroyed when it is unloaded (after it).
PYXDB_EXPORT CConnectionList& GetConnectionList();

}  // namespace DbGen
