#include <gtest/gtest.h>

#include <cstring>

#include "test_db.h"

namespace {

using namespace oledb_test;

// A row of a small table in the library's manner: text n + 1, short, double,
// a nullable link with its status.
struct Row {
  char Id[41];
  short nIndex;
  double fValue;
  DBSTATUS dwIdLinkStatus;
  char IdLink[41];

  std::vector<Oledb::Binding> All() {
    return {Bind(1, DBTYPE_STR, Id, sizeof Id), Bind(2, DBTYPE_I2, &nIndex, 2), Bind(3, DBTYPE_R8, &fValue, 8),
            Bind(4, DBTYPE_STR, IdLink, sizeof IdLink, &dwIdLinkStatus)};
  }
  void Set(const char* id, short index, double value, const char* link) {
    std::memset(this, 0, sizeof *this);
    std::strcpy(Id, id);
    nIndex = index;
    fValue = value;
    if (link)
      std::strcpy(IdLink, link);
    else
      dwIdLinkStatus = DBSTATUS_S_ISNULL;
  }
};

class RowsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("rowset.db");
    CreateFile(file);
    ASSERT_EQ(db.Open(file), S_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE Item (Id varchar (40) NOT NULL ,nIndex smallint NULL ,fValue float NULL ,"
                      "IdLink varchar (40) NULL )"),
              S_OK);
    ASSERT_EQ(db.Exec("ALTER TABLE Item  ADD CONSTRAINT PK_Item PRIMARY KEY (Id) "), S_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE Other (Id varchar (40) NOT NULL ,strName varchar (20) NULL )"), S_OK);
  }
  HRESULT Insert(const char* id, short index, double value, const char* link) {
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM Item", &rows);
    if (FAILED(hr)) return hr;
    Row r;
    r.Set(id, index, value, link);
    auto b = r.All();
    return rows->Insert(b.data(), ULONG(b.size()));
  }

  TempDir dir;
  std::string file;
  Db db;
};

// Whether no row set of ours holds a read of the file open: then another
// connection's write can be copied from the WAL into the file in full by a
// checkpoint that waits for nobody.
bool FileIsFree(const std::string& file) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(raw, 5000);
  EXPECT_EQ(sqlite3_exec(raw, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
  int log = 0, copied = 0;
  EXPECT_EQ(sqlite3_wal_checkpoint_v2(raw, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied), SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_GT(log, 0);  // the file is in WAL mode
  return log == copied;
}

TEST_F(RowsetTest, StreamsAndInsertsWithoutReadingTheTable) {
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Insert(("id" + std::to_string(i)).c_str(), short(i), i * 0.5, nullptr), S_OK);

  // Opened to insert, the row set has not read anything: nothing is locked.
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
  EXPECT_EQ(rows->ColumnCount(), 4u);
  EXPECT_EQ(rows->ColumnName(4), "IdLink");
  EXPECT_TRUE(FileIsFree(file));
  Row r;
  r.Set("new", 99, 9.5, nullptr);
  auto b = r.All();
  ASSERT_EQ(rows->Insert(b.data(), ULONG(b.size())), S_OK);
  EXPECT_FALSE(rows->HasCurrentRow());
  EXPECT_TRUE(FileIsFree(file));

  // One row read holds the read lock; the end of the rows gives it back.
  ASSERT_EQ(rows->MoveNext(), S_OK);
  EXPECT_FALSE(FileIsFree(file));
  int n = 1;
  while (rows->MoveNext() == S_OK) ++n;
  EXPECT_EQ(n, 51);
  EXPECT_TRUE(FileIsFree(file));
  EXPECT_EQ(rows->MoveNext(), DB_S_ENDOFROWSET);
  EXPECT_EQ(rows->GetData(b.data(), 1), DB_E_BADROWHANDLE);

  // Back to the start: the statement runs again.
  ASSERT_EQ(rows->RestartPosition(), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  EXPECT_STREQ(r.Id, "id0");
}

TEST_F(RowsetTest, ChangesAddressTheCurrentRow) {
  ASSERT_EQ(Insert("a", 1, 1.0, nullptr), S_OK);
  ASSERT_EQ(Insert("b", 2, 2.0, "a"), S_OK);
  ASSERT_EQ(Insert("c", 3, 3.0, nullptr), S_OK);
  EXPECT_EQ(Insert("B", 9, 9.0, nullptr), DB_E_INTEGRITYVIOLATION);

  char key[41] = "b";
  std::vector<Oledb::Binding> param = {Bind(1, DBTYPE_STR, key, sizeof key)};
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Item WHERE Id=?", &rows, param), S_OK);
  ASSERT_TRUE(rows->IsChangeable());
  // Nothing to change before the first move.
  Row r;
  r.Set("b", 20, 20.5, nullptr);
  auto b = r.All();
  EXPECT_EQ(rows->SetData(b.data(), ULONG(b.size())), DB_E_BADROWHANDLE);
  EXPECT_EQ(rows->Delete(), DB_E_BADROWHANDLE);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
  // The row set reads the row as it is now.
  Row check;
  check.Set("", 0, 0, "x");
  auto cb = check.All();
  ASSERT_EQ(rows->GetData(cb.data(), ULONG(cb.size())), S_OK);
  EXPECT_EQ(check.nIndex, 20);
  EXPECT_EQ(check.dwIdLinkStatus, DBSTATUS_S_ISNULL);
  EXPECT_EQ(RawQuery(file, "SELECT * FROM Item WHERE Id='b'"), "b|20|20.5|NULL");
  EXPECT_EQ(rows->MoveNext(), DB_S_ENDOFROWSET);
  // Past the end there is no current row: deleting is refused, nothing goes.
  EXPECT_EQ(rows->Delete(), DB_E_BADROWHANDLE);
  EXPECT_EQ(RawQuery(file, "SELECT count(*) FROM Item"), "3");

  std::strcpy(key, "nokey");
  ASSERT_EQ(db.Query("SELECT * FROM Item WHERE Id=?", &rows, param), S_OK);
  EXPECT_EQ(rows->MoveNext(), DB_S_ENDOFROWSET);
  EXPECT_EQ(rows->Delete(), DB_E_BADROWHANDLE);

  // Deleting while walking through the rows.
  ASSERT_EQ(db.Query("SELECT * FROM Item ORDER BY nIndex", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->Delete(), S_OK);
  EXPECT_EQ(rows->Delete(), DB_E_DELETEDROW);
  EXPECT_EQ(rows->GetData(cb.data(), 1), DB_E_DELETEDROW);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(cb.data(), 1), S_OK);
  EXPECT_STREQ(check.Id, "c");
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(cb.data(), 1), S_OK);
  EXPECT_STREQ(check.Id, "b");
  EXPECT_EQ(RawQuery(file, "SELECT Id FROM Item ORDER BY Id"), "b|c");

  // A change the engine refuses changes nothing.
  r.Set("c", 1, 1, nullptr);
  EXPECT_EQ(rows->SetData(b.data(), ULONG(b.size())), DB_E_INTEGRITYVIOLATION);
  EXPECT_NE(rows->LastError().find("UNIQUE"), std::string::npos);
  EXPECT_EQ(RawQuery(file, "SELECT Id, nIndex FROM Item ORDER BY Id"), "b|20|c|3");
}

// A rewrite of the current row stores every value it is given, whatever the
// provider leaves out of its UPDATE: a key changed in letter case only, a key
// that another statement or an earlier rewrite changed after the fetch, a
// value stored as a BLOB that a fetch read as text, a table whose UPDATE
// trigger watches the key.
TEST_F(RowsetTest, RewritesStoreEveryValueGiven) {
  ASSERT_EQ(db.Exec("CREATE INDEX IX_Item_nIndex ON Item (nIndex)"), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE Log (strWhat varchar(20) NULL)"), S_OK);
  enum class Between { kNothing, kOtherStatement, kEarlierRewrite, kFetchAsText };
  struct Case {
    const char* what;
    const char* stored;  // the row's values, as SQL
    const char* trigger;  // NULL: none
    Between between;
    const char* id;
    short index;
    const char* expected;  // Id, its type, nIndex, fValue, IdLink; then the rows logged
  };
  const Case cases[] = {
      {"the same values", "'a', 1, 1.5, NULL", nullptr, Between::kNothing, "a", 1, "a|text|1|1.5|NULL|0"},
      {"the key in other letter case", "'a', 1, 1.5, NULL", nullptr, Between::kNothing, "A", 1, "A|text|1|1.5|NULL|0"},
      {"an indexed value changed", "'a', 1, 1.5, NULL", nullptr, Between::kNothing, "a", 2, "a|text|2|1.5|NULL|0"},
      {"the row changed after the fetch", "'a', 1, 1.5, NULL", nullptr, Between::kOtherStatement, "a", 1,
       "a|text|1|1.5|NULL|0"},
      {"the row rewritten before", "'a', 1, 1.5, NULL", nullptr, Between::kEarlierRewrite, "a", 1,
       "a|text|1|1.5|NULL|0"},
      {"a BLOB key fetched as text", "x'61', 1, 1.5, NULL", nullptr, Between::kFetchAsText, "a", 1,
       "a|text|1|1.5|NULL|0"},
      {"a trigger on the key", "'a', 1, 1.5, NULL",
       "CREATE TRIGGER TR_Item AFTER UPDATE OF Id ON Item BEGIN INSERT INTO Log VALUES ('key'); END",
       Between::kNothing, "a", 1, "a|text|1|1.5|NULL|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(db.Exec("DELETE FROM Item"), S_OK);
    ASSERT_EQ(db.Exec("DELETE FROM Log"), S_OK);
    ASSERT_EQ(db.Exec("DROP TRIGGER IF EXISTS TR_Item"), S_OK);
    if (c.trigger) {
      ASSERT_EQ(db.Exec(c.trigger), S_OK);
    }
    ASSERT_EQ(db.Exec(std::string("INSERT INTO Item VALUES (") + c.stored + ")"), S_OK);
    {
      std::unique_ptr<Oledb::Rowset> rows;
      ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
      ASSERT_EQ(rows->MoveNext(), S_OK);
      Row r;
      auto b = r.All();
      switch (c.between) {
        case Between::kNothing:
          break;
        case Between::kOtherStatement:
          ASSERT_EQ(db.Exec("UPDATE Item SET Id = 'z', nIndex = 7"), S_OK);
          break;
        case Between::kEarlierRewrite:
          r.Set("b", 5, 1.5, nullptr);
          ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
          break;
        case Between::kFetchAsText:
          ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
          ASSERT_STREQ(r.Id, "a");
          break;
      }
      r.Set(c.id, c.index, 1.5, nullptr);
      ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
    }
    EXPECT_EQ(RawQuery(file, "SELECT Id, typeof(Id), nIndex, fValue, IdLink FROM Item") + "|" +
                  RawQuery(file, "SELECT count(*) FROM Log"),
              c.expected);
  }
}

// What a fetch noted of one row is not taken for the next: a text key
// converted on the first row, then a BLOB key read as text on the second,
// which the rewrite stores as text.
TEST_F(RowsetTest, TheTypesNotedOfARowEndWithIt) {
  ASSERT_EQ(db.Exec("INSERT INTO Item VALUES ('\xC3\xA9', 1, 1.5, NULL), (x'62', 2, 1.5, NULL)"), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Item ORDER BY nIndex", &rows), S_OK);
  Row r;
  auto b = r.All();
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  ASSERT_STREQ(r.Id, "\xE9");
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  ASSERT_STREQ(r.Id, "b");
  r.Set("b", 2, 1.5, nullptr);
  ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
  rows.reset();
  EXPECT_EQ(RawQuery(file, "SELECT Id, typeof(Id) FROM Item WHERE nIndex = 2"), "b|text");
}

// A rewrite with the values the row holds is still a write: on a
// write-protected file it fails, on a table of plain columns and on one whose
// every column belongs to its key.
TEST_F(RowsetTest, RewriteOfUnchangedValuesIsStillAWrite) {
  ASSERT_EQ(Insert("a", 1, 1.5, nullptr), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE Pair (IdA varchar(40) NOT NULL, IdB varchar(40) NOT NULL, PRIMARY KEY (IdA, IdB))"),
            S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Pair VALUES ('a', 'b')"), S_OK);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  Db readOnly;
  ASSERT_EQ(readOnly.Open(file), S_OK);

  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(readOnly.Query("SELECT * FROM Item", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  Row r;
  r.Set("a", 1, 1.5, nullptr);
  auto b = r.All();
  EXPECT_EQ(rows->SetData(b.data(), ULONG(b.size())), DB_SEC_E_PERMISSIONDENIED);

  char a[41] = "a", bb[41] = "b";
  std::vector<Oledb::Binding> pair = {Bind(1, DBTYPE_STR, a, sizeof a), Bind(2, DBTYPE_STR, bb, sizeof bb)};
  ASSERT_EQ(readOnly.Query("SELECT * FROM Pair", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  EXPECT_EQ(rows->SetData(pair.data(), ULONG(pair.size())), DB_SEC_E_PERMISSIONDENIED);
}

// Row sets one after another on a session: each begins where a new one
// begins, whatever the one before it left (a rewritten row, a deleted row,
// parameters, a row set that could not change rows), and each change reaches
// the row that its own row set is on.
TEST_F(RowsetTest, EachRowSetStartsAfresh) {
  ASSERT_EQ(Insert("a", 1, 1.0, nullptr), S_OK);
  ASSERT_EQ(Insert("b", 2, 2.0, nullptr), S_OK);
  ASSERT_EQ(Insert("c", 3, 3.0, nullptr), S_OK);
  Row r;
  auto b = r.All();
  std::unique_ptr<Oledb::Rowset> rows;

  // On the second row, rewritten; then a new row set on its first row.
  ASSERT_EQ(db.Query("SELECT * FROM Item ORDER BY nIndex", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  r.Set("b", 2, 20.0, nullptr);
  ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
  rows.reset();
  ASSERT_EQ(db.Query("SELECT * FROM Item ORDER BY nIndex", &rows), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  r.Set("a", 1, 10.0, nullptr);
  ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  EXPECT_STREQ(r.Id, "a");
  rows.reset();
  EXPECT_EQ(RawQuery(file, "SELECT Id, fValue FROM Item ORDER BY Id"), "a|10.0|b|20.0|c|3.0");

  // One row deleted by key; the next row set by another key deletes its own.
  char key[41] = "c";
  std::vector<Oledb::Binding> param = {Bind(1, DBTYPE_STR, key, sizeof key)};
  ASSERT_EQ(db.Query("SELECT * FROM Item WHERE Id=?", &rows, param), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->Delete(), S_OK);
  std::strcpy(key, "a");
  ASSERT_EQ(db.Query("SELECT * FROM Item WHERE Id=?", &rows, param), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  EXPECT_STREQ(r.Id, "a");
  ASSERT_EQ(rows->Delete(), S_OK);
  rows.reset();
  EXPECT_EQ(RawQuery(file, "SELECT Id FROM Item"), "b");

  // After a row set that cannot change rows and one that has ended, a
  // changeable one without parameters.
  ASSERT_EQ(db.Query("SELECT count(*) FROM Item", &rows), S_OK);
  EXPECT_FALSE(rows->IsChangeable());
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
  while (rows->MoveNext() == S_OK) {
  }
  ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
  EXPECT_TRUE(rows->IsChangeable());
  EXPECT_FALSE(rows->HasCurrentRow());
  ASSERT_EQ(rows->MoveNext(), S_OK);
  r.Set("b", 5, 5.0, "b");
  ASSERT_EQ(rows->SetData(b.data(), ULONG(b.size())), S_OK);
  rows.reset();
  EXPECT_EQ(RawQuery(file, "SELECT * FROM Item"), "b|5|5.0|b");

  // The error of a row set stays with it; one that ends after its session
  // ends with the connection.
  ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
  EXPECT_EQ(rows->GetData(b.data(), ULONG(b.size())), DB_E_BADROWHANDLE);
  EXPECT_FALSE(rows->LastError().empty());
  rows.reset();
  ASSERT_EQ(db.Query("SELECT * FROM Item", &rows), S_OK);
  EXPECT_TRUE(rows->LastError().empty());
  db.session.reset();
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(b.data(), ULONG(b.size())), S_OK);
  EXPECT_STREQ(r.Id, "b");
  rows.reset();
}

TEST_F(RowsetTest, JoinsReadButDoNotChange) {
  ASSERT_EQ(Insert("a", 1, 1.0, nullptr), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Other VALUES ('a', 'first')"), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT Item.*, Other.* FROM Other RIGHT JOIN (Item) ON Other.Id = Item.Id", &rows), S_OK);
  EXPECT_FALSE(rows->IsChangeable());
  EXPECT_EQ(rows->ColumnCount(), 6u);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  char name[21] = {};
  std::vector<Oledb::Binding> b = {Bind(6, DBTYPE_STR, name, sizeof name)};
  ASSERT_EQ(rows->GetData(b.data(), 1), S_OK);
  EXPECT_STREQ(name, "first");
  EXPECT_EQ(rows->SetData(b.data(), 1), DB_E_NOTSUPPORTED);
  EXPECT_EQ(rows->Delete(), DB_E_NOTSUPPORTED);
  EXPECT_EQ(rows->Insert(b.data(), 1), DB_E_NOTSUPPORTED);
  std::vector<Oledb::Binding> outside = {Bind(7, DBTYPE_STR, name, sizeof name)};
  EXPECT_EQ(rows->GetData(outside.data(), 1), DB_E_BADORDINAL);

  // Aggregates and grouped rows are not rows of a table either.
  for (const char* sql : {"SELECT count(*) FROM Item", "SELECT IdLink FROM Item GROUP BY IdLink",
                          "SELECT DISTINCT nIndex FROM Item"}) {
    ASSERT_EQ(db.Query(sql, &rows), S_OK) << sql;
    EXPECT_FALSE(rows->IsChangeable()) << sql;
  }
}

}  // namespace
