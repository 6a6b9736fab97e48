// The hot-wire schema on real database files: what a new database holds,
// how the version row names it, the cascades (a material takes the
// measurements made with it), and a database of the other model refused.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "common/schema_dump.h"
#include "dbgen/temp_db.h"
#include "hw_db.h"
#include "hxd/database_accessor.h"
#include "platform/dialect/schema_texts.h"
#include "platform/win/hresult.h"
#include "pyd/database_accessor.h"

namespace HxdTest {
namespace {

using PyxTest::ColumnsOf;
using PyxTest::Rows;
using PyxTest::SchemaOf;

using PyxTest::DateText;
using PyxTest::DoubleAt;

class HxdNewDatabaseTest : public HwTest {};

// The comparison with the schema texts covers the whole file; the queries after it pin single
// facts by name, independently of those texts.
TEST_F(HxdNewDatabaseTest, HoldsExactlyTheSchemaOfTheTexts) {
  // Closes the accessor's connection first, so that what follows looks at the finished file.
  db.Close();
  ASSERT_NO_FATAL_FAILURE(PyxTest::ExpectSchemaOfTheTexts(m_path, SchemaTexts::HotWire(), 21));
  PyxTest::RawDb mine(m_path);
  // The column name is quoted because UNIQUE is an SQL keyword; the same holds for table and from
  // below.
  EXPECT_EQ(mine.Rows("SELECT \"unique\" FROM pragma_index_list('KroHoxDbVersion') WHERE name = "
                      "'PK_KroHoxDbVersion'"),
            Rows{{"1"}});
  EXPECT_EQ(mine.Rows("SELECT name FROM pragma_index_info('IX_Material_IdSpecResistMatData')"),
            Rows{{"IdSpecResistMatData"}});
  // This foreign key is what makes a deleted material take its measurements along, as the relation
  // tests below rely on.
  EXPECT_EQ(mine.Rows("SELECT \"table\", on_delete, on_update FROM pragma_foreign_key_list('Mment') WHERE "
                      "\"from\" = 'IdHotWireMaterial'"),
            (Rows{{"Material", "CASCADE", "CASCADE"}}));
  EXPECT_TRUE(mine.Rows("SELECT name FROM sqlite_schema WHERE name IN ('KroPyxDbVersion', "
                        "'IX_Mment_strOrigIdentity', 'IX_Material_IdCpMatData')")
                  .empty());
}

TEST_F(HxdNewDatabaseTest, HoldsTheConstantRecordsAndOneVersionRow) {
  const double before = COleDateTime::GetCurrentTime();
  db.Close();
  PyxTest::RawDb raw(m_path);

  // The order by rowid fixes which record is compared with which entry of expected.
  const Rows matData = raw.Rows(
      "SELECT nType, strFileName, strSource, strFilePath, fMinTemp, fMaxTemp, dtDateTime, strDateTime, Id "
      "FROM MatData ORDER BY rowid");
  ASSERT_EQ(matData.size(), 2u);
  const char* const expected[][2] = {{"1", "dL_const"}, {"2", "SpecResist_const"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i][1]);
    const auto& row = matData[i];
    EXPECT_EQ(row[0], expected[i][0]);
    EXPECT_EQ(row[1], expected[i][1]);
    EXPECT_EQ(row[2], "");
    EXPECT_EQ(row[3], "");
    EXPECT_EQ(std::stod(row[4]), 0.0);
    EXPECT_EQ(std::stod(row[5]), 0.0);
    EXPECT_EQ(row[6], matData[0][6]) << "one moment for both";
    // COleDateTime counts in days, so 1.0 / 24 allows a difference of one hour.
    EXPECT_NEAR(std::stod(row[6]), before, 1.0 / 24);
    // The text column has to be the formatted form of the number beside it, so it is derived from
    // that number and not from the clock.
    EXPECT_EQ(row[7], DateText(std::stod(row[6])));
    const Rows points = raw.Rows("SELECT nDataSize, blobData FROM MatDataPoints WHERE IdMatData = '" + row[8] + "'");
    ASSERT_EQ(points.size(), 1u);
    // One point of two doubles takes 16 bytes, with x at offset 0 and y at offset 8. Both are 0.
    EXPECT_EQ(points[0][0], "16");
    // Stops the test if the block is shorter, because the reads below go up to byte 16.
    ASSERT_EQ(points[0][1].size(), 16u);
    EXPECT_EQ(DoubleAt(points[0][1], 0), 0.0);
    EXPECT_EQ(DoubleAt(points[0][1], 8), 0.0);
  }
  EXPECT_NE(matData[0][8], matData[1][8]);
  EXPECT_EQ(raw.Count("MatDataPoints"), 2);

  const Rows version = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroHoxDbVersion");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0][1], "3");
  EXPECT_EQ(version[0][3], DateText(std::stod(version[0][2])));

  // The tables checked above are the ones that hold rows in a new database; these must all be
  // empty.
  for (const char* table : {"Mment", "Sample", "Layer", "Material", "TempStep", "SubStep", "Shot", "ResultSet",
                            "ShotPoints", "MetaMm", "BMment", "BMetaMm", "BSample", "BMaterial", "BMatData",
                            "BTempStep", "BSubStep", "BShot"})
    EXPECT_EQ(raw.Count(table), 0) << table;
}

TEST(HxdSchema, NullNamesAndCaption) {
  const struct {
    int type;
    // A null name means that the type has no constant record: 0, 3 and -1 lie outside the two
    // known types and must give a null pointer, not an empty text. The free function and the
    // accessor's static function have to agree in each case.
    const char* name;
  } cases[] = {{0, nullptr}, {1, "dL_const"}, {2, "SpecResist_const"}, {3, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = static_cast<Hxd::MATDATA_TYPE>(c.type);
    if (c.name == nullptr) {
      EXPECT_EQ(Hxd::MatDataType2NullName(type), nullptr);
      EXPECT_EQ(Hxd::CDatabaseAccessor::MatDataType2NullName(type), nullptr);
    } else {
      EXPECT_STREQ(Hxd::MatDataType2NullName(type), c.name);
      EXPECT_STREQ(Hxd::CDatabaseAccessor::MatDataType2NullName(type), c.name);
    }
  }
  Accessor accessor(false);
  Aux::CStringEx caption;
  accessor.GetDefaultMsgCaption(caption);
  EXPECT_STREQ(caption, "PYX Database");
}

// A file of each model made with InitMsJetFile and not opened yet.
class HxdVersionTest : public testing::Test {
 protected:
  // InitMsJetFile works on a file that exists, so empty ones are created first. It also fills the
  // open parameters that the tests later pass to Open. The accessors are local, so they are gone
  // before a test starts.
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_hw = m_dir.File("hw.db");
    m_lfa = m_dir.File("lfa.db");
    PyxTest::CreateEmptyFile(m_hw);
    PyxTest::CreateEmptyFile(m_lfa);
    Accessor hw;
    // HrOf turns an error raised inside the lambda into its HRESULT; 0 means that nothing was
    // raised.
    ASSERT_EQ(HrOf([&] { hw.InitMsJetFile(m_hw.c_str(), m_hwParams); }), 0);
    struct Lfa : Pyd::CDatabaseAccessor {};
    Lfa lfa;
    ASSERT_EQ(HrOf([&] { lfa.InitMsJetFile(m_lfa.c_str(), m_lfaParams); }), 0);
  }
  void TearDown() override { DbGen::Exit(); }

  // Takes a snapshot of a file as one list: the schema entries first, then the rows of each table.
  // The fixed order by name and rowid makes two snapshots equal when the content is, so comparing
  // them shows any change to structure or data.
  static Rows Everything(const std::string& path) {
    PyxTest::RawDb raw(path);
    Rows all = raw.Rows("SELECT name, sql FROM sqlite_schema ORDER BY name");
    for (const auto& t : raw.Rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"))
      for (auto& row : raw.Rows("SELECT * FROM \"" + t[0] + "\" ORDER BY rowid")) all.push_back(row);
    return all;
  }

  PyxTest::TempDir m_dir;
  std::string m_hw, m_lfa;
  DbGen::CI_DbOpenParams m_hwParams, m_lfaParams;
};

TEST_F(HxdVersionTest, FirstOpenReKeysTheVersionRowAndChangesNothingElse) {
  Rows before, matData;
  {
    // The block ends the raw connection before the accessor opens the file.
    PyxTest::RawDb raw(m_hw);
    before = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroHoxDbVersion");
    matData = raw.Rows("SELECT * FROM MatData");
  }
  Accessor first;
  ASSERT_TRUE(first.Open(m_hwParams, nullptr));
  PyxTest::RawDb raw(m_hw);
  const Rows after = raw.Rows("SELECT Id, nVersion, dtDateTime, strDateTime FROM KroHoxDbVersion");
  ASSERT_EQ(after.size(), 1u);
  // The first Open gives the version row a new identifier, and the accessor reports that same one
  // as the database's.
  EXPECT_NE(after[0][0], before[0][0]);
  EXPECT_EQ(after[0][0], first.GetDatabaseId().GetString());
  // Skips column 0, the identifier, and compares the version, the date and its text.
  EXPECT_EQ(std::vector<std::string>(after[0].begin() + 1, after[0].end()),
            std::vector<std::string>(before[0].begin() + 1, before[0].end()));
  EXPECT_EQ(raw.Rows("SELECT * FROM MatData"), matData);
}

// Each model's accessor refuses the other model's database as one without
// its version row: false with E_FAIL, nothing thrown, nothing written.
TEST_F(HxdVersionTest, ADatabaseOfTheOtherModelIsRefusedUntouched) {
  const Rows hwBefore = Everything(m_hw), lfaBefore = Everything(m_lfa);
  {
    Accessor hw;
    // The start values are the opposite of what is expected, so the checks fail if Open leaves
    // either of them unset.
    LONG hr = 0;
    bool opened = true;
    EXPECT_EQ(HrOf([&] { opened = hw.Open(m_lfaParams, &hr); }), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(hw.IsOpen());
  }
  {
    // The using declarations make the two members callable from the test.
    struct Lfa : Pyd::CDatabaseAccessor {
      using Pyd::CDatabaseAccessor::IsOpen;
      using Pyd::CDatabaseAccessor::Open;
    } lfa;
    LONG hr = 0;
    bool opened = true;
    EXPECT_EQ(HrOf([&] { opened = lfa.Open(m_hwParams, &hr); }), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(lfa.IsOpen());
  }
  // Preparing the file for the other model tries to add that model's
  // structure; its tables clash with the ones there, and the creation is
  // rolled back whole: E_FAIL raised, the file untouched.
  {
    Accessor hw;
    // Separate parameters, so that the failed calls cannot alter m_hwParams, which is used again
    // for the last Open.
    DbGen::CI_DbOpenParams params;
    // Open reports the refusal through its result and hr, whereas InitMsJetFile raises it, so here
    // the code comes out of HrOf.
    EXPECT_EQ(HrOf([&] { hw.InitMsJetFile(m_lfa.c_str(), params); }), E_FAIL);
    struct Lfa : Pyd::CDatabaseAccessor {} lfa;
    EXPECT_EQ(HrOf([&] { lfa.InitMsJetFile(m_hw.c_str(), params); }), E_FAIL);
  }
  EXPECT_EQ(Everything(m_hw), hwBefore);
  EXPECT_EQ(Everything(m_lfa), lfaBefore);
  // Each still opens with its own accessor.
  Accessor hw;
  EXPECT_TRUE(hw.Open(m_hwParams, nullptr));
}

class HxdRelationTest : public HwTest {};

// Deleting a material deletes, by cascade, the measurements whose hot wire
// is made of it (with their branches) and the layers made of it.
TEST_F(HxdRelationTest, DeletingAMaterialTakesItsMeasurementsAndLayers) {
  const CAuxUUID wire = AddMaterial("Platinum", nullptr, nullptr);
  const CAuxUUID other = AddMaterial("Nickel", nullptr, nullptr);
  const CAuxUUID sample = AddSample("Brick");
  // Three layers of one sample cover the cases: made of the deleted material, made of another, and
  // made of none. Only index 0 may disappear.
  AddLayer(sample, 0, &wire);
  AddLayer(sample, 1, &other);
  AddLayer(sample, 2, nullptr);
  const CAuxUUID gone = AddMment(&sample, &wire, nullptr, "gone");
  const CAuxUUID kept = AddMment(&sample, &other, nullptr, "kept");
  // A measurement without a wire has NULL in the link, which matches no material, so the cascade
  // must leave it alone.
  const CAuxUUID unlinked = AddMment(&sample, nullptr, nullptr, "no wire");
  // Both measurements get the same branch, so a count of 1 afterwards means that one branch went
  // and the other stayed.
  for (const CAuxUUID& mment : {gone, kept}) {
    const CAuxUUID step = AddTempStep(mment, 0);
    const CAuxUUID sub = AddSubStep(step, 0);
    const CAuxUUID shot = AddShot(&sub, 0);
    Hxd::DShotPoints curve;
    curve.Add(DbGen::CFltPoint(1.0f, 2.0f));
    db.Tab_ShotPoints()->Insert(Hxd::KShotPoints(shot, Hxd::POINTS_TYPE(1)), curve, nullptr);
  }
  // The only deletion the test asks for; everything else that goes has to go by cascade.
  db.Tab_Material()->Delete(Hxd::KMaterial(wire), nullptr);
  db.Close();

  PyxTest::RawDb raw(m_path);
  EXPECT_EQ(raw.Rows("SELECT strIdentity FROM Mment ORDER BY strIdentity"), (Rows{{"kept"}, {"no wire"}}));
  EXPECT_EQ(raw.Rows("SELECT nIndex FROM Layer ORDER BY nIndex"), (Rows{{"1"}, {"2"}}));
  const struct {
    const char* table;
    // The sample stays although a measurement and a layer of it were deleted, since the cascade
    // runs from the referenced row to those that refer to it. The 2 MatData rows are the constant
    // records of a new database.
    long long rows;
  } expected[] = {{"Material", 1}, {"Sample", 1}, {"TempStep", 1}, {"SubStep", 1},
                  {"Shot", 1},     {"ShotPoints", 1}, {"MatData", 2}, {"KroHoxDbVersion", 1}};
  for (const auto& e : expected) EXPECT_EQ(raw.Count(e.table), e.rows) << e.table;
  (void)unlinked;
}

// Deleting a measurement deletes its steps, shots, curves, result blocks and
// their host objects, and nothing of another measurement or of the records
// it refers to.
TEST_F(HxdRelationTest, DeletingAMeasurementTakesItsBranchAndNothingElse) {
  const CAuxUUID sample = AddSample("Brick"), group = AddMetaMm("Series");
  const CAuxUUID wire = AddMaterial("Platinum", nullptr, nullptr);
  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new Note("host data"), false);
  CAuxUUID mments[2];
  // The loop variable is a reference, so each new identifier ends up in mments for the deletion
  // and the last check.
  for (CAuxUUID& mment : mments) {
    mment = AddMment(&sample, &wire, &group);
    db.InsertBlobObject(mment, Hxd::CDatabaseAccessor::BLOB_Mment, keeper, nullptr);
    // Each measurement gets 2 steps, 2 sub-steps and 6 shots, so before the deletion the tables
    // hold 4, 4 and 12.
    for (int t = 0; t < 2; ++t) {
      const CAuxUUID step = AddTempStep(mment, t);
      db.InsertBlobObject(step, Hxd::CDatabaseAccessor::BLOB_TempStep, keeper, nullptr);
      const CAuxUUID sub = AddSubStep(step, 0);
      db.InsertBlobObject(sub, Hxd::CDatabaseAccessor::BLOB_SubStep, keeper, nullptr);
      for (int n = 0; n < 3; ++n) {
        const CAuxUUID shot = AddShot(&sub, n);
        db.InsertBlobObject(shot, Hxd::CDatabaseAccessor::BLOB_Shot, keeper, nullptr);
        Hxd::DShotPoints curve;
        curve.Add(DbGen::CFltPoint(0.5f, 1.5f));
        db.Tab_ShotPoints()->Insert(Hxd::KShotPoints(shot, Hxd::POINTS_TYPE(1)), curve, nullptr);
        Hxd::DResultSet result;
        result.blobData.Add(7);
        result.strVersion = "1";
        db.Tab_ResultSet()->Insert(Hxd::KResultSet(shot), result, nullptr);
      }
    }
  }
  db.Tab_Mment()->Delete(Hxd::KMment(mments[0]), nullptr);
  db.Close();

  PyxTest::RawDb raw(m_path);
  // What remains is one branch: 2 steps with 1 sub-step each, and 3 shots per sub-step make 6,
  // each with one curve, one result block and one host object. The sample, series and material are
  // only referred to and stay.
  const struct {
    const char* table;
    long long rows;
  } expected[] = {
      {"Mment", 1},      {"BMment", 1},    {"TempStep", 2}, {"BTempStep", 2}, {"SubStep", 2},
      {"BSubStep", 2},   {"Shot", 6},      {"BShot", 6},    {"ShotPoints", 6}, {"ResultSet", 6},
      {"Sample", 1},     {"MetaMm", 1},    {"Material", 1}, {"MatData", 2},   {"MatDataPoints", 2},
  };
  for (const auto& e : expected) EXPECT_EQ(raw.Count(e.table), e.rows) << e.table;
  // The counts alone would also fit if the wrong branch had gone, so this checks that the
  // remaining steps belong to the second measurement.
  EXPECT_EQ(raw.Rows("SELECT count(*) FROM TempStep WHERE IdMment = '" + std::string(mments[1].GetString()) + "'"),
            Rows{{"2"}});
}

}  // namespace
}  // namespace HxdTest
