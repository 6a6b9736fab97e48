// The laser-flash schema on real database files: what a new database holds,
// how the version row names it, and what a measurement's deletion takes
// with it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/schema_dump.h"
#include "dbgen/scripted_ui.h"
#include "dbgen/temp_db.h"
#include "lfa_db.h"
#include "platform/dialect/schema_texts.h"
#include "platform/win/hresult.h"
#include "pyd/database_accessor.h"

namespace PydTest {
namespace {

using PyxTest::ColumnsOf;
using PyxTest::Rows;
using PyxTest::SchemaOf;

using PyxTest::DateText;
using PyxTest::DoubleAt;

// The tests on this fixture look at a database as creation leaves it: they add no rows of their
// own. They close the accessor `db` and then read the file at `m_path` through a separate raw
// connection, so what they compare is what the file holds and not what the accessor reports about
// it.
class PydNewDatabaseTest : public LfaTest {};

TEST_F(PydNewDatabaseTest, HoldsExactlyTheSchemaOfTheTexts) {
  db.Close();
  // A fatal assertion inside a helper returns from that helper alone, so the wrapper is what stops
  // this test when the comparison with the texts fails.
  ASSERT_NO_FATAL_FAILURE(PyxTest::ExpectSchemaOfTheTexts(m_path, SchemaTexts::LaserFlash(), 21));
  PyxTest::RawDb mine(m_path);
  // A key, an index and a relation, read the engine's way.
  EXPECT_EQ(mine.Rows("SELECT \"unique\" FROM pragma_index_list('Layer') WHERE name = 'PK_Layer'"), Rows{{"1"}});
  // SQLite lists the columns of an index by their rank in it, so this also pins the order:
  // IdMetaMm leads and nIndex follows. An index on the same columns the other way round would fail
  // here.
  EXPECT_EQ(mine.Rows("SELECT name FROM pragma_index_info('IX_Mment_IdMetaMm_nIndex')"),
            (Rows{{"IdMetaMm"}, {"nIndex"}}));
  // The single expected row also says that BShot has no second relation. "table" is quoted because
  // it is an SQL keyword, as is "unique" above.
  EXPECT_EQ(mine.Rows("SELECT \"table\", on_delete, on_update FROM pragma_foreign_key_list('BShot')"),
            (Rows{{"Shot", "CASCADE", "CASCADE"}}));
}

TEST_F(PydNewDatabaseTest, HoldsTheConstantRecordsAndOneVersionRow) {
  const double before = COleDateTime::GetCurrentTime();
  db.Close();
  PyxTest::RawDb raw(m_path);

  // The rows come in rowid order, not sorted by type, and the expected types run 1, 3, 2. A change
  // in the order in which the constant records are written therefore fails this test.
  const Rows matData = raw.Rows(
      "SELECT nType, strFileName, strSource, strFilePath, fMinTemp, fMaxTemp, dtDateTime, strDateTime, Id "
      "FROM MatData ORDER BY rowid");
  // This has to be fatal, because the loop below indexes rows 0 to 2 without a further check.
  ASSERT_EQ(matData.size(), 3u);
  struct Expected {
    const char* type;
    const char* name;
    double y;
  };
  const Expected expected[] = {{"1", "Cp_const", 1.0}, {"3", "dL_const", 0.0}, {"2", "diff_const", 10.0}};
  std::set<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    const auto& row = matData[i];
    EXPECT_EQ(row[0], expected[i].type);
    EXPECT_EQ(row[1], expected[i].name);
    EXPECT_EQ(row[2], "");
    EXPECT_EQ(row[3], "");
    EXPECT_EQ(std::stod(row[4]), 0.0);
    EXPECT_EQ(std::stod(row[5]), 0.0);
    EXPECT_EQ(row[6], matData[0][6]) << "one moment for all three";
    // OLE dates count in days, so 1.0 / 24 allows one hour between the stored moment and the clock
    // read above.
    EXPECT_NEAR(std::stod(row[6]), before, 1.0 / 24);
    // The text is derived again from the number in the same row, so the two date columns cannot
    // drift apart unnoticed.
    EXPECT_EQ(row[7], DateText(std::stod(row[6])));
    ids.insert(row[8]);
    const Rows points = raw.Rows("SELECT nDataSize, blobData FROM MatDataPoints WHERE IdMatData = '" + row[8] + "'");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0][0], "16");
    // One point takes 16 bytes: a double 0.0 at offset 0 and the constant at offset 8. For
    // diff_const the second one is 10.0. The size is checked fatally before the bytes are read.
    ASSERT_EQ(points[0][1].size(), 16u);
    EXPECT_EQ(DoubleAt(points[0][1], 0), 0.0);
    EXPECT_EQ(DoubleAt(points[0][1], 8), expected[i].y);
  }
  EXPECT_EQ(ids.size(), 3u) << "each record has an identifier of its own";
  // Each record was found to have one row of points, so a total of 3 leaves no room for points
  // that belong to no record.
  EXPECT_EQ(raw.Count("MatDataPoints"), 3);

  const Rows version = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroPyxDbVersion");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0][1], "3");
  EXPECT_EQ(version[0][3], DateText(std::stod(version[0][2])));
  // The line above relies on the DateText helper; this one pins the format by itself. regex_match
  // needs the whole text to fit, as "05.03.2024 14:07:09" does, so trailing characters fail too.
  EXPECT_TRUE(std::regex_match(version[0][3], std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")));

  for (const char* table : {"Mment", "Sample", "Layer", "Material", "TempStep", "SubStep", "Shot", "ResultSet",
                            "ShotPoints", "MetaMm", "BMment", "BMetaMm", "BSample", "BMaterial", "BMatData",
                            "BTempStep", "BSubStep", "BShot"})
    EXPECT_EQ(raw.Count(table), 0) << table;
}

TEST(PydSchema, NullNamesAndCaption) {
  // The values 0, 4 and -1 lie just outside or below the named types 1 to 3 and must give a null
  // pointer instead of some text. The free function and the static member are held to the same
  // answers.
  const struct {
    int type;
    const char* name;
  } cases[] = {{0, nullptr}, {1, "Cp_const"}, {2, "diff_const"}, {3, "dL_const"}, {4, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = static_cast<Pyd::MATDATA_TYPE>(c.type);
    if (c.name == nullptr) {
      EXPECT_EQ(Pyd::MatDataType2NullName(type), nullptr);
      EXPECT_EQ(Pyd::CDatabaseAccessor::MatDataType2NullName(type), nullptr);
    } else {
      EXPECT_STREQ(Pyd::MatDataType2NullName(type), c.name);
      EXPECT_STREQ(Pyd::CDatabaseAccessor::MatDataType2NullName(type), c.name);
    }
  }
  // The caption is asked of an accessor that is never opened, so it must not depend on a database.
  Accessor accessor(false);
  Aux::CStringEx caption;
  accessor.GetDefaultMsgCaption(caption);
  EXPECT_STREQ(caption, "PYX Database");
}

TEST(PydSchema, VersionTableTestOnAFileWithoutIt) {
  ASSERT_TRUE(DbGen::Init());
  {
    // The inner block ends the lives of the database, the accessor and the table object before
    // DbGen::Exit runs.
    PyxTest::TempDb empty;
    ATL::CSession* session = &empty.session;
    Accessor accessor(false);
    // The same table object is asked before and after the table is created, so the check has to
    // look at the database again and may not keep its first answer.
    CPHD<CAuxObject> versionTable(accessor.CreateVersionTableObject(session));
    EXPECT_FALSE(accessor.CheckVersionTableExistence(versionTable.Get()));
    // The text is picked by its position in the list. A table text inserted before it shifts the
    // index and would create a different table here.
    ASSERT_EQ(empty.Exec(SchemaTexts::LaserFlash().tables[9]), S_OK);  // KroPyxDbVersion
    EXPECT_TRUE(accessor.CheckVersionTableExistence(versionTable.Get()));
  }
  DbGen::Exit();
}

// A laser-flash file made with InitMsJetFile and not opened yet.
class PydVersionTest : public testing::Test {
 protected:
  // The creating accessor is local, so it is gone before a test body starts, and the Open in the
  // test is the first one on the new file. The same m_params goes to InitMsJetFile and later to
  // Open.
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_path = m_dir.File("lfa.db");
    PyxTest::CreateEmptyFile(m_path);
    Accessor creator;
    ASSERT_EQ(HrOf([&] { creator.InitMsJetFile(m_path.c_str(), m_params); }), 0);
  }
  void TearDown() override { DbGen::Exit(); }

  PyxTest::TempDir m_dir;
  std::string m_path;
  DbGen::CI_DbOpenParams m_params;
};

TEST_F(PydVersionTest, FirstOpenReKeysTheVersionRowAndChangesNothingElse) {
  Rows before, others;
  {
    PyxTest::RawDb raw(m_path);
    before = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroPyxDbVersion");
    // Both halves of a UNION ALL need the same number of columns: MatData has nine, so the three
    // values from MatDataPoints are padded with six zeros. A new MatData column needs one more
    // zero here and in the query below. hex() makes the blob comparable as text.
    others = raw.Rows("SELECT * FROM MatData UNION ALL SELECT IdMatData, nDataSize, hex(blobData), 0, 0, 0, 0, 0, 0 "
                      "FROM MatDataPoints");
  }
  ASSERT_EQ(before.size(), 1u);
  Accessor first;
  ASSERT_TRUE(first.Open(m_params, nullptr));
  Rows after;
  {
    PyxTest::RawDb raw(m_path);
    after = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroPyxDbVersion");
    EXPECT_EQ(raw.Rows("SELECT * FROM MatData UNION ALL SELECT IdMatData, nDataSize, hex(blobData), 0, 0, 0, 0, 0, "
                       "0 FROM MatDataPoints"),
              others);
  }
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0][0], before[0][0]);
  EXPECT_EQ(after[0][0], first.GetDatabaseId().GetString());
  // Starting at begin() + 1 leaves out the Id, the one column that the first open may change.
  EXPECT_EQ(std::vector<std::string>(after[0].begin() + 1, after[0].end()),
            std::vector<std::string>(before[0].begin() + 1, before[0].end()));

  // A second accessor of the process shares the database: no further write.
  Accessor second;
  // The first accessor is still open here. The comparison with `after` includes the Id, so a
  // second change of key would show.
  ASSERT_TRUE(second.Open(m_params, nullptr));
  EXPECT_EQ(second.GetDatabaseId(), first.GetDatabaseId());
  PyxTest::RawDb raw(m_path);
  EXPECT_EQ(raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroPyxDbVersion"), after);
}

TEST_F(PydVersionTest, TheRowWithTheHighestVersionNamesTheDatabase) {
  struct Row {
    int version;
    double date;
  };
  // The highest version wins wherever it stands, and among equal versions the first row does. In
  // "5, 3, 5" that is row 0, told from row 2 by its date, 1000.0 against 3000.0.
  const struct {
    const char* name;
    std::vector<Row> rows;
    int chosen;  // index into rows; -1: none
  } cases[] = {
      {"3 then 4", {{3, 1000.0}, {4, 2000.0}}, 1},
      {"4 then 3", {{4, 1000.0}, {3, 2000.0}}, 0},
      {"two of 3: the first returned", {{3, 1000.0}, {3, 2000.0}}, 0},
      {"5, 3, 5", {{5, 1000.0}, {3, 2000.0}, {5, 3000.0}}, 0},
      {"no row", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PyxTest::RawDb raw(m_path);
      raw.Exec("DELETE FROM KroPyxDbVersion");
      for (std::size_t i = 0; i < c.rows.size(); ++i)
        raw.Exec("INSERT INTO KroPyxDbVersion VALUES ('" + std::string(CAuxUUID().GetString()) + "', " +
                 std::to_string(c.rows[i].version) + ", " + std::to_string(c.rows[i].date) + ", NULL)");
    }
    // The accessor lives for one pass of the loop, so the next case opens the file afresh with its
    // own rows.
    Accessor accessor;
    LONG hr = 0;
    const bool opened = accessor.Open(m_params, &hr);
    // With an empty version table there is no row to name the database: Open answers false and
    // reports E_FAIL, and there is no identifier to look up afterwards.
    if (c.chosen < 0) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(hr, E_FAIL);
      continue;
    }
    ASSERT_TRUE(opened);
    PyxTest::RawDb raw(m_path);
    // Open gives the chosen row a new Id, so the inserted one cannot identify it. The row is found
    // by the accessor's identifier and recognised by version and date.
    const Rows rows = raw.Rows("SELECT nVersion, dtDateTime FROM KroPyxDbVersion WHERE Id = '" +
                               std::string(accessor.GetDatabaseId().GetString()) + "'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], std::to_string(c.rows[c.chosen].version));
    EXPECT_EQ(std::stod(rows[0][1]), c.rows[c.chosen].date);
    // The rows that were not chosen must still be there.
    EXPECT_EQ(raw.Count("KroPyxDbVersion"), static_cast<long long>(c.rows.size()));
  }
}

class PydRelationTest : public LfaTest {};

TEST_F(PydRelationTest, DeletingAMeasurementTakesItsBranchAndNothingElse) {
  const CAuxUUID sample = AddSample("Graphite");
  const CAuxUUID group = AddMetaMm("Series");
  // Two measurements with identical branches; the first is deleted.
  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new Note("host data"), false);
  CAuxUUID mments[2];
  // Per measurement the loops make 2 temperature steps, 4 sub-steps and 12 shots, and for each
  // shot two curves and one result: 24 ShotPoints and 12 ResultSet rows.
  for (CAuxUUID& mment : mments) {
    mment = AddMment(&sample, &group);
    db.InsertBlobObject(mment, Pyd::CDatabaseAccessor::BLOB_Mment, keeper, nullptr);
    for (int t = 0; t < 2; ++t) {
      const CAuxUUID tempStep = AddTempStep(mment, t);
      db.InsertBlobObject(tempStep, Pyd::CDatabaseAccessor::BLOB_TempStep, keeper, nullptr);
      for (int s = 0; s < 2; ++s) {
        const CAuxUUID subStep = AddSubStep(tempStep, s);
        db.InsertBlobObject(subStep, Pyd::CDatabaseAccessor::BLOB_SubStep, keeper, nullptr);
        for (int n = 0; n < 3; ++n) {
          const CAuxUUID shot = AddShot(&subStep, n);
          db.InsertBlobObject(shot, Pyd::CDatabaseAccessor::BLOB_Shot, keeper, nullptr);
          Pyd::DShotPoints curve;
          curve.Add(DbGen::CFltPoint(0.5f, 1.5f));
          db.Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, Pyd::POINTS_TYPE(1)), curve, nullptr);
          db.Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, Pyd::POINTS_TYPE(2)), curve, nullptr);
          Pyd::DResultSet result;
          result.blobData.Add(7);
          result.strVersion = "1";
          db.Tab_ResultSet()->Insert(Pyd::KResultSet(shot), result, nullptr);
        }
      }
    }
  }
  db.InsertBlobObject(sample, Pyd::CDatabaseAccessor::BLOB_Sample, keeper, nullptr);
  db.InsertBlobObject(group, Pyd::CDatabaseAccessor::BLOB_MetaMm, keeper, nullptr);

  // The call names the Mment row alone; the rows below it must go as a consequence.
  db.Tab_Mment()->Delete(Pyd::KMment(mments[0]), nullptr);
  db.Close();

  PyxTest::RawDb raw(m_path);
  // The numbers are those of one whole branch, so both a leftover and a row too many deleted show
  // up. Sample and group stay with their blobs although the deleted measurement referred to them,
  // and the constant records and the version row are untouched.
  const struct {
    const char* table;
    long long rows;
  } expected[] = {
      {"Mment", 1},     {"BMment", 1},     {"TempStep", 2},   {"BTempStep", 2}, {"SubStep", 4},
      {"BSubStep", 4},  {"Shot", 12},      {"BShot", 12},     {"ShotPoints", 24}, {"ResultSet", 12},
      {"Sample", 1},    {"BSample", 1},    {"MetaMm", 1},     {"BMetaMm", 1},   {"MatData", 3},
      {"MatDataPoints", 3}, {"KroPyxDbVersion", 1},
  };
  for (const auto& e : expected) EXPECT_EQ(raw.Count(e.table), e.rows) << e.table;
  // Equal counts would also result if the wrong branch had gone, so the remaining steps are
  // checked to belong to the second measurement.
  EXPECT_EQ(raw.Rows("SELECT count(*) FROM TempStep WHERE IdMment = '" + std::string(mments[1].GetString()) + "'"),
            Rows{{"2"}});
}

}  // namespace
}  // namespace PydTest
