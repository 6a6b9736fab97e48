// The connection records and the process's connection list. This file is
// the first source of the library, so the list is built before every other
// static object (the application object among them) and destroyed after
// them: accessors that shut-down code still closes find it in place.
#include "dbgen/connection.h"

namespace DbGen {

namespace {

CConnectionList g_connectionList;

}  // namespace

CConnectionList& GetConnectionList() { return g_connectionList; }

CConnection::CConnection(const CAuxUUID& key, int count, ATL::CDataSource* dataSource, ATL::CSession* session)
    : m_Key(key), m_nCount(count), m_pDataSource(dataSource), m_pSession(session) {}

CConnection::~CConnection() = default;

CConnectionList::CConnectionList() = default;

CConnectionList::~CConnectionList() {
  for (int i = GetSize() - 1; i >= 0; --i) delete GetAt(i);
  RemoveAll();
}

int CConnectionList::FindByKey(const CAuxUUID& key) const {
  for (int i = 0; i < GetSize(); ++i)
    if (GetAt(i)->m_Key == key) return i;
  return -1;
}

int CConnectionList::FindByPair(const ATL::CDataSource* dataSource, const ATL::CSession* session) const {
  for (int i = 0; i < GetSize(); ++i) {
    const CConnection* connection = GetAt(i);
    if (connection->m_pDataSource == dataSource && connection->m_pSession == session) return i;
  }
  return -1;
}

int CConnectionList::AddConnection(const CAuxUUID& key, ATL::CDataSource* dataSource, ATL::CSession* session) {
  CConnection* connection = new CConnection(key, 1, dataSource, session);
  try {
    return Add(connection);
  } catch (...) {
    delete connection;
    throw;
  }
}

void CConnectionList::DeleteConnection(int index) {
  delete GetAt(index);
  RemoveAt(index);
}

CConnection* CConnectionList::GetConnection(int index) const { return GetAt(index); }

}  // namespace DbGen
