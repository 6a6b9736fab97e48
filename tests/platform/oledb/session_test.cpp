#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "test_db.h"

namespace {

using namespace oledb_test;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("session.db");
    CreateFile(file);
    ASSERT_EQ(db.Open(file), S_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE Sample (Id varchar (40) NOT NULL ,strName varchar (50) NULL ,fLength float NULL )"),
              S_OK);
    ASSERT_EQ(db.Exec("ALTER TABLE Sample  ADD CONSTRAINT PK_Sample PRIMARY KEY (Id) "), S_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE Layer (IdSample varchar (40) NOT NULL ,nIndex smallint NOT NULL )"), S_OK);
    ASSERT_EQ(db.Exec("ALTER TABLE Layer ADD CONSTRAINT FK_Layer_Sample FOREIGN KEY (IdSample) REFERENCES Sample "
                      "(Id) ON DELETE CASCADE  ON UPDATE CASCADE "),
              S_OK);
  }
  std::string Count(const char* table) { return RawQuery(file, std::string("SELECT count(*) FROM ") + table); }

  TempDir dir;
  std::string file;
  Db db;
};

TEST_F(SessionTest, LocalTransactions) {
  Oledb::Session& s = *db.session;
  EXPECT_EQ(s.Commit(false, XACTTC_SYNC, 0), XACT_E_NOTRANSACTION);
  EXPECT_EQ(s.Abort(nullptr, false, false), XACT_E_NOTRANSACTION);
  EXPECT_EQ(s.StartTransaction(ISOLATIONLEVEL_CHAOS, 0, nullptr), XACT_E_ISOLATIONLEVEL);

  ULONG level = 0;
  ASSERT_EQ(s.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, &level), S_OK);
  EXPECT_EQ(level, 1u);
  EXPECT_EQ(s.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), XACT_E_XTIONEXISTS);
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('aborted')"), S_OK);
  EXPECT_EQ(Count("Sample"), "0");  // not visible to others before the commit
  ASSERT_EQ(s.Abort(nullptr, false, false), S_OK);
  EXPECT_FALSE(s.InTransaction());

  ASSERT_EQ(s.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('kept')"), S_OK);
  ASSERT_EQ(s.Commit(true, XACTTC_SYNC, 0), S_OK);  // retaining: a new one runs
  EXPECT_TRUE(s.InTransaction());
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('second')"), S_OK);
  ASSERT_EQ(s.Commit(false, XACTTC_SYNC, 0), S_OK);
  EXPECT_EQ(RawQuery(file, "SELECT Id FROM Sample ORDER BY Id"), "kept|second");

  // Outside a transaction every statement commits at once.
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('auto')"), S_OK);
  EXPECT_EQ(Count("Sample"), "3");

  // A session that ends with a transaction running rolls it back.
  ASSERT_EQ(s.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  ASSERT_EQ(db.Exec("DELETE FROM Sample"), S_OK);
  db.session.reset();
  EXPECT_EQ(Count("Sample"), "3");
}

TEST_F(SessionTest, DdlInsideATransactionRollsBackWithIt) {
  ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE Extra (Id varchar (40) NOT NULL )"), S_OK);
  ASSERT_EQ(db.Exec("ALTER TABLE Extra  ADD CONSTRAINT PK_Extra PRIMARY KEY (Id) "), S_OK);
  ASSERT_EQ(db.session->Abort(nullptr, false, false), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  EXPECT_EQ(db.Query("SELECT * FROM Extra", &rows), DB_E_NOTABLE);
}

TEST_F(SessionTest, ParametersAndAffectedRows) {
  ASSERT_EQ(db.Exec("INSERT INTO Sample VALUES ('a', 'Alpha', 1.5)"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Sample VALUES ('b', NULL, 2.5)"), S_OK);

  // A text parameter is its text up to the first NUL, whatever follows.
  char id[41];
  std::memset(id, 'Z', sizeof id);
  std::memcpy(id, "a\0junk", 6);
  DBSTATUS idStatus = DBSTATUS_S_OK;
  // Bindings beyond the statement's markers are ignored.
  short unused = 7;
  std::vector<Oledb::Binding> params = {Bind(1, DBTYPE_STR, id, sizeof id, &idStatus),
                                        Bind(2, DBTYPE_I2, &unused, 2)};
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(db.Query("SELECT * FROM Sample WHERE Id=?", &rows, params), S_OK);
  char name[51] = {};
  std::vector<Oledb::Binding> out = {Bind(2, DBTYPE_STR, name, sizeof name)};
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(out.data(), 1), S_OK);
  EXPECT_STREQ(name, "Alpha");
  EXPECT_EQ(rows->MoveNext(), DB_S_ENDOFROWSET);
  EXPECT_EQ(rows->MoveNext(), DB_S_ENDOFROWSET);

  // The values were taken when the command ran, not when the rows are read.
  std::memcpy(id, "b", 2);
  ASSERT_EQ(db.Query("SELECT * FROM Sample WHERE Id=?", &rows, params), S_OK);
  std::memcpy(id, "a", 2);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  double length = 0;
  out = {Bind(3, DBTYPE_R8, &length, 8)};
  ASSERT_EQ(rows->GetData(out.data(), 1), S_OK);
  EXPECT_EQ(length, 2.5);
  rows.reset();

  // A NULL parameter, and a statement without markers carrying a parameter set.
  idStatus = DBSTATUS_S_ISNULL;
  ASSERT_EQ(db.Query("SELECT * FROM Sample WHERE strName IS ?", &rows, {params[0]}), S_OK);
  char got[41] = {};
  out = {Bind(1, DBTYPE_STR, got, sizeof got)};
  ASSERT_EQ(rows->MoveNext(), S_OK);
  ASSERT_EQ(rows->GetData(out.data(), 1), S_OK);
  EXPECT_STREQ(got, "b");
  ASSERT_EQ(db.Query("SELECT * FROM Sample", &rows, params), S_OK);
  EXPECT_EQ(rows->MoveNext(), S_OK);
  rows.reset();

  // A marker that gets no value is NULL, also in a statement whose last run
  // gave it one.
  char name2[51] = "Alpha";
  const char* const byName = "SELECT Id FROM Sample WHERE strName IS ?";
  for (const bool bound : {true, false, true, false}) {
    std::vector<Oledb::Binding> named;
    if (bound) named = {Bind(1, DBTYPE_STR, name2, sizeof name2)};
    ASSERT_EQ(db.Query(byName, &rows, named), S_OK);
    out = {Bind(1, DBTYPE_STR, got, sizeof got)};
    ASSERT_EQ(rows->MoveNext(), S_OK);
    ASSERT_EQ(rows->GetData(out.data(), 1), S_OK);
    EXPECT_STREQ(got, bound ? "a" : "b");
    rows.reset();
  }

  DBROWCOUNT affected = 0;
  ASSERT_EQ(db.Exec("UPDATE Sample SET fLength = fLength * 2", {}, &affected), S_OK);
  EXPECT_EQ(affected, 2);
  ASSERT_EQ(db.Exec("CREATE INDEX IX_Sample_strName ON Sample(strName) ", {}, &affected), S_OK);
  EXPECT_EQ(affected, -1);
  // Text keys ignore the case of letters, as on the original engine.
  EXPECT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('A')"), DB_E_INTEGRITYVIOLATION);
}

// A command run again with the text of its last run takes a shorter way to
// its statement; its parameters are checked and bound as on the first run.
TEST_F(SessionTest, ACommandRunAgainTakesItsParametersAsTheFirstRun) {
  ASSERT_EQ(db.Exec("INSERT INTO Sample VALUES ('a', 'Alpha', 1.5)"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Sample VALUES ('b', NULL, 2.5)"), S_OK);
  Oledb::CommandPtr cmd;
  ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
  ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, std::string_view("SELECT Id FROM Sample WHERE Id=?")), S_OK);
  RowsetProperties props;
  ASSERT_EQ(cmd->SetProperties(props.Set(), 1), S_OK);
  struct Case {
    const char* id;
    DBORDINAL ordinal;
    DBSTATUS status;
    HRESULT hr;
    const char* found;  // NULL: no row set
  };
  const Case cases[] = {
      {"a", 1, DBSTATUS_S_OK, S_OK, "a"},
      {"b", 1, DBSTATUS_S_OK, S_OK, "b"},
      {"a", 0, DBSTATUS_S_OK, DB_E_BADORDINAL, nullptr},
      {"a", 1, DBSTATUS_S_TRUNCATED, DB_E_ERRORSOCCURRED, nullptr},
      {"a", 1, DBSTATUS_S_ISNULL, S_OK, ""},  // no row matches NULL
      {"b", 2, DBSTATUS_S_OK, S_OK, ""},      // the marker gets no value: NULL
      {"a", 1, DBSTATUS_S_OK, S_OK, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " ordinal " + std::to_string(c.ordinal) + " status " + std::to_string(c.status));
    char id[41] = {};
    std::strcpy(id, c.id);
    DBSTATUS status = c.status;
    std::vector<Oledb::Binding> params = {Bind(c.ordinal, DBTYPE_STR, id, sizeof id, &status)};
    std::unique_ptr<Oledb::Rowset> rows;
    ASSERT_EQ(cmd->Execute(params.data(), 1, &rows, nullptr), c.hr);
    if (!c.found) {
      EXPECT_EQ(rows, nullptr);
      EXPECT_FALSE(cmd->LastError().empty());
      continue;
    }
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->IsChangeable());
    char got[41] = {};
    std::vector<Oledb::Binding> out = {Bind(1, DBTYPE_STR, got, sizeof got)};
    if (rows->MoveNext() == S_OK) {
      ASSERT_EQ(rows->GetData(out.data(), 1), S_OK);
    }
    EXPECT_STREQ(got, c.found);
  }
  // A failed parameter takes its error status.
  char id[41] = "a";
  DBSTATUS status = DBSTATUS_S_TRUNCATED;
  std::vector<Oledb::Binding> params = {Bind(1, DBTYPE_STR, id, sizeof id, &status)};
  std::unique_ptr<Oledb::Rowset> rows;
  EXPECT_EQ(cmd->Execute(params.data(), 1, &rows, nullptr), DB_E_ERRORSOCCURRED);
  EXPECT_EQ(status, DBSTATUS_E_BADSTATUS);
}

TEST_F(SessionTest, ErrorCodesKeepTheEnginesText) {
  struct Case {
    const char* sql;
    HRESULT expected;
    const char* message;  // part of the engine's text
  };
  const Case cases[] = {
      {"SELECT * FROM Nowhere", DB_E_NOTABLE, "no such table"},
      {"INSERT INTO Nowhere VALUES (1)", DB_E_NOTABLE, "no such table"},
      {"SELEKT * FROM Sample", DB_E_ERRORSINCOMMAND, "syntax error"},
      {"SELECT nocolumn FROM Sample", DB_E_ERRORSINCOMMAND, "no such column"},
      {"SELECT * FROM Sample; DELETE FROM Sample", DB_E_ERRORSINCOMMAND, "after the end"},
      {"INSERT INTO Sample (Id) VALUES ('dup')", S_OK, ""},
      {"INSERT INTO Sample (Id) VALUES ('dup')", DB_E_INTEGRITYVIOLATION, "UNIQUE"},
      {"INSERT INTO Sample (strName) VALUES ('no id')", DB_E_INTEGRITYVIOLATION, "NOT NULL"},
      {"INSERT INTO Layer VALUES ('no such sample', 1)", DB_E_INTEGRITYVIOLATION, "FOREIGN KEY"},
      {"ALTER TABLE Nowhere ADD CONSTRAINT PK_N PRIMARY KEY (Id)", DB_E_NOTABLE, "no such table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string error;
    std::unique_ptr<Oledb::Command> cmd;
    ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
    ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, Win::Utf8ToWide(c.sql)), S_OK);
    std::unique_ptr<Oledb::Rowset> rows;
    EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), c.expected);
    EXPECT_NE(cmd->LastError().find(c.message), std::string::npos) << cmd->LastError();
  }
  // The cascade of a relation is in force.
  ASSERT_EQ(db.Exec("INSERT INTO Layer VALUES ('dup', 1)"), S_OK);
  ASSERT_EQ(db.Exec("DELETE FROM Sample WHERE Id='dup'"), S_OK);
  EXPECT_EQ(Count("Layer"), "0");

  std::unique_ptr<Oledb::Command> cmd;
  ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
  EXPECT_EQ(cmd->Execute(nullptr, 0, nullptr, nullptr), DB_E_NOCOMMAND);
  EXPECT_EQ(cmd->SetText(DBPROPSET_ROWSET, u"SELECT 1"), DB_E_DIALECTNOTSUPPORTED);
}

TEST_F(SessionTest, RowsetPropertiesAreGrantedOrFailTheExecute) {
  std::unique_ptr<Oledb::Command> cmd;
  ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
  ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, u"SELECT * FROM Sample"), S_OK);
  RowsetProperties granted;
  EXPECT_EQ(cmd->SetProperties(granted.Set(), 1), S_OK);
  for (const DBPROP& p : granted.Props()) EXPECT_EQ(p.dwStatus, DBPROPSTATUS_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);
  EXPECT_TRUE(rows->IsChangeable());

  // An optional property that is not known is only reported.
  RowsetProperties optional;
  optional.Add(0x9999, VT_BOOL, VARIANT_TRUE, DBPROPOPTIONS_OPTIONAL);
  EXPECT_EQ(cmd->SetProperties(optional.Set(), 1), DB_S_ERRORSOCCURRED);
  EXPECT_EQ(optional.Props().back().dwStatus, DBPROPSTATUS_NOTSET);
  EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);

  // A required one, or a bad value of a known one, fails every execute.
  struct Case {
    DBPROPID id;
    VARTYPE vt;
    LONG value;
    DBPROPSTATUS status;
  };
  const Case refused[] = {{0x9999, VT_BOOL, VARIANT_TRUE, DBPROPSTATUS_NOTSUPPORTED},
                          {DBPROP_UPDATABILITY, VT_I4, 8, DBPROPSTATUS_BADVALUE},
                          {DBPROP_LOCKMODE, VT_BOOL, VARIANT_TRUE, DBPROPSTATUS_BADVALUE},
                          {DBPROP_IRowsetUpdate, VT_BOOL, VARIANT_TRUE, DBPROPSTATUS_NOTSUPPORTED}};
  for (const Case& c : refused) {
    RowsetProperties props;
    props.Add(c.id, c.vt, c.value);
    EXPECT_EQ(cmd->SetProperties(props.Set(), 1), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(props.Props().back().dwStatus, c.status);
    EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), DB_E_ERRORSOCCURRED);
    EXPECT_FALSE(rows);
  }
  EXPECT_EQ(cmd->SetProperties(granted.Set(), 1), S_OK);
  EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);

  // Without the change properties the row set only reads.
  ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
  ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, u"SELECT * FROM Sample"), S_OK);
  ASSERT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);
  EXPECT_FALSE(rows->IsChangeable());
  EXPECT_EQ(rows->Insert(nullptr, 0), DB_E_NOTSUPPORTED);
}

// A command made to go back to its session starts the next command of the
// session afresh: no text, no properties, no error of the one before; and one
// that ends after its session works until then and is destroyed.
TEST_F(SessionTest, ACommandThatGoesBackToTheSessionComesBackNew) {
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id, strName) VALUES ('a', '25 \xC2\xB0' || 'C')"), S_OK);
  Oledb::CommandPtr first;
  ASSERT_EQ(db.session->CreateCommand(&first), S_OK);
  ASSERT_EQ(first->SetText(DBGUID_DEFAULT, u"SELECT * FROM Sample"), S_OK);
  RowsetProperties props;
  props.Add(DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE);
  props.Add(DBPROP_IRowsetUpdate, VT_BOOL, VARIANT_TRUE);
  EXPECT_EQ(first->SetProperties(props.Set(), 1), DB_S_ERRORSOCCURRED);
  std::unique_ptr<Oledb::Rowset> rows;
  EXPECT_EQ(first->Execute(nullptr, 0, &rows, nullptr), DB_E_ERRORSOCCURRED);
  const Oledb::Command* const ended = first.get();
  first.reset();

  Oledb::CommandPtr next;
  ASSERT_EQ(db.session->CreateCommand(&next), S_OK);
  EXPECT_EQ(next.get(), ended);
  EXPECT_TRUE(next->DiagnosticText().empty());
  EXPECT_TRUE(next->LastError().empty());
  EXPECT_EQ(next->Execute(nullptr, 0, &rows, nullptr), DB_E_NOCOMMAND);
  // 8-bit text is ANSI code page text, also in the diagnostics.
  ASSERT_EQ(next->SetText(DBGUID_DEFAULT, std::string_view("SELECT * FROM Sample WHERE strName='25 \xB0" "C'")),
            S_OK);
  EXPECT_EQ(next->DiagnosticText(), u"SELECT * FROM Sample WHERE strName='25 \u00B0C'");
  ASSERT_EQ(next->Execute(nullptr, 0, &rows, nullptr), S_OK);
  EXPECT_FALSE(rows->IsChangeable());  // the change property went with the first command
  EXPECT_EQ(rows->MoveNext(), S_OK);
  rows.reset();
  // A wide text is kept as it was given, even where UTF-8 cannot carry it.
  const std::u16string wide = u"SELECT 1 -- \xD800 alone";
  ASSERT_EQ(next->SetText(DBGUID_DEFAULT, wide), S_OK);
  EXPECT_EQ(next->DiagnosticText(), wide);

  // The session ends first: the command still runs, and is destroyed at its end.
  ASSERT_EQ(next->SetText(DBGUID_DEFAULT, std::string_view("INSERT INTO Sample (Id) VALUES ('b')")), S_OK);
  db.session.reset();
  EXPECT_EQ(next->Execute(nullptr, 0, nullptr, nullptr), S_OK);
  next.reset();
  EXPECT_EQ(Count("Sample"), "2");
}

// Property sets given one after another: each is checked on its own terms,
// whatever was granted before; a set the same as one granted earlier has its
// statuses written back and its effect again, and one that differs from it in
// any part gets what that part asks for.
TEST_F(SessionTest, ASetLikeTheOneGrantedBeforeIsOnlyTakenWhenItIsTheSame) {
  struct Step {
    const char* what;
    GUID set;
    DBPROPID id;
    DBPROPOPTIONS options;
    VARTYPE vt;
    LONG value;
    HRESULT result;
    DBPROPSTATUS status;
    HRESULT executed;
    bool changeable;
  };
  const Step steps[] = {
      {"granted", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_TRUE, S_OK,
       DBPROPSTATUS_OK, S_OK, true},
      {"the same again", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_TRUE, S_OK,
       DBPROPSTATUS_OK, S_OK, true},
      {"another value", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_FALSE, S_OK,
       DBPROPSTATUS_OK, S_OK, false},
      {"another type", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_I4, VARIANT_FALSE,
       DB_E_ERRORSOCCURRED, DBPROPSTATUS_BADVALUE, DB_E_ERRORSOCCURRED, false},
      {"granted after a refusal", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL,
       VARIANT_FALSE, S_OK, DBPROPSTATUS_OK, S_OK, false},
      {"another option", DBPROPSET_ROWSET, DBPROP_IRowsetChange, 7, VT_BOOL, VARIANT_FALSE, DB_E_ERRORSOCCURRED,
       DBPROPSTATUS_BADOPTION, DB_E_ERRORSOCCURRED, false},
      {"another property", DBPROPSET_ROWSET, DBPROP_UPDATABILITY, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_FALSE,
       DB_E_ERRORSOCCURRED, DBPROPSTATUS_BADVALUE, DB_E_ERRORSOCCURRED, false},
      {"another set", DBPROPSET_DBINIT, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_FALSE,
       DB_E_ERRORSOCCURRED, DBPROPSTATUS_NOTSUPPORTED, DB_E_ERRORSOCCURRED, false},
      {"granted once more", DBPROPSET_ROWSET, DBPROP_IRowsetChange, DBPROPOPTIONS_REQUIRED, VT_BOOL, VARIANT_TRUE,
       S_OK, DBPROPSTATUS_OK, S_OK, true},
  };
  std::unique_ptr<Oledb::Command> cmd;
  ASSERT_EQ(db.session->CreateCommand(&cmd), S_OK);
  ASSERT_EQ(cmd->SetText(DBGUID_DEFAULT, u"SELECT * FROM Sample"), S_OK);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    DBPROP prop{};
    prop.dwPropertyID = step.id;
    prop.dwOptions = step.options;
    prop.dwStatus = 0xBAD;
    prop.vValue.vt = step.vt;
    if (step.vt == VT_BOOL) prop.vValue.boolVal = VARIANT_BOOL(step.value);
    else prop.vValue.lVal = step.value;
    DBPROPSET set{&prop, 1, step.set};
    EXPECT_EQ(cmd->SetProperties(&set, 1), step.result);
    EXPECT_EQ(prop.dwStatus, step.status);
    std::unique_ptr<Oledb::Rowset> rows;
    EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), step.executed);
    if (rows) {
      EXPECT_EQ(rows->IsChangeable(), step.changeable);
    }
  }
  // A new command of the session takes a remembered set as the first did.
  std::unique_ptr<Oledb::Command> other;
  ASSERT_EQ(db.session->CreateCommand(&other), S_OK);
  ASSERT_EQ(other->SetText(DBGUID_DEFAULT, u"SELECT * FROM Sample"), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  ASSERT_EQ(other->Execute(nullptr, 0, &rows, nullptr), S_OK);
  EXPECT_FALSE(rows->IsChangeable());
  DBPROP prop{};
  prop.dwPropertyID = DBPROP_IRowsetChange;
  prop.vValue.vt = VT_BOOL;
  prop.vValue.boolVal = VARIANT_TRUE;
  DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
  EXPECT_EQ(other->SetProperties(&set, 1), S_OK);
  ASSERT_EQ(other->Execute(nullptr, 0, &rows, nullptr), S_OK);
  EXPECT_TRUE(rows->IsChangeable());
}

// A command that goes back to its session keeps what its last use worked out
// (its text, its granted properties, its statement), and takes each new use
// as a new command would: another text of the same length, 8-bit text whose
// bytes are the UTF-8 kept before, the same text after the table changed, the
// same text with and without the change properties, the same property set on
// other properties held before.
TEST_F(SessionTest, ARecycledCommandTakesEachUseAsANewCommandWould) {
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id, strName) VALUES ('a', '25 \xC2\xB0' || 'C')"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id, strName) VALUES ('b', '25 \xC3\x82\xC2\xB0' || 'C')"), S_OK);
  const Oledb::Command* recycled = nullptr;
  // Runs `text` on the session's recycled command with the properties
  // given, and answers the Id of the first row, its column count and
  // whether the rows can be changed and inserted into.
  struct Result {
    std::string id;
    DBORDINAL columns = 0;
    bool changeable = false;
    bool insertable = false;
  };
  auto run = [&](std::string_view text, std::vector<DBPROPSET*> sets) {
    Oledb::CommandPtr cmd;
    EXPECT_EQ(db.session->CreateCommand(&cmd), S_OK);
    if (recycled) {
      EXPECT_EQ(cmd.get(), recycled);
    }
    recycled = cmd.get();
    EXPECT_EQ(cmd->SetText(DBGUID_DEFAULT, text), S_OK);
    for (DBPROPSET* set : sets) EXPECT_EQ(cmd->SetProperties(set, 1), S_OK);
    std::unique_ptr<Oledb::Rowset> rows;
    Result r;
    EXPECT_EQ(cmd->Execute(nullptr, 0, &rows, nullptr), S_OK);
    if (!rows) return r;
    r.columns = rows->ColumnCount();
    r.changeable = rows->IsChangeable();
    if (rows->MoveNext() == S_OK) {
      char id[41] = {};
      std::vector<Oledb::Binding> out = {Bind(1, DBTYPE_STR, id, sizeof id)};
      EXPECT_EQ(rows->GetData(out.data(), 1), S_OK);
      r.id = id;
    }
    r.insertable = rows->Insert(nullptr, 0) != DB_E_NOTSUPPORTED;
    return r;
  };
  // A set of one required row-set property.
  struct OneProperty {
    OneProperty(DBPROPID id, VARTYPE vt, LONG value) {
      prop.dwPropertyID = id;
      prop.dwOptions = DBPROPOPTIONS_REQUIRED;
      prop.vValue.vt = vt;
      if (vt == VT_BOOL) prop.vValue.boolVal = VARIANT_BOOL(value);
      else prop.vValue.lVal = value;
    }
    DBPROPSET* Set() { return &set; }
    DBPROP prop{};
    DBPROPSET set{&prop, 1, DBPROPSET_ROWSET};
  };
  OneProperty change(DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE);
  OneProperty deleteOnly(DBPROP_UPDATABILITY, VT_I4, DBPROPVAL_UP_DELETE);

  Result r = run("SELECT Id FROM Sample WHERE Id='a'", {change.Set()});
  EXPECT_EQ(r.id, "a");
  EXPECT_TRUE(r.changeable);
  EXPECT_TRUE(r.insertable);
  r = run("SELECT Id FROM Sample WHERE Id='b'", {change.Set()});
  EXPECT_EQ(r.id, "b");
  // The same text without the change properties reads only.
  r = run("SELECT Id FROM Sample WHERE Id='b'", {});
  EXPECT_EQ(r.id, "b");
  EXPECT_FALSE(r.changeable);
  r = run("SELECT Id FROM Sample WHERE Id='b'", {change.Set()});
  EXPECT_TRUE(r.changeable);

  // 8-bit text is converted from the code page; the kept text is UTF-8.
  r = run("SELECT Id FROM Sample WHERE strName='25 \xB0" "C'", {});
  EXPECT_EQ(r.id, "a");
  r = run("SELECT Id FROM Sample WHERE strName='25 \xC2\xB0" "C'", {});
  EXPECT_EQ(r.id, "b");
  r = run("SELECT Id FROM Sample WHERE strName='25 \xC2\xB0" "C'", {});
  EXPECT_EQ(r.id, "b");

  // The change properties on top of others granted before, then alone.
  r = run("SELECT * FROM Sample", {deleteOnly.Set(), change.Set()});
  EXPECT_TRUE(r.changeable);
  EXPECT_FALSE(r.insertable);
  r = run("SELECT * FROM Sample", {change.Set()});
  EXPECT_EQ(r.columns, 3u);
  EXPECT_TRUE(r.insertable);

  // The same text over a table made anew.
  ASSERT_EQ(db.Exec("DROP TABLE Layer"), S_OK);
  ASSERT_EQ(db.Exec("DROP TABLE Sample"), S_OK);
  ASSERT_EQ(db.Exec("CREATE TABLE Sample (Id varchar (40) NOT NULL, nIndex smallint NULL)"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Sample (Id) VALUES ('c')"), S_OK);
  r = run("SELECT * FROM Sample", {change.Set()});
  EXPECT_EQ(r.columns, 2u);
  EXPECT_EQ(r.id, "c");
}

}  // namespace
