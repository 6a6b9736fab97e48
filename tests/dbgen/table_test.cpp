#include "dbgen/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/oledb/provider.h"
#include "refusals.h"
#include "temp_db.h"
#include "thrown.h"
#include "test_rows.h"

namespace {

using namespace PyxTest;
using Rows = std::vector<std::vector<std::string>>;

using ItemTable = DbGen::CTable<DbGen::CTableInterface<KText, DItem>, RowItem, KText, DItem>;
using PairTable = DbGen::CTable<DbGen::CTableInterface<KPair, DPair>, RowPair, KPair, DPair>;
using LinkTable = DbGen::CTable<DbGen::CTableInterface<KText, DLink>, RowLink, KText, DLink>;

DItem Item(const char* name, int count, double value, bool flag) {
  DItem d;
  d.strName = name;
  d.nCount = count;
  d.fValue = value;
  d.bFlag = flag;
  return d;
}

class TableTest : public ::testing::Test {
 protected:
  bool InTransaction() { return db.session.m_spOpenRowset->InTransaction(); }
  Rows Stored(const std::string& sql) {
    RawDb raw(db.Path());
    return raw.Rows(sql);
  }

  TempDb db{std::vector<const char*>(std::begin(kTestSchema), std::end(kTestSchema))};
  ATL::CSession* session = &db.session;  // the owner's session pointer
  ItemTable items{&session, "Item", nullptr};
  ItemTable itemsByValue{&session, "Item", "fValue"};
  PairTable pairs{&session, "Pair", nullptr};
  LinkTable links{&session, "Link", nullptr};
};

TEST_F(TableTest, ExistsTellsAMissingTableFromAnEmptyOne) {
  EXPECT_TRUE(items.Exists());
  ItemTable missing(&session, "Missing", nullptr);
  EXPECT_FALSE(missing.Exists());
  // An owner without a session: every operation throws instead of crashing.
  session = nullptr;
  EXPECT_EQ(Thrown([&] { items.Exists(); }), E_UNEXPECTED);
  EXPECT_EQ(Thrown([&] { items.Insert(KText("a"), DItem(), nullptr); }), E_UNEXPECTED);
  ItemTable::KeyArray keys;
  EXPECT_EQ(Thrown([&] { items.GetKeys(&keys); }), E_UNEXPECTED);
  // The table follows the pointer: an owner that reopens is used at once.
  session = &db.session;
  EXPECT_TRUE(items.Exists());
}

TEST_F(TableTest, InsertGetAndTheMissingKey) {
  items.Insert(KText("a"), Item("first", 40000, 2.5, true), nullptr);
  EXPECT_FALSE(InTransaction()) << "the operation committed its own transaction";
  EXPECT_EQ(Stored("SELECT Id, strName, nCount, fValue, bFlag, nReserved FROM Item"),
            (Rows{{"a", "first", "-25536", "2.5", "1", "0"}}));

  DItem read;
  ASSERT_TRUE(items.Get(KText("a"), &read));
  EXPECT_EQ(std::string(read.strName), "first");
  EXPECT_EQ(read.nCount, -25536);
  EXPECT_EQ(read.fValue, 2.5);
  EXPECT_TRUE(read.bFlag);
  EXPECT_TRUE(items.Get(KText("a"), nullptr));

  DItem untouched = Item("keep", 7, 1.25, true);
  EXPECT_FALSE(items.Get(KText("b"), &untouched));
  EXPECT_EQ(std::string(untouched.strName), "keep");
  EXPECT_EQ(untouched.nCount, 7);
  EXPECT_FALSE(items.Get(KText("b"), nullptr));
  // Keys compare without regard to letter case, as the engine's text keys do.
  EXPECT_TRUE(items.Get(KText("A"), nullptr));
}

TEST_F(TableTest, AFailedWriteLeavesNothingBehind) {
  items.Insert(KText("a"), Item("first", 1, 1, false), nullptr);
  const Rows before = Stored("SELECT * FROM Item");

  EXPECT_EQ(Thrown([&] { items.Insert(KText("a"), Item("second", 2, 2, true), nullptr); }),
            DB_E_INTEGRITYVIOLATION);
  EXPECT_NE(Thrown([&] { items.Delete(KText("zz"), nullptr); }), S_OK);
  EXPECT_EQ(Thrown([&] { items.Modify(KText("zz"), Item("x", 0, 0, false), nullptr, false); }),
            DB_S_ENDOFROWSET);

  EXPECT_FALSE(InTransaction()) << "each failed operation rolled its transaction back";
  EXPECT_EQ(Stored("SELECT * FROM Item"), before);
}

TEST_F(TableTest, UnderAParentNothingIsStartedCommittedOrRolledBack) {
  for (const bool commit : {false, true}) {
    db.Exec("DELETE FROM Item");
    DbGen::CTransaction parent(session, nullptr);
    ASSERT_TRUE(parent.IsStarted());
    items.Insert(KText("a"), Item("in parent", 1, 1, false), &parent);
    items.Insert(KText("b"), Item("in parent", 2, 2, false), &parent);
    items.Modify(KText("a"), Item("changed", 3, 3, true), &parent, false);
    items.Delete(KText("b"), &parent);
    // Failures inside the parent roll nothing back either.
    EXPECT_NE(Thrown([&] { items.Insert(KText("a"), DItem(), &parent); }), S_OK);
    EXPECT_NE(Thrown([&] { items.Delete(KText("b"), &parent); }), S_OK);
    EXPECT_EQ(Thrown([&] { items.Modify(KText("c"), DItem(), &parent, false); }), DB_S_ENDOFROWSET);
    EXPECT_TRUE(InTransaction());
    EXPECT_EQ(Stored("SELECT * FROM Item"), Rows{}) << "nothing is committed before the parent commits";

    DItem read;
    ASSERT_TRUE(items.Get(KText("a"), &read)) << "the session sees its own work";
    EXPECT_EQ(std::string(read.strName), "changed");

    if (commit) parent.Commit();
    else parent.Abort();
    EXPECT_EQ(Stored("SELECT Id, strName FROM Item"), commit ? (Rows{{"a", "changed"}}) : Rows{});
  }
}

TEST_F(TableTest, DeleteTakesOnlyTheRowOfItsKey) {
  for (const char* id : {"a", "b", "c"}) items.Insert(KText(id), Item(id, 0, 0, false), nullptr);
  items.Delete(KText("b"), nullptr);
  EXPECT_EQ(Stored("SELECT Id FROM Item ORDER BY Id"), (Rows{{"a"}, {"c"}}));
  // A missing key leaves the row set without a current row to delete.
  EXPECT_EQ(Thrown([&] { items.Delete(KText("b"), nullptr); }), DB_E_BADROWHANDLE);
  EXPECT_EQ(Stored("SELECT Id FROM Item ORDER BY Id"), (Rows{{"a"}, {"c"}}));
}

TEST_F(TableTest, ModifyRewritesEveryColumnOrInsertsWhenAsked) {
  items.Insert(KText("a"), Item("old", 1, 1, true), nullptr);
  RawDb(db.Path()).Exec("UPDATE Item SET nReserved = 7");
  items.Modify(KText("a"), Item("new", 2, 4.5, false), nullptr, false);
  // nReserved is no field of the record: the rewrite puts its zeroed value.
  EXPECT_EQ(Stored("SELECT Id, strName, nCount, fValue, bFlag, nReserved FROM Item"),
            (Rows{{"a", "new", "2", "4.5", "0", "0"}}));

  // A missing key with bInsertIfMissing stores exactly what Insert stores.
  items.Modify(KText("m"), Item("same", 5, 6.5, true), nullptr, true);
  items.Insert(KText("i"), Item("same", 5, 6.5, true), nullptr);
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(Stored("SELECT strName, nCount, fValue, bFlag, nReserved FROM Item WHERE Id IN ('m', 'i')"),
            (Rows{{"same", "5", "6.5", "1", "0"}, {"same", "5", "6.5", "1", "0"}}));
}

TEST_F(TableTest, GetKeysAppendsInTheTablesOrder) {
  ItemTable::KeyArray keys;
  keys.Add(KText("earlier-1"));
  keys.Add(KText("earlier-2"));
  EXPECT_EQ(itemsByValue.GetKeys(&keys), 2) << "an empty table appends nothing";

  items.Insert(KText("x"), Item("x", 0, 3.0, false), nullptr);
  items.Insert(KText("y"), Item("y", 0, 1.0, false), nullptr);
  items.Insert(KText("z"), Item("z", 0, 2.0, false), nullptr);
  EXPECT_EQ(itemsByValue.GetKeys(&keys), 5);
  std::vector<std::string> got;
  for (int i = 0; i < keys.GetSize(); ++i) got.push_back(keys[i].Id);
  EXPECT_EQ(got, (std::vector<std::string>{"earlier-1", "earlier-2", "y", "z", "x"}));

  // Without a sort column the rows come as the data source returns them.
  ItemTable::KeyArray unordered;
  EXPECT_EQ(items.GetKeys(&unordered), 3);
  std::vector<std::string> ids;
  for (int i = 0; i < unordered.GetSize(); ++i) ids.push_back(unordered[i].Id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TableTest, TwoColumnKeysSelectTheirOwnRow) {
  const struct {
    const char* owner;
    int index;
    double value;
  } rows[] = {{"a", 1, 1.5}, {"a", 2, 2.5}, {"b", 2, 3.5}};
  for (const auto& r : rows) pairs.Insert(KPair(r.owner, r.index), DPair{r.value}, nullptr);
  for (const auto& r : rows) {
    DPair read;
    ASSERT_TRUE(pairs.Get(KPair(r.owner, r.index), &read));
    EXPECT_EQ(read.fValue, r.value);
  }
  EXPECT_FALSE(pairs.Get(KPair("b", 1), nullptr));
  // The second column travels as its low 16 bits: 65538 selects index 2.
  EXPECT_TRUE(pairs.Get(KPair("b", 65538), nullptr));

  pairs.Modify(KPair("a", 2), DPair{9.5}, nullptr, false);
  pairs.Delete(KPair("a", 1), nullptr);
  EXPECT_EQ(Stored("SELECT IdOwner, nIndex, fValue FROM Pair ORDER BY IdOwner, nIndex"),
            (Rows{{"a", "2", "9.5"}, {"b", "2", "3.5"}}));
  PairTable::KeyArray keys;
  ASSERT_EQ(pairs.GetKeys(&keys), 2);
  EXPECT_TRUE((keys[0] == KPair("a", 2) && keys[1] == KPair("b", 2)) ||
              (keys[0] == KPair("b", 2) && keys[1] == KPair("a", 2)));
}

TEST_F(TableTest, NullableLinksTravelWithTheirStatus) {
  const struct {
    const char* id;
    DBSTATUS first;
    DBSTATUS second;
    const char* storedFirst;
    const char* storedSecond;
  } cases[] = {
      {"values", DBSTATUS_S_OK, DBSTATUS_S_OK, "p", "q"},
      {"first null", DBSTATUS_S_ISNULL, DBSTATUS_S_OK, "NULL", "q"},
      {"both null", DBSTATUS_S_ISNULL, DBSTATUS_S_ISNULL, "NULL", "NULL"},
  };
  for (const auto& c : cases) {
    DLink link;
    link.dwIdFirstStatus = c.first;
    link.IdFirst = "p";  // stored only when its status says so
    link.dwIdSecondStatus = c.second;
    link.IdSecond = "q";
    links.Insert(KText(c.id), link, nullptr);
    EXPECT_EQ(Stored(std::string("SELECT IdFirst, IdSecond FROM Link WHERE Id = '") + c.id + "'"),
              (Rows{{c.storedFirst, c.storedSecond}}))
        << c.id;
    DLink read;
    ASSERT_TRUE(links.Get(KText(c.id), &read));
    EXPECT_EQ(read.dwIdFirstStatus, c.first) << c.id;
    EXPECT_EQ(read.dwIdSecondStatus, c.second) << c.id;
    if (c.first == DBSTATUS_S_OK) {
      EXPECT_EQ(read.IdFirst, "p");
    }
    if (c.second == DBSTATUS_S_OK) {
      EXPECT_EQ(read.IdSecond, "q");
    }
  }
  // A link set to NULL by Modify, and back.
  DLink link;
  link.dwIdFirstStatus = DBSTATUS_S_ISNULL;
  link.dwIdSecondStatus = DBSTATUS_S_OK;
  link.IdSecond = "r";
  links.Modify(KText("values"), link, nullptr, false);
  EXPECT_EQ(Stored("SELECT IdFirst, IdSecond FROM Link WHERE Id = 'values'"), (Rows{{"NULL", "r"}}));
}

}  // namespace

// ---------------------------------------------------------------------------
// The engine refusing: faults of the disk, injected through the fault VFS.

class TableRefusalTest : public FaultVfsFirst, public TableTest {};

TEST_F(TableRefusalTest, AWriteWhoseCommitIsRefusedRaisesAndLeavesTheFileAsItWas) {
  items.Insert(KText("a"), Item("kept", 1, 1, false), nullptr);
  const Rows before = Stored("SELECT * FROM Item");
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"Insert", [&] { items.Insert(KText("b"), Item("new", 2, 2, false), nullptr); }},
      {"Delete", [&] { items.Delete(KText("a"), nullptr); }},
      {"Modify", [&] { items.Modify(KText("a"), Item("changed", 3, 3, true), nullptr, false); }},
      {"Modify inserting", [&] { items.Modify(KText("c"), Item("new", 4, 4, true), nullptr, true); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    RefuseSyncs();
    EXPECT_LT(Thrown(write), 0);
    fault_vfs::Reset();
    EXPECT_FALSE(InTransaction()) << "nothing is left pending on the session";
    EXPECT_EQ(Stored("SELECT * FROM Item"), before);
  }
  // The session works on once the disk does.
  items.Insert(KText("b"), Item("new", 2, 2, false), nullptr);
  EXPECT_EQ(Stored("SELECT Id FROM Item ORDER BY Id"), (Rows{{"a"}, {"b"}}));
}

TEST_F(TableRefusalTest, AWriteWhoseTransactionCannotStartRaisesAndWritesNothing) {
  RefuseLocks();
  EXPECT_LT(Thrown([&] { items.Insert(KText("a"), Item("new", 1, 1, false), nullptr); }), 0);
  fault_vfs::Reset();
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(Stored("SELECT * FROM Item"), Rows{});
}

TEST_F(TableRefusalTest, UnderAParentTheParentsRefusedCommitRaisesAndNothingIsStored) {
  DbGen::CTransaction parent(session, nullptr);
  items.Insert(KText("a"), Item("in parent", 1, 1, false), &parent);
  items.Insert(KText("b"), Item("in parent", 2, 2, false), &parent);
  RefuseSyncs();
  EXPECT_LT(Thrown([&] { parent.Commit(); }), 0);
  fault_vfs::Reset();
  EXPECT_FALSE(parent.IsStarted());
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(Stored("SELECT * FROM Item"), Rows{});
}

// A host groups five inserts, the last a duplicate key; its transaction
// cannot start. Nothing may be left of it: neither the four good rows
// committed one by one, nor anything else.
TEST_F(TableRefusalTest, AHostsWorkInATransactionThatCannotStartLeavesNothing) {
  items.Insert(KText("d"), Item("there before", 0, 0, false), nullptr);
  const auto hostWork = [&] {
    DbGen::CI_Transaction transaction(session, nullptr);
    for (const char* id : {"a", "b", "c", "e", "d"}) items.Insert(KText(id), Item(id, 0, 0, false), &transaction);
    transaction.Commit();
  };
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "start refused" : "duplicate key");
    if (refused) RefuseLocks();
    EXPECT_LT(Thrown(hostWork), 0);
    fault_vfs::Reset();
    EXPECT_FALSE(InTransaction());
    EXPECT_EQ(Stored("SELECT Id FROM Item"), (Rows{{"d"}}));
  }
}

// For every N across a key listing of many rows, the Nth read of the file
// fails: the listing raises, or it lists every row. It never ends early as
// if the rows had ended (the caller would take "fewer rows" for the truth).
TEST_F(TableRefusalTest, AReadThatFailsHalfWayRaisesInsteadOfEndingTheRows) {
  constexpr int kRows = 1500;
  {
    RawDb raw(db.Path());
    raw.Exec("BEGIN");
    for (int i = 0; i < kRows; ++i)
      raw.Exec("INSERT INTO Item (Id, strName, bFlag) VALUES ('item-" + std::to_string(i) +
               "', 'a name of twenty ch', 0)");
    raw.Exec("COMMIT");
  }
  // Another program's write makes the session read the table from the file
  // again instead of from its cache.
  int generation = 0;
  const auto makeCacheStale = [&] {
    RawDb(db.Path()).Exec("UPDATE Link SET IdFirst = '" + std::to_string(++generation) + "'");
  };
  RawDb(db.Path()).Exec("INSERT INTO Link (Id) VALUES ('x')");

  makeCacheStale();
  fault_vfs::Reset();
  ItemTable::KeyArray all;
  ASSERT_EQ(items.GetKeys(&all), kRows);
  const long reads = fault_vfs::Count(fault_vfs::Op::Read);
  ASSERT_GT(reads, 10) << "the listing reads the file page by page";

  int raisedHalfWay = 0;
  for (long n = 1; n <= reads; ++n) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads));
    makeCacheStale();
    fault_vfs::Reset();
    fault_vfs::FailNth(fault_vfs::Op::Read, n);
    ItemTable::KeyArray keys;
    int count = -1;
    const bool raised = Thrown([&] { count = items.GetKeys(&keys); }, false) != S_OK;
    fault_vfs::Reset();
    if (raised) {
      if (keys.GetSize() > 0) ++raisedHalfWay;
    } else {
      EXPECT_EQ(count, kRows);
    }
  }
  EXPECT_GT(raisedHalfWay, 0) << "some faults hit the walk after its first rows";

  // A key lookup meets a failing read the same way: it raises instead of
  // answering "no such row".
  makeCacheStale();
  fault_vfs::Reset();
  fault_vfs::FailFrom(fault_vfs::Op::Read, 1);
  EXPECT_LT(Thrown([&] { items.Get(KText("item-700"), nullptr); }), 0);
  fault_vfs::Reset();
  EXPECT_TRUE(items.Get(KText("item-700"), nullptr));
}
