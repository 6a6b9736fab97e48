// The connection list: lookups by key and by pair, and record ownership.
// Records never own their data source and session, so the pairs here are
// addresses that must never be dereferenced or deleted.
#include <gtest/gtest.h>

#include "dbgen/connection.h"

namespace {

ATL::CDataSource* FakeSource(int n) { return reinterpret_cast<ATL::CDataSource*>(0x1000 + 0x10 * n); }
ATL::CSession* FakeSession(int n) { return reinterpret_cast<ATL::CSession*>(0x8000 + 0x10 * n); }

TEST(ConnectionListTest, FindsAddsAndDeletesRecords) {
  const CAuxUUID keyA;
  const CAuxUUID keyB;
  DbGen::CConnectionList list;
  EXPECT_EQ(list.FindByKey(keyA), -1);
  EXPECT_EQ(list.FindByPair(FakeSource(0), FakeSession(0)), -1);

  EXPECT_EQ(list.AddConnection(keyA, FakeSource(0), FakeSession(0)), 0);
  EXPECT_EQ(list.AddConnection(keyB, FakeSource(1), FakeSession(1)), 1);
  // A second record under an existing key: lookups find the first.
  EXPECT_EQ(list.AddConnection(keyA, FakeSource(2), FakeSession(2)), 2);

  const DbGen::CConnection* first = list.GetConnection(0);
  EXPECT_EQ(first->m_Key, keyA);
  EXPECT_EQ(first->m_nCount, 1);
  EXPECT_EQ(first->m_pDataSource, FakeSource(0));
  EXPECT_EQ(first->m_pSession, FakeSession(0));

  EXPECT_EQ(list.FindByKey(keyA), 0);
  EXPECT_EQ(list.FindByKey(keyB), 1);
  EXPECT_EQ(list.FindByKey(CAuxUUID("")), -1);
  // Both pointers must match.
  EXPECT_EQ(list.FindByPair(FakeSource(1), FakeSession(1)), 1);
  EXPECT_EQ(list.FindByPair(FakeSource(1), FakeSession(2)), -1);
  EXPECT_EQ(list.FindByPair(FakeSource(2), FakeSession(1)), -1);

  // Later entries move down by one.
  list.DeleteConnection(0);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.FindByKey(keyB), 0);
  EXPECT_EQ(list.FindByKey(keyA), 1);
  EXPECT_EQ(list.FindByPair(FakeSource(2), FakeSession(2)), 1);
  // The destructor deletes the records left and never touches the pairs.
}

TEST(ConnectionListTest, ProcessListIsEmptyWithoutOpenAccessors) {
  EXPECT_EQ(DbGen::GetConnectionList().GetSize(), 0);
  EXPECT_EQ(&DbGen::GetConnectionList(), &DbGen::GetConnectionList());
}

}  // namespace
