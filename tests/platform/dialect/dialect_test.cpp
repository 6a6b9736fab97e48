#include "platform/oledb/dialect.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "platform/dialect/schema_texts.h"

namespace {

using Oledb::Dialect::ApplyAddConstraint;
using Oledb::Dialect::IsAddConstraint;
using Oledb::Dialect::Rewrite;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// --- helpers ---------------------------------------------------------------

class Connection {
 public:
  explicit Connection(const std::string& path) {
    EXPECT_EQ(
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    Exec("PRAGMA foreign_keys = ON");
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db_); }
  operator sqlite3*() const { return db_; }

  int Exec(const std::string& sql, std::string* message = nullptr) const {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (message) *message = err ? err : "";
    sqlite3_free(err);
    return rc;
  }
  void MustExec(const std::string& sql) const {
    std::string message;
    ASSERT_EQ(Exec(sql, &message), SQLITE_OK) << sql << ": " << message;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A database file of its own for each test, in a folder that goes (journal
// included) when the test ends.
class TempFile {
 public:
  const std::string& path() const { return path_; }

 private:
  PyxTest::TempDir dir_;
  std::string path_ = dir_.File("test.db");
};

// One statement of the library, carried to the engine as the provider does.
int Send(sqlite3* db, const std::string& sql, std::string* message = nullptr) {
  if (IsAddConstraint(sql)) return ApplyAddConstraint(db, sql, message);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, Rewrite(sql).c_str(), nullptr, nullptr, &err);
  if (message) *message = err ? err : "";
  sqlite3_free(err);
  return rc;
}

std::string Render(sqlite3_stmt* stmt, int column) {
  static const char* hex = "0123456789abcdef";
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return "i:" + std::to_string(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
      return "r:" + std::to_string(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      std::string out = "x:";
      for (int i = 0; i < sqlite3_column_bytes(stmt, column); ++i)
        (out += hex[p[i] >> 4]) += hex[p[i] & 15];
      return out;
    }
    default:
      return "t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
  }
}

// Rows of a query, each value with its storage class; the first row holds
// the column names.
Rows Query(sqlite3* db, const std::string& sql, const std::vector<std::string>& params = {}) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    return {};
  }
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
  Rows rows(1);
  for (int c = 0; c < sqlite3_column_count(stmt); ++c)
    rows[0].push_back(sqlite3_column_name(stmt, c));
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.push_back(Render(stmt, c));
    rows.push_back(std::move(row));
  }
  EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rows;
}

std::string One(sqlite3* db, const std::string& sql, const std::vector<std::string>& params = {}) {
  const Rows rows = Query(db, sql, params);
  return rows.size() > 1 && !rows[1].empty() ? rows[1][0] : "<none>";
}

// Everything a database holds: its schema and every row of every table.
Rows Dump(sqlite3* db) {
  Rows all = Query(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
  for (size_t i = 1, n = all.size(); i < n; ++i) {
    if (all[i][0] != "t:table") continue;
    const std::string table = all[i][1].substr(2);
    for (Row& row : Query(db, "SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
      row.insert(row.begin(), table);
      all.push_back(std::move(row));
    }
  }
  return all;
}

std::vector<std::string> Strings(sqlite3* db, const std::string& sql, const std::string& param) {
  std::vector<std::string> out;
  const Rows rows = Query(db, sql, {param});
  for (size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i][0].substr(2));
  return out;
}

std::vector<std::string> ColumnNames(sqlite3* db, const std::string& table) {
  return Strings(db, "SELECT name FROM pragma_table_info(?1)", table);
}

// Inserts a row: the named columns take the given texts (NULL when empty),
// every other NOT NULL column 0, the rest NULL.
void Insert(sqlite3* db, const std::string& table,
            const std::map<std::string, std::optional<std::string>>& values) {
  std::string names, marks;
  std::vector<std::optional<std::string>> bound;
  const Rows info = Query(db, "SELECT name, \"notnull\" FROM pragma_table_info(?1)", {table});
  for (size_t i = 1; i < info.size(); ++i) {
    const std::string name = info[i][0].substr(2);
    auto it = values.find(name);
    if (it == values.end() && info[i][1] != "i:1") continue;
    names += (names.empty() ? "\"" : ", \"") + name + "\"";
    marks += marks.empty() ? "?" : ", ?";
    bound.push_back(it == values.end() ? std::optional<std::string>("0") : it->second);
  }
  sqlite3_stmt* stmt = nullptr;
  const std::string sql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sql << sqlite3_errmsg(db);
  for (size_t i = 0; i < bound.size(); ++i) {
    if (bound[i]) sqlite3_bind_text(stmt, int(i + 1), bound[i]->c_str(), -1, SQLITE_TRANSIENT);
  }
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
}

std::string Fold(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string TableOf(const std::string& createText) {
  std::smatch m;
  const bool found = std::regex_search(createText, m, std::regex(R"(CREATE TABLE (\w+))"));
  EXPECT_TRUE(found) << createText;
  return m[1];
}

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> out;
  std::regex word(R"(\w+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator();
       ++it)
    out.push_back(it->str());
  return out;
}

const SchemaTexts::Model& ModelByName(const std::string& name) {
  return name == SchemaTexts::LaserFlash().name ? SchemaTexts::LaserFlash()
                                                : SchemaTexts::HotWire();
}

const std::vector<SchemaTexts::Join>& JoinsOf(const std::string& name) {
  return name == SchemaTexts::LaserFlash().name ? SchemaTexts::LaserFlashJoins()
                                                : SchemaTexts::HotWireJoins();
}

void BuildSchema(sqlite3* db, const SchemaTexts::Model& model) {
  for (const char* sql : model.All()) {
    std::string message;
    ASSERT_EQ(Send(db, sql, &message), SQLITE_OK) << sql << ": " << message;
  }
}

// --- statement rewrites ----------------------------------------------------

TEST(DialectRewrite, ColumnDefinitions) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: unchanged
  };
  const Case cases[] = {
      {"CREATE TABLE T (Id varchar (40) NOT NULL ,n int NULL ,f float NULL)",
       "CREATE TABLE T (Id varchar (40) COLLATE NOCASE NOT NULL ,n int NULL ,f float NULL)"},
      {"CREATE TABLE T (IdShot varchar (40) NOT NULL ,blobData image NULL ,strVersion varchar (20) "
       "NOT NULL)",
       "CREATE TABLE T (IdShot varchar (40) COLLATE NOCASE NOT NULL ,blobData BLOB NULL "
       ",strVersion varchar (20) "
       "COLLATE NOCASE NOT NULL)"},
      {"CREATE TABLE T (Id int ,blobData long raw NULL )",
       "CREATE TABLE T (Id int ,blobData BLOB NULL )"},
      {"create temp table if not exists \"My T\" ([a b] nvarchar(10), c charint, d TEXT)",
       "create temp table if not exists \"My T\" ([a b] nvarchar(10) COLLATE NOCASE, c charint, d "
       "TEXT COLLATE NOCASE)"},
      // The author's own collation stays; one inside a CHECK is not the column's.
      {"CREATE TABLE T (a text COLLATE BINARY, b char(3) CHECK (b <> 'x' COLLATE BINARY))",
       "CREATE TABLE T (a text COLLATE BINARY, b char(3) COLLATE NOCASE CHECK (b <> 'x' COLLATE "
       "BINARY))"},
      {"CREATE TABLE T (a varchar(10) /* key */, CONSTRAINT PK PRIMARY KEY (a), UNIQUE (a))",
       "CREATE TABLE T (a varchar(10) COLLATE NOCASE /* key */, CONSTRAINT PK PRIMARY KEY (a), "
       "UNIQUE (a))"},
      {"ALTER TABLE T ADD COLUMN s varchar (20) NULL",
       "ALTER TABLE T ADD COLUMN s varchar (20) COLLATE NOCASE NULL"},
      {"ALTER TABLE T ADD s text;", "ALTER TABLE T ADD s text COLLATE NOCASE;"},
      {"CREATE INDEX IX_Material_strName ON Material(strName) ", nullptr},
      {"CREATE TABLE T AS SELECT 'a varchar' AS a", nullptr},
      {"CREATE TABLE T (a int, b float, c bit, d)", nullptr},
      {"CREATE TABLE T (a varchar(10) /* unterminated", nullptr},
      {"INSERT INTO T VALUES ('CREATE TABLE x (a varchar)')", nullptr},
      {"SELECT * FROM Shot WHERE IdSubStep=? ORDER BY dtDateTime", nullptr},
      {"ALTER TABLE Mment  ADD CONSTRAINT PK_Mment PRIMARY KEY (Id) ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::string expected = c.out ? c.out : c.in;
    EXPECT_EQ(Rewrite(c.in), expected) << c.in;
    EXPECT_EQ(Rewrite(expected), expected) << "a second pass changes " << expected;
  }
}

TEST(DialectRewrite, BinaryColumnsKeepWhatIsStored) {
  // Under its own type name a binary column would have NUMERIC affinity and
  // turn "0012" into the integer 12; as BLOB nothing is converted, and an
  // empty array stays a zero-length BLOB, not NULL.
  Connection db(":memory:");
  const std::string image = SchemaTexts::LaserFlash().tables[8];  // ResultSet
  std::string longRaw = image;
  longRaw.replace(longRaw.find(SchemaTexts::kImageColumn),
                  std::string(SchemaTexts::kImageColumn).size(), SchemaTexts::kLongRawColumn);
  longRaw.replace(longRaw.find("ResultSet"), 9, "ResultSet2");
  for (const std::string& create : {image, longRaw}) {
    ASSERT_EQ(Send(db, create), SQLITE_OK) << create;
    const std::string table = TableOf(create);
    sqlite3_stmt* stmt = nullptr;
    const std::string insert =
        "INSERT INTO " + table + " (IdShot, blobData, strVersion) VALUES (?, ?, 'v')";
    ASSERT_EQ(sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    auto put = [&](const char* id, auto bind) {
      sqlite3_reset(stmt);
      sqlite3_bind_text(stmt, 1, id, -1, SQLITE_STATIC);
      bind();
      EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    };
    put("empty", [&] { sqlite3_bind_zeroblob(stmt, 2, 0); });
    put("bytes", [&] { sqlite3_bind_blob(stmt, 2, "\x00\x01\xff", 3, SQLITE_STATIC); });
    put("digits", [&] { sqlite3_bind_text(stmt, 2, "0012", -1, SQLITE_STATIC); });
    put("real", [&] { sqlite3_bind_text(stmt, 2, "1.5", -1, SQLITE_STATIC); });
    sqlite3_finalize(stmt);
    const Rows rows =
        Query(db, "SELECT IdShot, blobData, typeof(blobData) FROM " + table + " ORDER BY rowid");
    const Rows expected = {{"IdShot", "blobData", "typeof(blobData)"},
                           {"t:empty", "x:", "t:blob"},
                           {"t:bytes", "x:0001ff", "t:blob"},
                           {"t:digits", "t:0012", "t:text"},
                           {"t:real", "t:1.5", "t:text"}};
    EXPECT_EQ(rows, expected) << create;
  }
}

TEST(DialectRewrite, JoinShapes) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: left as written
  };
  const Case cases[] = {
      {"SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k",
       "SELECT A.*, B.* FROM B LEFT JOIN A ON A.k = B.k"},
      {"SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k LEFT JOIN C ON C.k = A.k",
       "SELECT A.*, B.* FROM B LEFT JOIN A ON A.k = B.k LEFT JOIN C ON C.k = A.k"},
      {"SELECT A.* FROM main.A RIGHT JOIN (B) ON A.k = B.k;",
       "SELECT A.* FROM B LEFT JOIN main.A ON A.k = B.k;"},
      {"SELECT A.*, C.* FROM C RIGHT JOIN (A JOIN B ON A.k = B.k) ON C.k = A.k",
       "SELECT A.*, C.* FROM A INNER JOIN B ON A.k = B.k LEFT JOIN C ON C.k = A.k"},
      // The WHERE clause drops the rows without a partner of a.
      {"SELECT a.v, b.*, c.z FROM A AS a RIGHT OUTER JOIN (B b LEFT JOIN C c ON c.k = b.k) ON a.k "
       "= b.k WHERE a.v = 3 "
       "ORDER BY b.k",
       "SELECT a.v, b.*, c.z FROM B b LEFT JOIN C c ON c.k = b.k INNER JOIN A AS a ON a.k = b.k "
       "WHERE a.v = 3 ORDER BY "
       "b.k"},
      {"SELECT A.*, B.*, C.* FROM C RIGHT JOIN (B RIGHT JOIN A ON B.k = A.k) ON C.k = B.k WHERE "
       "(C.z = 'q') AND A.v>1",
       "SELECT A.*, B.*, C.* FROM A INNER JOIN B ON B.k = A.k INNER JOIN C ON C.k = B.k WHERE (C.z "
       "= 'q') AND A.v>1"},
      // ... but not these.
      {"SELECT A.*, B.*, C.* FROM C RIGHT JOIN (B RIGHT JOIN A ON B.k = A.k) ON C.k = B.k WHERE "
       "C.z = 'q' OR A.v = 3",
       "SELECT A.*, B.*, C.* FROM A LEFT JOIN B ON B.k = A.k LEFT JOIN C ON C.k = B.k WHERE C.z = "
       "'q' OR A.v = 3"},
      {"SELECT A.*, B.*, C.* FROM C RIGHT JOIN (B RIGHT JOIN A ON B.k = A.k) ON C.k = B.k WHERE "
       "C.z IS NULL",
       "SELECT A.*, B.*, C.* FROM A LEFT JOIN B ON B.k = A.k LEFT JOIN C ON C.k = B.k WHERE C.z IS "
       "NULL"},
      {"SELECT A.*, B.*, C.* FROM C RIGHT JOIN (B RIGHT JOIN A ON B.k = A.k) ON C.k = B.k OR C.k "
       "IS NULL WHERE C.z = 'q'",
       "SELECT A.*, B.*, C.* FROM A LEFT JOIN B ON B.k = A.k INNER JOIN C ON C.k = B.k OR C.k IS "
       "NULL WHERE C.z = 'q'"},
      {"SELECT * FROM A RIGHT JOIN B ON A.k = B.k", nullptr},  // a bare * follows the FROM order
      {"SELECT A.*, B.* FROM A LEFT JOIN B ON A.k = B.k RIGHT JOIN C ON C.k = B.k", nullptr},
      {"SELECT A.*, B.* FROM A NATURAL RIGHT JOIN B", nullptr},
      {"SELECT A.*, B.* FROM A RIGHT JOIN B USING (k)", nullptr},
      {"SELECT A.*, B.* FROM A RIGHT JOIN (SELECT * FROM B) AS B ON A.k = B.k", nullptr},
      {"SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k UNION ALL SELECT A.*, B.* FROM A, B",
       nullptr},
      {"SELECT A.*, B.*, C.* FROM A, B RIGHT JOIN C ON C.k = B.k", nullptr},
      {"SELECT A.*, B.* FROM A FULL JOIN B ON A.k = B.k", nullptr},
      {"SELECT A.*, B.*, C.* FROM A LEFT JOIN (B JOIN C ON B.k = C.k) ON A.k = B.k", nullptr},
      {"SELECT A.*, B.* FROM A INDEXED BY IX_A RIGHT JOIN B ON A.k = B.k", nullptr},
      {"SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k; SELECT 1", nullptr},
      {"SELECT A.* FROM A RIGHT JOIN A ON A.k = A.k", nullptr},
      {"SELECT 'FROM A RIGHT JOIN (B) ON A.k = B.k' FROM A", nullptr},
      {"SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = 'unterminated", nullptr},
      {"SELECT A.*, B.* FROM\vA RIGHT JOIN B ON A.k = B.k", nullptr},  // not a blank to SQLite
      {"WITH q AS (SELECT 1) SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k", nullptr},
  };
  Connection db(":memory:");
  db.MustExec(
      "CREATE TABLE A (k int, v int, x text); CREATE TABLE B (k int, y int); CREATE TABLE C (k "
      "int, z text);"
      "CREATE INDEX IX_A ON A(k);"
      "INSERT INTO A VALUES (1, 3, 'a'), (2, 4, 'b'), (NULL, 3, 'c'), (5, NULL, 'd'), (3, 3, 'e');"
      "INSERT INTO B VALUES (1, 2), (1, 1), (3, 5), (NULL, 0), (7, 7);"
      "INSERT INTO C VALUES (1, 'q'), (3, NULL), (9, 'q'), (NULL, 'q');");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string expected = c.out ? c.out : c.in;
    EXPECT_EQ(Rewrite(c.in), expected);
    EXPECT_EQ(Rewrite(expected), expected) << "a second pass changes it";
    if (!c.out) continue;
    Rows nested = Query(db, c.in), chained = Query(db, c.out);
    ASSERT_FALSE(nested.empty());
    ASSERT_FALSE(chained.empty());
    EXPECT_EQ(chained.front().size(), nested.front().size());
    chained.front() = nested.front();  // the nested text names its columns "k:1"
    std::sort(nested.begin() + 1, nested.end());
    std::sort(chained.begin() + 1, chained.end());
    EXPECT_GT(nested.size(), 1u) << "the case proves nothing without rows";
    EXPECT_EQ(chained, nested);
  }
}

// Texts that gave other rows, or failed, after the rewrite: each must give
// the rows of the text as the engine runs it.
TEST(DialectRewrite, RunsWhatTheEngineRuns) {
  using namespace std::string_literals;
  const std::string cases[] = {
      // The engine stops at the NUL: a WHERE after it must not turn the LEFT
      // JOIN into an INNER one.
      "SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k\0 WHERE A.v = 3"s,
      "SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k;\0SELECT 1"s,
      // One table in parentheses loses its alias in SQLite: "(A x)" is "A".
      "SELECT A.* FROM C RIGHT JOIN (A x) ON C.k = A.k"s,
      "SELECT A.*, C.* FROM C RIGHT JOIN ((A x)) ON C.k = A.k"s,
      "SELECT A.*, B.* FROM B RIGHT JOIN (A) ON A.k = B.k"s,
  };
  Connection db(":memory:");
  db.MustExec(
      "CREATE TABLE A (k int, v int); CREATE TABLE B (k int, y int); CREATE TABLE C (k int);"
      "INSERT INTO A VALUES (1, 3), (2, 4), (3, 3), (4, 1), (NULL, 3);"
      "INSERT INTO B VALUES (1, 2), (3, 5), (7, 7); INSERT INTO C VALUES (1), (3), (9);");
  // Prepares the whole of `sql`, NUL and all, as the provider does.
  auto rows = [&](const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    Rows out;
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
      out.push_back({"error", sqlite3_errmsg(db)});
      return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.push_back(Render(stmt, c));
      out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.c_str());
    const Rows asWritten = rows(text);
    ASSERT_GT(asWritten.size(), 1u);
    ASSERT_NE(asWritten[0][0], "error") << asWritten[0][1];
    EXPECT_EQ(rows(Rewrite(text)), asWritten) << Rewrite(text);
  }
  // A condition inside parentheses sees only the tables there: the text fails
  // as written, and must not run once its parentheses are gone.
  const std::string outside = "SELECT B.*, A.v FROM A RIGHT JOIN (B JOIN C ON C.k = A.k) ON A.k = B.k";
  ASSERT_EQ(rows(outside)[0][0], "error");
  EXPECT_EQ(rows(Rewrite(outside)), rows(outside)) << Rewrite(outside);
  // Nothing past the NUL reaches the engine, nor the rewritten text.
  EXPECT_EQ(Rewrite("SELECT A.*, B.* FROM A RIGHT JOIN B ON A.k = B.k\0 WHERE A.v = 3"s),
            "SELECT A.*, B.* FROM B LEFT JOIN A ON A.k = B.k");
  EXPECT_FALSE(IsAddConstraint("ALTER TABLE A\0 ADD CONSTRAINT P PRIMARY KEY (k)"s));
  // A constraint after the NUL is not carried out.
  std::string message;
  EXPECT_EQ(ApplyAddConstraint(
                db, "ALTER TABLE B ADD CONSTRAINT PK_B PRIMARY KEY (k)\0, CONSTRAINT U UNIQUE (y)"s,
                &message),
            SQLITE_OK)
      << message;
  EXPECT_EQ(One(db, "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'index'"), "t:PK_B");
}

// --- the schemas of both models -------------------------------------------

class DialectSchema : public testing::TestWithParam<std::string> {};

TEST_P(DialectSchema, EveryStatementRunsInOneTransactionAndRollsBack) {
  const SchemaTexts::Model& model = ModelByName(GetParam());
  TempFile file;
  Connection db(file.path());
  db.MustExec("BEGIN IMMEDIATE");
  BuildSchema(db, model);
  EXPECT_EQ(sqlite3_get_autocommit(db), 0)
      << "the constraints must run inside the caller's transaction";
  EXPECT_NE(One(db, "SELECT count(*) FROM sqlite_schema"), "i:0");
  db.MustExec("ROLLBACK");
  EXPECT_EQ(One(db, "SELECT count(*) FROM sqlite_schema"), "i:0");
  EXPECT_EQ(One(db, "PRAGMA integrity_check"), "t:ok");

  // The connection's view of the schema follows the rollback: building again works.
  db.MustExec("BEGIN IMMEDIATE");
  BuildSchema(db, model);
  db.MustExec("COMMIT");
  EXPECT_EQ(One(db, "PRAGMA integrity_check"), "t:ok");
}

TEST_P(DialectSchema, TablesKeepTheirColumnsAndTextIgnoresCase) {
  const SchemaTexts::Model& model = ModelByName(GetParam());
  TempFile file;
  Connection db(file.path());
  db.MustExec("BEGIN IMMEDIATE");
  BuildSchema(db, model);
  db.MustExec("COMMIT");
  Connection plain(":memory:");  // the texts exactly as written
  for (const char* create : model.tables) {
    const std::string table = TableOf(create);
    plain.MustExec(create);
    EXPECT_EQ(Query(db, "SELECT name, \"notnull\" FROM pragma_table_info(?1)", {table}),
              Query(plain, "SELECT name, \"notnull\" FROM pragma_table_info(?1)", {table}))
        << table;
    const Rows types = Query(db, "SELECT name, type FROM pragma_table_info(?1)", {table});
    for (size_t i = 1; i < types.size(); ++i) {
      const std::string column = types[i][0].substr(2), type = types[i][1].substr(2);
      const char* collation = nullptr;
      ASSERT_EQ(sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr,
                                              &collation, nullptr, nullptr, nullptr),
                SQLITE_OK);
      if (column == "blobData") {
        EXPECT_EQ(type, "BLOB") << table;
      } else {
        EXPECT_EQ(type, One(plain, "SELECT type FROM pragma_table_info(?1) WHERE name = ?2",
                            {table, column})
                            .substr(2));
      }
      EXPECT_STREQ(collation, type.rfind("varchar", 0) == 0 ? "NOCASE" : "BINARY")
          << table << "." << column;
    }
  }
  Insert(db, "Sample", {{"Id", "Sample1"}, {"strName", "Glass"}});
  EXPECT_EQ(One(db, "SELECT count(*) FROM Sample WHERE Id = ? AND strName = 'GLASS'", {"sAMPLE1"}),
            "i:1");
}

// The rule by which the test fills one row in every table: each table's Id is
// its name and "1" (a side table's that of its owner), each link the Id of
// the table it names.
std::optional<std::string> BranchValue(const std::string& table, const std::string& column,
                                       const std::set<std::string>& tables) {
  if (column == "Id")
    return (table[0] == 'B' && tables.count(table.substr(1)) ? table.substr(1) : table) + "1";
  if (column.rfind("Id", 0) != 0) return std::nullopt;
  const std::string rest = column.substr(2);
  if (tables.count(rest)) return rest + "1";
  if (rest.find("MatData") != std::string::npos) return std::string("MatData1");
  if (rest.find("Material") != std::string::npos) return std::string("Material1");
  return std::nullopt;
}

TEST_P(DialectSchema, KeysAndRelationsAreInForce) {
  const SchemaTexts::Model& model = ModelByName(GetParam());
  TempFile file;
  Connection early(file.path());  // reads the empty schema before the build
  EXPECT_EQ(One(early, "SELECT count(*) FROM sqlite_schema"), "i:0");
  {
    Connection builder(file.path());
    builder.MustExec("BEGIN IMMEDIATE");
    BuildSchema(builder, model);
    builder.MustExec("COMMIT");
  }
  Connection db(file.path());
  std::set<std::string> tables;
  for (const char* create : model.tables) tables.insert(TableOf(create));

  // One consistent row in every table.
  db.MustExec("PRAGMA foreign_keys = OFF");
  for (const std::string& table : tables) {
    std::map<std::string, std::optional<std::string>> values;
    for (const std::string& column : ColumnNames(db, table))
      if (auto v = BranchValue(table, column, tables)) values[column] = v;
    Insert(db, table, values);
  }
  db.MustExec("PRAGMA foreign_keys = ON");
  ASSERT_EQ(Query(db, "PRAGMA foreign_key_check").size(), 1u)
      << "the test's branch is not consistent";

  // Primary keys: a unique index of the constraint's name on NOT NULL
  // columns; a copy of a row, or one whose text key differs in case only,
  // is a duplicate.
  const std::regex pk(R"(ALTER TABLE (\w+) +ADD CONSTRAINT (\w+) PRIMARY KEY \(([\w,]+)\))");
  for (const char* text : model.primaryKeys) {
    std::cmatch m;
    ASSERT_TRUE(std::regex_search(text, m, pk)) << text;
    const std::string table = m[1], name = m[2];
    const std::vector<std::string> columns = SplitNames(m[3]);
    EXPECT_EQ(
        One(db, "SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2", {table, name}),
        "i:1")
        << text;
    EXPECT_EQ(Strings(db, "SELECT name FROM pragma_index_info(?1)", name), columns) << text;
    std::string copy, caseCopy;
    for (const std::string& column : ColumnNames(db, table)) {
      const bool key = std::find(columns.begin(), columns.end(), column) != columns.end();
      if (key) {
        EXPECT_EQ(One(db, "SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2",
                      {table, column}),
                  "i:1")
            << table << "." << column;
      }
      copy += (copy.empty() ? "" : ", ") + column;
      caseCopy += (caseCopy.empty() ? "" : ", ") +
                  (key && column.rfind("Id", 0) == 0 ? "upper(" + column + ")" : column);
    }
    for (const std::string& select : {copy, caseCopy}) {
      std::string message;
      EXPECT_EQ(db.Exec("INSERT INTO " + table + " SELECT " + select + " FROM " + table, &message),
                SQLITE_CONSTRAINT)
          << table << " " << select;
      EXPECT_NE(message.find("UNIQUE"), std::string::npos) << message;
    }
  }

  // Indexes as written.
  const std::regex ix(R"(CREATE INDEX (\w+) ON (\w+)\(([\w, ]+)\))");
  for (const char* text : model.indexes) {
    std::cmatch m;
    ASSERT_TRUE(std::regex_search(text, m, ix)) << text;
    EXPECT_EQ(One(db, "SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2", {m[2], m[1]}),
              "i:0")
        << text;
    EXPECT_EQ(Strings(db, "SELECT name FROM pragma_index_info(?1)", m[1]), SplitNames(m[3]))
        << text;
  }

  // Relations: exactly those of the texts, by name, each enforced and
  // cascading deletes and updates.
  struct Relation {
    std::string child, name, from, parent, to;
    bool operator<(const Relation& o) const {
      return std::tie(child, from, parent, to) < std::tie(o.child, o.from, o.parent, o.to);
    }
  };
  std::set<Relation> written, stored;
  const std::regex fk(R"(CONSTRAINT (\w+) FOREIGN KEY \((\w+)\) REFERENCES (\w+) \((\w+)\))"
                      R"( ON DELETE CASCADE  ON UPDATE CASCADE)");
  for (const char* text : model.relations) {
    const std::string s = text, child = SplitNames(s)[2];
    for (auto it = std::sregex_iterator(s.begin(), s.end(), fk); it != std::sregex_iterator(); ++it)
      written.insert({child, (*it)[1], (*it)[2], (*it)[3], (*it)[4]});
  }
  for (const std::string& table : tables) {
    const Rows list = Query(
        db,
        "SELECT \"from\", \"table\", \"to\", on_delete, on_update FROM pragma_foreign_key_list(?1)",
        {table});
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i][3] + list[i][4], "t:CASCADEt:CASCADE") << table;
      stored.insert({table, "", list[i][0].substr(2), list[i][1].substr(2), list[i][2].substr(2)});
    }
  }
  EXPECT_EQ(written.size(), stored.size());
  for (const Relation& r : written) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(stored.count(r));
    EXPECT_NE(One(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", {r.child})
                  .find("CONSTRAINT " + r.name + " FOREIGN KEY"),
              std::string::npos);
    const std::string linked = "SELECT count(*) FROM " + r.child + " WHERE " + r.from + " = ?1";
    db.MustExec("SAVEPOINT probe");
    std::string message;
    EXPECT_EQ(db.Exec("UPDATE " + r.child + " SET " + r.from + " = 'orphan'", &message),
              SQLITE_CONSTRAINT)
        << message;
    EXPECT_EQ(db.Exec("UPDATE " + r.parent + " SET " + r.to + " = 'Renamed'"), SQLITE_OK);
    EXPECT_EQ(One(db, linked, {"Renamed"}), "i:1") << "update does not cascade";
    db.MustExec("DELETE FROM " + r.parent);
    EXPECT_EQ(One(db, "SELECT count(*) FROM " + r.child), "i:0") << "delete does not cascade";
    db.MustExec("ROLLBACK TO probe");
    db.MustExec("RELEASE probe");
  }

  // Deleting a sample takes its whole branch, side-table rows included, and
  // nothing else.
  std::set<std::string> doomed{"Sample"};
  for (bool grew = true; grew;) {
    grew = false;
    for (const Relation& r : written)
      if (doomed.count(r.parent)) grew = doomed.insert(r.child).second || grew;
  }
  db.MustExec("DELETE FROM Sample");
  for (const std::string& table : tables)
    EXPECT_EQ(One(db, "SELECT count(*) FROM " + table), doomed.count(table) ? "i:0" : "i:1")
        << table;
  EXPECT_TRUE(doomed.count("BShot") && doomed.count("ShotPoints") && doomed.count("Layer"));

  // A connection that read the schema before the constraints existed sees them.
  std::string message;
  EXPECT_EQ(early.Exec("INSERT INTO BShot (Id) VALUES ('nope')", &message), SQLITE_CONSTRAINT);
  EXPECT_NE(message.find("FOREIGN KEY"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Models, DialectSchema,
                         testing::Values(std::string(SchemaTexts::LaserFlash().name),
                                         std::string(SchemaTexts::HotWire().name)),
                         [](const auto& info) {
                           return info.param == "laser-flash" ? "LaserFlash" : "HotWire";
                         });

// --- ALTER TABLE ... ADD CONSTRAINT on tables that hold rows ---------------

constexpr const char* kFixtureTables[] = {
    "CREATE TABLE Grand (Id varchar (40) NOT NULL )",
    "CREATE TABLE Parent (Id varchar (40) NOT NULL ,strName varchar (20) NULL ,IdGrand varchar "
    "(40) NULL )",
    "CREATE TABLE Child (Id varchar (40) NOT NULL ,IdParent varchar (40) NULL ,n int NULL )",
    "CREATE INDEX IX_Child_IdParent ON Child(IdParent) ",
};

TEST(DialectAddConstraint, RecognisesTheStatement) {
  for (const auto* model : {&SchemaTexts::LaserFlash(), &SchemaTexts::HotWire()}) {
    for (const char* sql : model->primaryKeys) EXPECT_TRUE(IsAddConstraint(sql)) << sql;
    for (const char* sql : model->relations) EXPECT_TRUE(IsAddConstraint(sql)) << sql;
    for (const char* sql : model->tables) EXPECT_FALSE(IsAddConstraint(sql)) << sql;
    for (const char* sql : model->indexes) EXPECT_FALSE(IsAddConstraint(sql)) << sql;
  }
  EXPECT_TRUE(IsAddConstraint("alter table main.[My T] add /* named */ constraint x unique (a)"));
  for (const char* sql :
       {"ALTER TABLE T ADD COLUMN c int", "ALTER TABLE T ADD c int", "ALTER TABLE T RENAME TO U",
        "SELECT 'ALTER TABLE T ADD CONSTRAINT'", "-- ALTER TABLE T ADD CONSTRAINT", "",
        "ALTER TABLE T ADD CONSTRAINT 'unterminated"})
    EXPECT_FALSE(IsAddConstraint(sql)) << sql;
}

TEST(DialectAddConstraint, KeepsEveryRowOfParentsAndChildren) {
  TempFile file;
  Connection db(file.path());
  int defensive = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
  ASSERT_EQ(defensive, 1);
  for (const char* sql : kFixtureTables) ASSERT_EQ(Send(db, sql), SQLITE_OK) << sql;
  Insert(db, "Grand", {{"Id", "g1"}});
  Insert(db, "Parent", {{"Id", "p1"}, {"strName", "one"}, {"IdGrand", "g1"}});
  Insert(db, "Parent", {{"Id", "p2"}, {"strName", "two"}, {"IdGrand", std::nullopt}});
  Insert(db, "Child", {{"Id", "c1"}, {"IdParent", "p1"}, {"n", "1"}});
  Insert(db, "Child", {{"Id", "c2"}, {"IdParent", "p1"}, {"n", "2"}});
  Insert(db, "Child", {{"Id", "c3"}, {"IdParent", "P2"}, {"n", "3"}});  // links ignore case
  Insert(db, "Child", {{"Id", "c4"}, {"IdParent", std::nullopt}, {"n", std::nullopt}});
  const Rows rows = Query(db,
                          "SELECT 'Child', rowid, * FROM Child UNION ALL SELECT 'Parent', rowid, * "
                          "FROM Parent ORDER BY 1, 2");
  const std::string childIndex =
      One(db, "SELECT sql FROM sqlite_schema WHERE name = 'IX_Child_IdParent'");

  Connection other(file.path());
  const char* statements[] = {
      "ALTER TABLE Grand ADD CONSTRAINT PK_Grand PRIMARY KEY (Id)",
      "ALTER TABLE Parent  ADD CONSTRAINT PK_Parent PRIMARY KEY (Id) ",
      "ALTER TABLE Child  ADD CONSTRAINT PK_Child PRIMARY KEY (Id) ,CONSTRAINT FK_Child_Parent "
      "FOREIGN KEY (IdParent) "
      "REFERENCES Parent (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      // Parent now has children that cascade: a rebuild of Parent would delete them.
      "ALTER TABLE Parent ADD CONSTRAINT FK_Parent_Grand FOREIGN KEY (IdGrand) REFERENCES Grand "
      "(Id) ON DELETE CASCADE ",
  };
  for (const char* sql : statements) {
    std::string message = "stale";
    ASSERT_EQ(ApplyAddConstraint(db, sql, &message), SQLITE_OK) << sql << ": " << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(sqlite3_get_autocommit(db), 1) << "autocommit mode: the statement commits by itself";
    EXPECT_EQ(Query(db,
                    "SELECT 'Child', rowid, * FROM Child UNION ALL SELECT 'Parent', rowid, * FROM "
                    "Parent ORDER BY 1, 2"),
              rows)
        << sql;
    EXPECT_EQ(One(other, "SELECT count(*) FROM Child"), "i:4");  // holds the schema of this moment
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  EXPECT_EQ(defensive, 1);
  EXPECT_EQ(One(db, "PRAGMA integrity_check"), "t:ok");
  EXPECT_EQ(ColumnNames(db, "Parent"), (std::vector<std::string>{"Id", "strName", "IdGrand"}));
  EXPECT_EQ(One(db, "SELECT sql FROM sqlite_schema WHERE name = 'IX_Child_IdParent'"), childIndex);
  EXPECT_EQ(Strings(db, "SELECT name FROM pragma_index_list(?1) ORDER BY name", "Child"),
            (std::vector<std::string>{"IX_Child_IdParent", "PK_Child"}));

  // In force on another connection, committed: keys, relations, cascades.
  std::string message;
  EXPECT_EQ(other.Exec("INSERT INTO Child (Id, IdParent) VALUES ('C1', 'p1')", &message),
            SQLITE_CONSTRAINT)
      << message;
  EXPECT_EQ(other.Exec("INSERT INTO Child (Id, IdParent) VALUES ('c5', 'nope')", &message),
            SQLITE_CONSTRAINT)
      << message;
  EXPECT_EQ(other.Exec("INSERT INTO Parent (Id, IdGrand) VALUES ('p3', 'nope')", &message),
            SQLITE_CONSTRAINT)
      << message;
  other.MustExec("DELETE FROM Grand");
  EXPECT_EQ(Query(other, "SELECT Id FROM Parent UNION ALL SELECT Id FROM Child ORDER BY 1"),
            (Rows{{"Id"}, {"t:c3"}, {"t:c4"}, {"t:p2"}}));
}

TEST(DialectAddConstraint, RefusesWhatItCannotDoAndChangesNothing) {
  struct Case {
    const char* sql;
    int rc;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {"ALTER TABLE Child ADD CONSTRAINT PK_Child PRIMARY KEY (Id)", SQLITE_CONSTRAINT,
       "UNIQUE"},  // c1 and C1
      {"ALTER TABLE Child ADD CONSTRAINT UQ_Child UNIQUE (IdParent)", SQLITE_CONSTRAINT, "UNIQUE"},
      {"ALTER TABLE Child ADD CONSTRAINT PK_Child PRIMARY KEY (n)", SQLITE_CONSTRAINT, "NOT NULL"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_Child_Parent FOREIGN KEY (IdParent) REFERENCES Parent "
       "(Id) ON DELETE "
       "CASCADE  ON UPDATE CASCADE ",
       SQLITE_CONSTRAINT, "FOREIGN KEY"},
      {"ALTER TABLE Parent ADD CONSTRAINT FK_Parent_Grand FOREIGN KEY (IdGrand) REFERENCES Grand "
       "(Id)",
       SQLITE_CONSTRAINT, "FOREIGN KEY"},
      // The first constraint alone would be accepted; the second is not.
      {"ALTER TABLE Parent ADD CONSTRAINT UQ_Parent UNIQUE (strName) ,CONSTRAINT FK_Parent_Grand "
       "FOREIGN KEY "
       "(IdGrand) REFERENCES Grand (Id)",
       SQLITE_CONSTRAINT, "FOREIGN KEY"},
      {"ALTER TABLE Nope ADD CONSTRAINT PK_Nope PRIMARY KEY (Id)", SQLITE_ERROR,
       "no such table: Nope"},
      {"ALTER TABLE Child ADD CONSTRAINT PK_Child PRIMARY KEY (Nope)", SQLITE_ERROR,
       "no such column"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_x FOREIGN KEY (IdParent) REFERENCES Nope (Id)",
       SQLITE_ERROR, "no such table: Nope"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_x FOREIGN KEY (IdParent) REFERENCES Parent (Nope)",
       SQLITE_ERROR, "no such column"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_x FOREIGN KEY (IdParent) REFERENCES Parent (strName)",
       SQLITE_ERROR, "foreign key mismatch"},
      {"ALTER TABLE Child ADD CONSTRAINT PK_Parent UNIQUE (n)", SQLITE_ERROR, "already exists"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_x FOREIGN KEY (IdParent, n) REFERENCES Parent (Id)",
       SQLITE_ERROR, "number of columns"},
      {"ALTER TABLE Child ADD CONSTRAINT FK_x FOREIGN KEY (IdParent) REFERENCES Parent (Id) ON "
       "DELETE EXPLODE",
       SQLITE_ERROR, "EXPLODE"},
      {"ALTER TABLE Child ADD CONSTRAINT CK_Child CHECK (n > 0)", SQLITE_ERROR, "CHECK"},
      {"ALTER TABLE Child ADD CONSTRAINT PK_Child PRIMARY KEY (Id) garbage", SQLITE_ERROR,
       "garbage"},
      {"ALTER TABLE Child ADD CONSTRAINT", SQLITE_ERROR, "name"},
      {"ALTER TABLE temp.Child ADD CONSTRAINT PK_Child PRIMARY KEY (Id)", SQLITE_ERROR, "main"},
      {"ALTER TABLE Child ADD CONSTRAINT PK_Child PRIMARY KEY ('Id)", SQLITE_ERROR, ""},
  };
  for (bool inTransaction : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sql) + (inTransaction ? " (in a transaction)" : ""));
      TempFile file;
      Connection db(file.path());
      for (const char* sql : kFixtureTables) ASSERT_EQ(Send(db, sql), SQLITE_OK) << sql;
      ASSERT_EQ(Send(db, "ALTER TABLE Grand ADD CONSTRAINT PK_Grand PRIMARY KEY (Id)"), SQLITE_OK);
      ASSERT_EQ(Send(db, "ALTER TABLE Parent ADD CONSTRAINT PK_Parent PRIMARY KEY (Id)"),
                SQLITE_OK);
      Insert(db, "Grand", {{"Id", "g1"}});
      Insert(db, "Parent", {{"Id", "p1"}, {"strName", "one"}, {"IdGrand", "g1"}});
      Insert(db, "Parent", {{"Id", "p2"}, {"strName", "two"}, {"IdGrand", "gone"}});
      Insert(db, "Child", {{"Id", "c1"}, {"IdParent", "p1"}, {"n", "1"}});
      Insert(db, "Child", {{"Id", "C1"}, {"IdParent", "p1"}, {"n", "2"}});
      Insert(db, "Child", {{"Id", "c2"}, {"IdParent", "gone"}, {"n", std::nullopt}});
      if (inTransaction) {
        db.MustExec("BEGIN IMMEDIATE");
        Insert(db, "Grand", {{"Id", "g2"}});  // the caller's own change, not yet committed
      }
      const Rows before = Dump(db);
      std::string message;
      EXPECT_EQ(ApplyAddConstraint(db, c.sql, &message), c.rc) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(Dump(db), before);
      EXPECT_EQ(sqlite3_get_autocommit(db), inTransaction ? 0 : 1);
      if (inTransaction) db.MustExec("COMMIT");
      EXPECT_EQ(One(db, "PRAGMA integrity_check"), "t:ok");
    }
  }
}

TEST(DialectAddConstraint, FollowsTheWrittenForms) {
  TempFile file;
  Connection db(file.path());
  ASSERT_EQ(Send(db, "CREATE TABLE [My P] ([My Id] varchar (40) NULL, k int NULL)"), SQLITE_OK);
  ASSERT_EQ(Send(db, "CREATE TABLE c (id varchar (40) NOT NULL, p varchar (40) NULL)"), SQLITE_OK);
  Insert(db, "My P", {{"My Id", "a"}, {"k", "1"}});
  Insert(db, "c", {{"id", "x"}, {"p", "A"}});
  const char* statements[] = {
      // A key over a column declared NULL makes it NOT NULL.
      "alter table main.[My P] add constraint \"PK My P\" primary key ([my id]);",
      "ALTER TABLE c ADD CONSTRAINT UQ_c UNIQUE (p, id)",
      "ALTER TABLE c ADD CONSTRAINT FK_c FOREIGN KEY (p) REFERENCES \"My P\" (\"My Id\") ON UPDATE "
      "SET NULL ON "
      "DELETE NO ACTION",
  };
  for (const char* sql : statements) {
    std::string message;
    ASSERT_EQ(ApplyAddConstraint(db, sql, &message), SQLITE_OK) << sql << ": " << message;
  }
  EXPECT_EQ(Query(db, "SELECT name, \"notnull\" FROM pragma_table_info('My P')"),
            (Rows{{"name", "notnull"}, {"t:My Id", "i:1"}, {"t:k", "i:0"}}));
  EXPECT_EQ(Query(db, "SELECT \"unique\" FROM pragma_index_list('My P') WHERE name = 'PK My P'"),
            (Rows{{"unique"}, {"i:1"}}));
  EXPECT_EQ(Query(db,
                  "SELECT \"table\", \"from\", \"to\", on_update, on_delete FROM "
                  "pragma_foreign_key_list('c')"),
            (Rows{{"table", "from", "to", "on_update", "on_delete"},
                  {"t:My P", "t:p", "t:My Id", "t:SET NULL", "t:NO ACTION"}}));
  std::string message;
  EXPECT_EQ(db.Exec("INSERT INTO \"My P\" (k) VALUES (2)", &message), SQLITE_CONSTRAINT) << message;
  db.MustExec("UPDATE \"My P\" SET \"My Id\" = 'b'");
  EXPECT_EQ(One(db, "SELECT p FROM c"), "NULL");
}

// --- joins -----------------------------------------------------------------

// Rows of every kind that the joins meet: whole branches, parents without
// children, NULL links, links to rows that do not exist (stored while foreign
// keys were off, as an older file may hold them), and a link that differs
// from its parent's key in letter case only.
void InsertJoinData(const Connection& db) {
  using V = std::map<std::string, std::optional<std::string>>;
  const std::optional<std::string> null;
  db.MustExec("PRAGMA foreign_keys = OFF");
  for (const char* id : {"S1", "S2", "S3"})
    Insert(db, "Sample", V{{"Id", id}, {"strName", std::string("name ") + id}});
  const std::pair<const char*, std::optional<std::string>> links[][6] = {
      {{"Mment", null}, {"M1", "S1"}, {"M2", "S1"}, {"M3", null}, {"M4", "ghost"}, {"M5", "s3"}},
      {{"TempStep", null}, {"T1", "M1"}, {"T2", "M1"}, {"T3", "M3"}, {"T4", null}, {"T5", "M4"}},
      {{"SubStep", null}, {"U1", "T1"}, {"U2", "T1"}, {"U3", "T3"}, {"U4", null}, {"U5", "T5"}},
      {{"Shot", null}, {"X1", "U1"}, {"X2", "U1"}, {"X3", "U2"}, {"X4", null}, {"X5", "u3"}},
  };
  const char* linkColumn[] = {"IdSample", "IdMment", "IdTempStep", "IdSubStep"};
  for (size_t t = 0; t < 4; ++t)
    for (size_t r = 1; r < 6; ++r)
      Insert(db, links[t][0].first,
             V{{"Id", links[t][r].first},
               {linkColumn[t], links[t][r].second},
               {"nIndex", std::to_string(r)}});
  Insert(db, "Shot", V{{"Id", "X6"}, {"IdSubStep", "U4"}});
  Insert(db, "Shot", V{{"Id", "X7"}, {"IdSubStep", "U5"}});
  Insert(db, "Shot", V{{"Id", "X8"}, {"IdSubStep", "ghost"}});
  for (const char* id : {"X1", "X3", "X5"})
    Insert(db, "BShot", V{{"Id", id}, {"nDataSize", "2"}, {"blobData", id}});
  for (const char* id : {"U1", "U3"}) Insert(db, "BSubStep", V{{"Id", id}, {"blobData", id}});
  for (const char* id : {"T2", "T4"}) Insert(db, "BTempStep", V{{"Id", id}, {"blobData", id}});
  for (const char* id : {"M1", "m3"}) Insert(db, "BMment", V{{"Id", id}, {"blobData", id}});
  for (const char* id : {"X1", "X2", "X6"})
    Insert(db, "ResultSet", V{{"IdShot", id}, {"strVersion", "v"}});
  const std::pair<const char*, const char*> points[] = {
      {"X1", "0"}, {"X1", "1"}, {"X4", "0"}, {"X7", "-1"}, {"ghost", "0"}};
  for (auto [shot, type] : points)
    Insert(db, "ShotPoints", V{{"IdShot", shot}, {"nType", type}, {"blobData", shot}});
  for (const char* id : {"A1", "A2"}) Insert(db, "Material", V{{"Id", id}, {"strName", id}});
  Insert(db, "BMaterial", V{{"Id", "A1"}});
  for (const char* id : {"D1", "D2"}) Insert(db, "MatData", V{{"Id", id}, {"nType", "1"}});
  Insert(db, "BMatData", V{{"Id", "D2"}});
  const std::pair<const char*, const char*> layers[] = {
      {"S1", "0"}, {"S1", "1"}, {"ghost", "0"}, {"s2", "0"}};
  for (auto [sample, index] : layers)
    Insert(db, "Layer", V{{"IdSample", sample}, {"nIndex", index}, {"IdMaterial", "A1"}});
  db.MustExec("PRAGMA foreign_keys = ON");
}

class DialectJoins : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    BuildSchema(db_, ModelByName(GetParam()));
    InsertJoinData(db_);
  }
  Connection db_{":memory:"};
};

// The same rows as the nested text, with every condition and every value it
// may be given; in the same order under an ORDER BY over all columns.
TEST_P(DialectJoins, GiveTheRowsOfTheNestedTexts) {
  for (const SchemaTexts::Join& join : JoinsOf(GetParam())) {
    const std::string rewritten = Rewrite(join.text);
    const bool plainLeftJoin = std::string(join.text).find("RIGHT JOIN") == std::string::npos;
    if (plainLeftJoin) {
      EXPECT_EQ(rewritten, join.text);
    } else {
      EXPECT_EQ(rewritten.find("RIGHT JOIN"), std::string::npos) << rewritten;
    }

    Row names;
    const std::string text = join.text;
    const std::regex star(R"((\w+)\.\*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), star);
         it != std::sregex_iterator(); ++it)
      for (const std::string& column : ColumnNames(db_, (*it)[1])) names.push_back(column);

    std::vector<std::string> conditions{""};
    conditions.insert(conditions.end(), join.conditions.begin(), join.conditions.end());
    for (const std::string& condition : conditions) {
      std::vector<std::vector<std::string>> values{{}};
      std::smatch m;
      if (std::regex_search(condition, m, std::regex(R"((\w+)\.Id=\?)"))) {
        values.clear();
        for (const std::string& id :
             Strings(db_, "SELECT DISTINCT Id FROM " + m[1].str() + " WHERE ?1 = ?1", "x"))
          values.push_back({id});
        values.push_back({"nope"});
        values.push_back({Fold(values.front().front())});
      }
      const int columns = int(Query(db_, join.text + condition + " LIMIT 0",
                                    std::vector<std::string>(values[0].size(), ""))
                                  .at(0)
                                  .size());
      std::string orderBy = " ORDER BY 1";
      for (int c = 2; c <= columns; ++c) orderBy += ", " + std::to_string(c);
      for (const std::vector<std::string>& value : values) {
        SCOPED_TRACE(std::string(join.name) + condition +
                     (value.empty() ? "" : " with " + value[0]));
        Rows expected = Query(db_, join.text + condition, value);
        Rows actual = Query(db_, Rewrite(join.text + condition), value);
        ASSERT_FALSE(expected.empty());
        ASSERT_FALSE(actual.empty());
        // The nested text names its columns after the engine's subqueries
        // ("Id:3"); the chain gives the plain names, table after table.
        EXPECT_EQ(actual.front(), names);
        EXPECT_EQ(actual.front().size(), expected.front().size());
        actual.front() = expected.front();
        std::sort(expected.begin() + 1, expected.end());
        std::sort(actual.begin() + 1, actual.end());
        EXPECT_EQ(actual, expected);
        Rows ordered = Query(db_, Rewrite(join.text + condition + orderBy), value);
        const Rows nestedOrdered = Query(db_, join.text + condition + orderBy, value);
        ASSERT_FALSE(ordered.empty());
        ordered.front() = nestedOrdered.front();
        EXPECT_EQ(ordered, nestedOrdered);
      }
    }
  }
}

// A join filtered by one identifier reaches every table through an index, so
// that it costs what its rows cost however many rows the tables hold; the
// whole join reads its first table once and nothing is materialised.
TEST_P(DialectJoins, ReachEveryTableThroughAnIndex) {
  for (const SchemaTexts::Join& join : JoinsOf(GetParam())) {
    std::vector<std::string> conditions{""};
    conditions.insert(conditions.end(), join.conditions.begin(), join.conditions.end());
    for (const std::string& condition : conditions) {
      const std::string sql = Rewrite(join.text + condition);
      SCOPED_TRACE(sql);
      int scans = 0;
      const Rows plan = Query(db_, "EXPLAIN QUERY PLAN " + sql,
                              std::vector<std::string>(condition.empty() ? 0 : 1, "x"));
      for (size_t i = 1; i < plan.size(); ++i) {
        const std::string& detail = plan[i].back();
        EXPECT_EQ(detail.find("MATERIALIZE"), std::string::npos) << detail;
        EXPECT_EQ(detail.find("AUTOMATIC"), std::string::npos) << detail;
        if (detail.find("SCAN") != std::string::npos) ++scans;
      }
      EXPECT_EQ(scans, condition.empty() ? 1 : 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, DialectJoins,
                         testing::Values(std::string(SchemaTexts::LaserFlash().name),
                                         std::string(SchemaTexts::HotWire().name)),
                         [](const auto& info) {
                           return info.param == "laser-flash" ? "LaserFlash" : "HotWire";
                         });

}  // namespace
