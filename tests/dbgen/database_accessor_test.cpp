// The accessor base: opening, the version row's new key, shared connections
// and closing, on real database files of the test model.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dbgen/connection.h"
#include "dbgen/exception.h"
#include "dbgen/transaction.h"
#include "dbgen/value_text.h"
#include "platform/oledb/oledberr.h"
#include "platform/win/hresult.h"
#include "refusals.h"
#include "temp_db.h"
#include "test_model.h"

namespace PyxTest {
namespace {

class AccessorTest : public ModelTest {
 protected:
  // Every open accessor holds a listed pair under its own id, and the
  // record's count is the number of the given accessors that hold it.
  static void ExpectListed(std::initializer_list<const ModelAccessor*> accessors) {
    const DbGen::CConnectionList& list = DbGen::GetConnectionList();
    for (const ModelAccessor* a : accessors) {
      if (!a->IsOpen()) {
        EXPECT_EQ(a->DataSource(), nullptr);
        EXPECT_EQ(a->Session(), nullptr);
        continue;
      }
      const int index = list.FindByPair(a->DataSource(), a->Session());
      ASSERT_GE(index, 0) << "an open accessor holds a pair that is not listed";
      EXPECT_EQ(list.GetConnection(index)->m_Key, a->GetDatabaseId());
      int holders = 0;
      for (const ModelAccessor* b : accessors)
        if (b->IsOpen() && b->DataSource() == a->DataSource()) ++holders;
      EXPECT_EQ(list.GetConnection(index)->m_nCount, holders);
    }
  }
};

TEST_F(AccessorTest, FirstOpenRekeysTheVersionRowAndListsTheConnection) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  const std::vector<StoredVersion> before = ReadVersionRows(path);
  ASSERT_EQ(before.size(), 1u);

  ModelAccessor accessor;
  EXPECT_FALSE(accessor.IsOpen());
  EXPECT_TRUE(accessor.GetDatabaseId().IsUnknown());
  LONG hr = E_UNEXPECTED;
  ASSERT_TRUE(accessor.Open(Params(JetString(path)), &hr));
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(accessor.IsOpen());
  // The row is read once to look for a listed connection, and again inside
  // the re-keying transaction, where no other process can move it.
  EXPECT_EQ(accessor.calls,
            (std::vector<std::string>{"CreateVersionTableObject", "CheckVersionTableExistence",
                                      "GetDataFromVersionTable", "GetDataFromVersionTable", "ModifyLastVersionKey"}));

  // The row moved to a fresh key; nothing else of it changed.
  const std::vector<StoredVersion> after = ReadVersionRows(path);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0].id, before[0].id);
  EXPECT_EQ(after[0].id, accessor.GetDatabaseId().GetString());
  EXPECT_EQ(after[0].nVersion, before[0].nVersion);
  EXPECT_EQ(after[0].dtDateTime, before[0].dtDateTime);
  EXPECT_EQ(after[0].strDateTime, before[0].strDateTime);

  ASSERT_EQ(ListSize(), 1);
  EXPECT_EQ(DbGen::GetConnectionList().GetConnection(0)->m_Key, accessor.GetDatabaseId());
  EXPECT_EQ(CountOf(accessor), 1);
  ExpectListed({&accessor});

  // The open database reads back without its password and describes itself
  // by its file.
  DbGen::CI_DbOpenParams params = Params("stale");
  EXPECT_TRUE(accessor.GetDbOpenParams(params));
  EXPECT_NE(params.GetInitString().Find(path.c_str()), -1) << params.GetInitString().GetString();
  Aux::CStringEx description;
  accessor.GetDescription(description);
  EXPECT_NE(description.Find("model.mdb"), -1) << description.GetString();

  accessor.Close();
  EXPECT_FALSE(accessor.IsOpen());
  EXPECT_TRUE(accessor.GetDatabaseId().IsUnknown());
  EXPECT_EQ(accessor.Session(), nullptr);
  EXPECT_EQ(ListSize(), 0);
  EXPECT_FALSE(accessor.GetDbOpenParams(params));
  EXPECT_TRUE(params.IsEmpty());
}

TEST_F(AccessorTest, FurtherAccessorsShareTheListedPairUntilTheLastCloses) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  // The second accessor comes by the same string, or by another string for
  // the same file.
  for (const std::string& second : {JetString(path), OdbcString(path)}) {
    SCOPED_TRACE(second);
    ModelAccessor first;
    ASSERT_TRUE(first.Open(Params(JetString(path)), nullptr));
    const std::vector<StoredVersion> keyed = ReadVersionRows(path);

    ModelAccessor other;
    LONG hr = E_UNEXPECTED;
    ASSERT_TRUE(other.Open(Params(second), &hr));
    EXPECT_EQ(hr, S_OK);
    // Only read: the version row keeps the key of the first opening.
    EXPECT_EQ(other.calls.back(), "GetDataFromVersionTable");
    ASSERT_EQ(ReadVersionRows(path).size(), 1u);
    EXPECT_EQ(ReadVersionRows(path)[0].id, keyed[0].id);

    EXPECT_EQ(ListSize(), 1);
    EXPECT_EQ(other.DataSource(), first.DataSource());
    EXPECT_EQ(other.Session(), first.Session());
    EXPECT_EQ(other.GetDatabaseId(), first.GetDatabaseId());
    EXPECT_EQ(CountOf(first), 2);

    // Tables of both work on the one session.
    DThing thing;
    thing.strName = "shared";
    const KThing key{CAuxUUID()};
    first.Tab_Thing()->Insert(key, thing, nullptr);
    EXPECT_TRUE(other.Tab_Thing()->Get(key, nullptr));

    first.Close();
    EXPECT_EQ(CountOf(other), 1);
    EXPECT_TRUE(other.IsOpen());
    EXPECT_TRUE(other.Tab_Thing()->Get(key, nullptr));
    ExpectListed({&first, &other});

    other.Close();
    EXPECT_EQ(ListSize(), 0);
  }
}

TEST_F(AccessorTest, CopyOfAnOpenFileSharesTheListedConnection) {
  const std::string path = Path("model.mdb");
  const std::string copy = Path("copy.mdb");
  CreateModelFile(path);
  ModelAccessor first;
  ASSERT_TRUE(first.Open(Params(JetString(path)), nullptr));
  WriteFileBytes(copy, ReadFileBytes(path));

  ModelAccessor second;
  ASSERT_TRUE(second.Open(Params(JetString(copy)), nullptr));
  EXPECT_EQ(ListSize(), 1);
  EXPECT_EQ(second.DataSource(), first.DataSource());
  EXPECT_EQ(second.GetDatabaseId(), first.GetDatabaseId());
  EXPECT_EQ(CountOf(first), 2);
  // The copy itself was only read.
  EXPECT_EQ(ReadVersionRows(copy)[0].id, first.GetDatabaseId().GetString());
}

TEST_F(AccessorTest, UnusableDatabasesAnswerFalseWithoutWritingOrRaising) {
  const std::string noVersionTable = Path("other.mdb");
  RunSql(EmptyFile("other.mdb"), {"CREATE TABLE Unrelated (Id varchar (40) NOT NULL )"});
  const std::string noVersionRow = Path("norow.mdb");
  RunSql(EmptyFile("norow.mdb"),
         {"CREATE TABLE TstVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL "
          ",strDateTime varchar (40) NULL )"});
  const std::string garbage = Path("garbage.mdb");
  WriteFileBytes(garbage, std::string(4096, 'x'));

  struct Case {
    const char* name;
    std::string path;
    std::string initString;
    LONG expected;
  } cases[] = {
      {"no version table", noVersionTable, JetString(noVersionTable), E_FAIL},
      {"empty version table", noVersionRow, JetString(noVersionRow), E_FAIL},
      {"empty database", EmptyFile("empty.mdb"), JetString(Path("empty.mdb")), E_FAIL},
      {"not a database", garbage, JetString(garbage), E_FAIL},
      {"missing file", "", JetString(Path("missing.mdb")), E_FAIL},
      {"unknown provider", "", "Provider=No.Such.Provider;Data Source=" + noVersionTable, REGDB_E_CLASSNOTREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.path.empty() ? std::string() : ReadFileBytes(c.path);
    ModelAccessor accessor;
    LONG hr = S_OK;
    bool opened = true;
    EXPECT_NO_THROW(opened = accessor.Open(Params(c.initString), &hr));
    EXPECT_FALSE(opened);
    EXPECT_EQ(hr, c.expected);
    EXPECT_FALSE(accessor.IsOpen());
    EXPECT_EQ(accessor.Session(), nullptr);
    EXPECT_EQ(ListSize(), 0);
    // Without an out-parameter the answer is the same.
    EXPECT_FALSE(accessor.Open(Params(c.initString), nullptr));
    if (!c.path.empty()) {
      EXPECT_EQ(ReadFileBytes(c.path), bytes) << "the file was written";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Path("missing.mdb")));
}

TEST_F(AccessorTest, FailureWhileRekeyingRaisesAndRegistersNothing) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  const std::vector<StoredVersion> before = ReadVersionRows(path);

  for (const char* hook : {"CheckVersionTableExistence", "GetDataFromVersionTable", "ModifyLastVersionKey"}) {
    SCOPED_TRACE(hook);
    ModelAccessor accessor;
    accessor.failIn = hook;
    LONG hr = S_OK;
    try {
      accessor.Open(Params(JetString(path)), &hr);
      ADD_FAILURE() << "no exception";
    } catch (DbGen::CException* e) {
      EXPECT_EQ(e->m_hr, E_FAIL);
      e->Delete();
    }
    EXPECT_EQ(hr, S_OK) << "*phr is not written when Open raises";
    EXPECT_FALSE(accessor.IsOpen());
    EXPECT_EQ(accessor.Session(), nullptr);
    EXPECT_EQ(ListSize(), 0);
    // The re-keying was rolled back with its transaction.
    const std::vector<StoredVersion> after = ReadVersionRows(path);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);
  }
}

TEST_F(AccessorTest, OpenOnAnOpenAccessorDropsItsShareFirst) {
  const std::string pathA = Path("a.mdb");
  const std::string pathB = Path("b.mdb");
  CreateModelFile(pathA);
  CreateModelFile(pathB);

  // The only holder: its pair is closed and unlisted.
  ModelAccessor accessor;
  ASSERT_TRUE(accessor.Open(Params(JetString(pathA)), nullptr));
  const DbGen::CIID_Database idA = accessor.GetDatabaseId();
  ASSERT_TRUE(accessor.Open(Params(JetString(pathB)), nullptr));
  EXPECT_EQ(ListSize(), 1);
  EXPECT_NE(accessor.GetDatabaseId(), idA);
  EXPECT_EQ(DbGen::GetConnectionList().FindByKey(idA), -1);

  // One of two holders: the pair stays for the other.
  ModelAccessor other;
  ASSERT_TRUE(other.Open(Params(JetString(pathB)), nullptr));
  ASSERT_TRUE(accessor.Open(Params(JetString(pathA)), nullptr));
  EXPECT_EQ(ListSize(), 2);
  EXPECT_EQ(CountOf(other), 1);
  EXPECT_EQ(CountOf(accessor), 1);
  ExpectListed({&accessor, &other});

  // Reopening the same database shares its own pair again.
  ASSERT_TRUE(accessor.Open(Params(JetString(pathB)), nullptr));
  EXPECT_EQ(ListSize(), 1);
  EXPECT_EQ(CountOf(other), 2);
  ExpectListed({&accessor, &other});
}

TEST_F(AccessorTest, OpenFromAnotherSharesAndNeverHoldsAnUnlistedPair) {
  const std::string pathA = Path("a.mdb");
  const std::string pathB = Path("b.mdb");
  CreateModelFile(pathA);
  CreateModelFile(pathB);

  // This accessor holds the only share of the earlier-listed connection.
  ModelAccessor accessor;
  ModelAccessor other;
  ASSERT_TRUE(accessor.Open(Params(JetString(pathA)), nullptr));
  ASSERT_TRUE(other.Open(Params(JetString(pathB)), nullptr));
  ASSERT_EQ(DbGen::GetConnectionList().FindByPair(accessor.DataSource(), accessor.Session()), 0);
  accessor.OpenFromAnother(other);
  EXPECT_EQ(ListSize(), 1);
  EXPECT_EQ(accessor.Session(), other.Session());
  EXPECT_EQ(accessor.GetDatabaseId(), other.GetDatabaseId());
  EXPECT_EQ(CountOf(other), 2);
  ExpectListed({&accessor, &other});

  // With itself: nothing changes.
  accessor.OpenFromAnother(accessor);
  EXPECT_EQ(CountOf(other), 2);
  ExpectListed({&accessor, &other});

  // Again with the accessor it already shares with: still one share each.
  accessor.OpenFromAnother(other);
  EXPECT_EQ(CountOf(other), 2);
  ExpectListed({&accessor, &other});

  // From a closed accessor: this one ends up closed, holding nothing.
  ModelAccessor closed;
  accessor.OpenFromAnother(closed);
  EXPECT_FALSE(accessor.IsOpen());
  EXPECT_EQ(CountOf(other), 1);
  ExpectListed({&accessor, &other, &closed});

  // A closed accessor can share an open one.
  closed.OpenFromAnother(other);
  EXPECT_TRUE(closed.IsOpen());
  EXPECT_EQ(CountOf(other), 2);
  ExpectListed({&accessor, &other, &closed});
}

TEST_F(AccessorTest, DestructionDeletesTheTablesAndDropsTheShare) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  auto first = std::make_unique<ModelAccessor>();
  auto second = std::make_unique<ModelAccessor>();
  ASSERT_TRUE(first->Open(Params(JetString(path)), nullptr));
  ASSERT_TRUE(second->Open(Params(JetString(path)), nullptr));
  first.reset();
  EXPECT_EQ(CountOf(*second), 1);
  second.reset();
  EXPECT_EQ(ListSize(), 0);
}

TEST_F(AccessorTest, HostTransactionTakesTheSessionHeldAtThatMoment) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  ModelAccessor accessor;
  {
    // Closed: no session, so the guard only counts as started.
    DbGen::CI_Transaction transaction(accessor, nullptr);
    EXPECT_TRUE(transaction.IsStarted());
    transaction.Abort();
  }
  ASSERT_TRUE(accessor.Open(Params(JetString(path)), nullptr));
  const KThing key{CAuxUUID()};
  {
    DbGen::CI_Transaction transaction(accessor, nullptr);
    EXPECT_TRUE(transaction.IsStarted());
    DThing thing;
    thing.strName = "undone";
    accessor.Tab_Thing()->Insert(key, thing, &transaction);
    EXPECT_TRUE(accessor.Tab_Thing()->Get(key, nullptr));
    transaction.Abort();
  }
  EXPECT_FALSE(accessor.Tab_Thing()->Get(key, nullptr));
}

TEST_F(AccessorTest, StaticHelpersForwardToTheLibrary) {
  Aux::CStringEx text;
  ModelAccessor::MakeUndefinedText(text, true);
  Aux::CStringEx expected;
  DbGen::MakeUndefinedText(expected, true);
  EXPECT_EQ(text.str(), expected.str());
  EXPECT_FALSE(text.IsEmpty());
  try {
    ModelAccessor::ThrowException(DB_E_NOTABLE);
    ADD_FAILURE() << "no exception";
  } catch (DbGen::CException* e) {
    EXPECT_EQ(e->m_hr, DB_E_NOTABLE);
    e->Delete();
  }
}

// The engine refusing the re-keying transaction of a first Open: its commit
// (no sync succeeds), or its start (another program holds the write lock
// past the busy timeout; this case waits that long). Open answers false with
// the provider's failure, registers nothing, holds nothing and leaves the
// version row as it was, so the next accessor on the file opens at once.
class AccessorRefusalTest : public FaultVfsFirst, public AccessorTest {};

TEST_F(AccessorRefusalTest, ARefusedRekeyingAnswersFalseAndRegistersNothing) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  std::unique_ptr<RawDb> otherProgram;
  struct Refusal {
    const char* name;
    std::function<void()> refuse;
    std::function<void()> end;
  };
  const std::vector<Refusal> refusals = {
      {"commit refused", [] { RefuseSyncs(); }, [] { fault_vfs::Reset(); }},
      {"start refused",
       [&] {
         otherProgram = std::make_unique<RawDb>(path);
         otherProgram->Exec("BEGIN IMMEDIATE");
       },
       [&] { otherProgram.reset(); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    const std::vector<StoredVersion> before = ReadVersionRows(path);
    ModelAccessor accessor;
    LONG hr = S_OK;
    refusal.refuse();
    EXPECT_FALSE(accessor.Open(Params(JetString(path)), &hr));
    refusal.end();
    EXPECT_LT(hr, 0);
    EXPECT_FALSE(accessor.IsOpen());
    EXPECT_EQ(accessor.Session(), nullptr);
    EXPECT_EQ(ListSize(), 0);
    const std::vector<StoredVersion> after = ReadVersionRows(path);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);

    ModelAccessor next;
    LONG nextHr = E_FAIL;
    EXPECT_TRUE(next.Open(Params(JetString(path)), &nextHr)) << std::hex << nextHr;
    EXPECT_EQ(ListSize(), 1);
  }
}

}  // namespace
}  // namespace PyxTest
