#include "dbgen/rowset.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dbgen/table.h"
#include "platform/oledb/provider.h"
#include "platform/win/text.h"
#include "temp_db.h"
#include "test_rows.h"

namespace {

using namespace PyxTest;

using ItemTable = DbGen::CTable<DbGen::CTableInterface<KText, DItem>, RowItem, KText, DItem>;
using PairTable = DbGen::CTable<DbGen::CTableInterface<KPair, DPair>, RowPair, KPair, DPair>;

TEST(RowSetProperties, FourRequiredPropertiesInTheirOrder) {
  ATL::CDBPropSet set;
  DbGen::_BuildRowSetProperties(set);
  EXPECT_TRUE(IsEqualGUID(set.guidPropertySet, DBPROPSET_ROWSET));
  ASSERT_EQ(set.cProperties, 4u);
  const struct {
    DBPROPID id;
    VARTYPE vt;
    LONG value;
  } expected[] = {
      {DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE},
      {DBPROP_UPDATABILITY, VT_I4, 7},
      {DBPROP_DELAYSTORAGEOBJECTS, VT_BOOL, VARIANT_FALSE},
      {DBPROP_LOCKMODE, VT_I4, 2},
  };
  for (ULONG i = 0; i < 4; ++i) {
    const DBPROP& p = set.rgProperties[i];
    EXPECT_EQ(p.dwPropertyID, expected[i].id) << i;
    EXPECT_EQ(p.dwOptions, DBPROPOPTIONS_REQUIRED) << i;
    EXPECT_EQ(p.colid.eKind, DB_NULLID.eKind) << i;
    ASSERT_EQ(p.vValue.vt, expected[i].vt) << i;
    EXPECT_EQ(p.vValue.vt == VT_BOOL ? p.vValue.boolVal : p.vValue.lVal, expected[i].value) << i;
  }
}

class SqlFrameTest : public ::testing::Test {
 protected:
  SqlFrameTest() {
    items.Insert(KText("a"), DItem{"alpha", 1, 3.0, false}, nullptr);
    items.Insert(KText("b"), DItem{"beta", 2, 1.0, true}, nullptr);
    pairs.Insert(KPair("a", 1), DPair{1.5}, nullptr);
    pairs.Insert(KPair("a", 2), DPair{2.5}, nullptr);
  }

  // The statement that the row set's command handed to the provider.
  template <class R>
  static std::string Sent(DbGen::CRowSet<R>& rs) {
    return rs.m_spCommand ? Win::WideToAnsi(rs.m_spCommand->DiagnosticText()) : std::string("(none)");
  }
  TempDb db{std::vector<const char*>(std::begin(kTestSchema), std::end(kTestSchema))};
  ATL::CSession* session = &db.session;
  ItemTable items{&session, "Item", nullptr};
  ItemTable itemsByValue{&session, "Item", "fValue"};
  PairTable pairs{&session, "Pair", nullptr};
};

// The key of every row that the open row set delivers.
std::vector<std::string> ItemIds(DbGen::CRowSet<RowItem>& rs) {
  std::vector<std::string> ids;
  while (rs.MoveNext() == S_OK) {
    EXPECT_EQ(rs.GetData(0), S_OK);
    ids.push_back(rs.Id);
  }
  return ids;
}

TEST_F(SqlFrameTest, TheStatementsThatReachTheProvider) {
  const KText b("b");
  const struct {
    const char* what;
    std::function<void(DbGen::CRowSet<RowItem>&)> open;
    const char* statement;
    std::vector<std::string> ids;
  } cases[] = {
      {"open by key", [&](auto& rs) { items.m_Impl.OpenByKey(rs, &b); }, "SELECT * FROM Item WHERE Id=?", {"b"}},
      {"open without key", [&](auto& rs) { items.m_Impl.OpenByKey(rs, nullptr); }, "SELECT * FROM Item",
       {"a", "b"}},
      {"listing, no sort column", [&](auto& rs) { items.m_Impl.OpenRowSet(rs, nullptr, nullptr, nullptr); },
       "SELECT * FROM Item", {"a", "b"}},
      {"listing, default sort column",
       [&](auto& rs) { itemsByValue.m_Impl.OpenRowSet(rs, nullptr, nullptr, nullptr); },
       "SELECT * FROM Item ORDER BY fValue", {"b", "a"}},
      {"listing, given sort column",
       [&](auto& rs) { itemsByValue.m_Impl.OpenRowSet(rs, nullptr, nullptr, "Id"); },
       "SELECT * FROM Item ORDER BY Id", {"a", "b"}},
  };
  for (const auto& c : cases) {
    DbGen::CRowSet<RowItem> rs;
    c.open(rs);
    EXPECT_EQ(Sent(rs), c.statement) << c.what;
    EXPECT_EQ(ItemIds(rs), c.ids) << c.what;
  }

  // Searches: the argument is a parameter that the provider reads from the
  // search row, never a value inside the text.
  {
    DbGen::CRowSet<Item_SearchByName> rs;
    PutText(rs.strName, "ALPHA");
    DbGen::_OpenRowSet<Item_SearchByName>(*items.m_Impl.GetSession(), rs, items.m_Impl.GetTableName(), "strName=?",
                                          items.m_Impl.GetSelectList(), items.m_Impl.GetOrderBy());
    EXPECT_EQ(Sent(rs), "SELECT * FROM Item WHERE strName=?");
    ItemTable::KeyArray keys;
    DbGen::_CollectKeys<Item_SearchByName, KText>(rs, &keys);
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_EQ(std::string(keys[0].Id), "a");
  }
  {
    DbGen::CRowSet<Item_SearchByCount> rs;
    rs.nCount = 0;
    DbGen::_OpenRowSet<Item_SearchByCount>(db.session, rs, "Item", "nCount>?", nullptr,
                                           itemsByValue.m_Impl.GetOrderBy());
    EXPECT_EQ(Sent(rs), "SELECT * FROM Item WHERE nCount>? ORDER BY fValue");
    ItemTable::KeyArray keys;
    DbGen::_CollectKeys<Item_SearchByCount, KText>(rs, &keys);
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_EQ(std::string(keys[0].Id), "b");
    EXPECT_EQ(std::string(keys[1].Id), "a");
  }

  EXPECT_EQ(std::string(items.m_Impl.GetSelectList()), "*");
  EXPECT_EQ(items.m_Impl.GetOrderBy(), nullptr);
  EXPECT_EQ(std::string(itemsByValue.m_Impl.GetOrderBy()), "fValue");

  DbGen::CRowSet<RowPair> rs;
  const KPair a2("a", 2);
  pairs.m_Impl.OpenByKey(rs, &a2);
  EXPECT_EQ(Sent(rs), "SELECT * FROM Pair WHERE IdOwner=? AND nIndex=?");
  ASSERT_EQ(rs.MoveNext(), S_OK);
  ASSERT_EQ(rs.GetData(0), S_OK);
  EXPECT_EQ(rs.fValue, 2.5);
  EXPECT_EQ(rs.MoveNext(), DB_S_ENDOFROWSET);
}

TEST_F(SqlFrameTest, FailedOpensAreReturnedByTheRowSetAndThrownByTheFrame) {
  ItemTable missing(&session, "Missing", nullptr);
  const KText a("a");
  const struct {
    const char* what;
    std::function<void(DbGen::CRowSet<RowItem>&)> open;
    const char* statement;
    HRESULT hr;
  } cases[] = {
      {"open by key", [&](auto& rs) { missing.m_Impl.OpenByKey(rs, &a); }, "SELECT * FROM Missing WHERE Id=?",
       DB_E_NOTABLE},
      {"listing", [&](auto& rs) { missing.m_Impl.OpenRowSet(rs, nullptr, nullptr, nullptr); },
       "SELECT * FROM Missing", DB_E_NOTABLE},
      // An empty condition is appended all the same, and the engine refuses it.
      {"empty condition", [&](auto& rs) { DbGen::_OpenRowSet<RowItem>(db.session, rs, "Item", "", "Id", nullptr); },
       "SELECT Id FROM Item WHERE ", DB_E_ERRORSINCOMMAND},
  };
  for (const auto& c : cases) {
    DbGen::CRowSet<RowItem> rs;
    HRESULT hr = S_OK;
    try {
      c.open(rs);
    } catch (DbGen::CException* e) {
      hr = e->m_hr;
      e->Delete();
    }
    EXPECT_EQ(hr, c.hr) << c.what;
    EXPECT_EQ(Sent(rs), c.statement) << c.what;
  }
  DbGen::CRowSet<RowItem> rs;
  EXPECT_EQ(rs.Open(db.session, "SELECT * FROM Missing"), DB_E_NOTABLE) << "Open itself never throws";
}

TEST_F(SqlFrameTest, ARowSetOpenedAgainServesTheNewResult) {
  DbGen::CRowSet<RowItem> rs;
  ASSERT_EQ(rs.Open(db.session, "SELECT * FROM Item ORDER BY Id"), S_OK);
  ASSERT_EQ(rs.MoveNext(), S_OK);
  ASSERT_EQ(rs.Open(db.session, "SELECT * FROM Item ORDER BY Id DESC"), S_OK);
  EXPECT_EQ(ItemIds(rs), (std::vector<std::string>{"b", "a"}));

  // A row set lives as a CAuxObject and casts back to its exact type.
  CAuxObject* held = new DbGen::CRowSet<RowPair>;
  EXPECT_NE(dynamic_cast<DbGen::CRowSet<RowPair>*>(held), nullptr);
  EXPECT_EQ(dynamic_cast<DbGen::CRowSet<RowItem>*>(held), nullptr);
  delete held;
}

TEST_F(SqlFrameTest, CollectKeysAppendsTheRemainingRows) {
  ItemTable::KeyArray keys;
  keys.Add(KText("earlier"));
  DbGen::CRowSet<RowItem> rs;
  itemsByValue.m_Impl.OpenRowSet(rs, nullptr, nullptr, nullptr);
  ASSERT_EQ(rs.MoveNext(), S_OK);  // the first row is passed over
  DbGen::_CollectKeys<RowItem, KText>(rs, &keys);
  ASSERT_EQ(keys.GetSize(), 2);
  EXPECT_EQ(std::string(keys[0].Id), "earlier");
  EXPECT_EQ(std::string(keys[1].Id), "a");
  // At the end nothing more is appended, and nothing is thrown.
  itemsByValue.m_Impl.CollectKeys(rs, &keys);
  EXPECT_EQ(keys.GetSize(), 2);
}

}  // namespace
