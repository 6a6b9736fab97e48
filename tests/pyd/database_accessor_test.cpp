// The laser-flash accessor: its table and BLOB arrays, and the lookups built
// on the tables.
#include <gtest/gtest.h>

#include <string>
#include <functional>
#include <vector>

#include "common/accessor_lookups.h"
#include "lfa_db.h"
#include "platform/oledb/oledb.h"
#include "platform/win/hresult.h"
#include "pyd/database_accessor.h"
#include "pyd/tables.h"

namespace PydTest {
namespace {

using Pyd::CDatabaseAccessor;

TEST(PydAccessor, HoldsItsTablesInTheirOrder) {
#define PYD_ENTRY(T, order) PYX_TABLE_ENTRY(Pyd, T, order)
  const PyxTest::TableEntry<Accessor> expected[] = {
      PYD_ENTRY(KroPyxDbVersion, nullptr), PYD_ENTRY(Mment, nullptr),     PYD_ENTRY(TempStep, "nIndex"),
      PYD_ENTRY(SubStep, "nIndex"),        PYD_ENTRY(Shot, "dtDateTime"), PYD_ENTRY(ShotPoints, nullptr),
      PYD_ENTRY(ResultSet, nullptr),       PYD_ENTRY(Sample, nullptr),    PYD_ENTRY(Layer, nullptr),
      PYD_ENTRY(Material, nullptr),        PYD_ENTRY(MatData, nullptr),   PYD_ENTRY(MatDataPoints, nullptr),
      PYD_ENTRY(MetaMm, nullptr),
  };
#undef PYD_ENTRY
  const char* const blobNames[] = {"BMment",    "BMetaMm",   "BSample",  "BMaterial",
                                   "BMatData",  "BTempStep", "BSubStep", "BShot"};
  PyxTest::ExpectTablesInTheirOrder(expected, blobNames);
}

class PydLookupTest : public PyxTest::AccessorLookups<LfaTest, Model> {};

TEST_F(PydLookupTest, TablesFollowTheAccessorsSession) {
  const CAuxUUID sample = AddSample("Alumina");
  auto* table = db.Tab_Sample();
  DbGen::CI_DbOpenParams params;
  // The parameters are read while the database is open, so that it can be opened again with them
  // below.
  ASSERT_TRUE(db.GetDbOpenParams(params));
  db.Close();
  // The table object outlives the session: a call between Close and Open raises E_UNEXPECTED, and
  // the same pointer works again after Open.
  EXPECT_EQ(HrOf([&] { table->Get(Pyd::KSample(sample), nullptr); }), E_UNEXPECTED) << "closed: no session";
  ASSERT_TRUE(db.Open(params, nullptr));
  EXPECT_EQ(db.Tab_Sample(), table) << "the same objects across opens";
  EXPECT_TRUE(table->Get(Pyd::KSample(sample), nullptr));
}

TEST_F(PydLookupTest, TemperatureStepsAndSubStepsByTheirIndexes) {
  const CAuxUUID mment = AddMment(nullptr, nullptr);
  const CAuxUUID other = AddMment(nullptr, nullptr);
  ExpectTempStepsAndSubStepsByTheirIndexes(mment, other);
}

TEST_F(PydLookupTest, ShotResultsAndCurves) { ExpectShotResultsAndCurves(); }

TEST_F(PydLookupTest, MaterialsOfAMaterialDataTable) {
  const CAuxUUID cp = AddMatData(Pyd::MATDATA_CP, "cp.txt");
  const CAuxUUID diff = AddMatData(Pyd::MATDATA_DIFF, "diff.txt");
  const CAuxUUID dl = AddMatData(Pyd::MATDATA_THEXP, "dl.txt");
  // Links in column order: Cp, Dens, ThExp0, ThExp1, ThExp2.
  const CAuxUUID* steelLinks[5] = {&cp, &diff, &dl, &dl, nullptr};
  // Steel uses the expansion table dl in slots 0 and 1, copper uses it in slot 2. The result for
  // type 3 therefore shows which slot was compared: index 1 finds steel, index 2 finds copper.
  const CAuxUUID steel = AddMaterial("Steel", steelLinks);
  // After a row with values, one whose links are all NULL: its buffer must
  // not be taken for values.
  const CAuxUUID* noLinks[5] = {};
  AddMaterial("Unlinked", noLinks);
  const CAuxUUID* copperLinks[5] = {&cp, nullptr, nullptr, nullptr, &dl};
  const CAuxUUID copper = AddMaterial("Copper", copperLinks);

  const struct {
    const char* name;
    CAuxUUID matData;
    int type, index;
    // Compared position by position, so the materials must come back in the order they were added,
    // steel before copper. Type 2 with index 7 still finds steel, as the index does not matter for
    // that type.
    std::vector<CAuxUUID> expected;
  } cases[] = {
      {"Cp links", cp, 1, 0, {steel, copper}},
      {"diffusivity links (IdDensMatData)", diff, 2, 7, {steel}},
      {"type 3 index 0", dl, 3, 0, {steel}},
      {"type 3 index 1", dl, 3, 1, {steel}},
      {"type 3 index 2", dl, 3, 2, {copper}},
      {"type 3 index 5 compares IdThExpMatData0", dl, 3, 5, {steel}},
      {"a table of another type", dl, 1, 0, {}},
      {"a type without a link", cp, 4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDatabaseAccessor::CArrMaterialIds ids;
    ids.Add(Pyd::CIID_Material(CAuxUUID("")));  // appended to, never emptied
    const int count =
        db.GetMaterialIdsForMatData(Pyd::CIID_MatData(c.matData), Pyd::MATDATA_TYPE(c.type), ids, c.index);
    // The return value is the size of the whole array, including the entry put in beforehand. For
    // the Cp links two materials match, so the count is 3; for a type without a link it is 1. The
    // assertion ends the test before the loop below could index past the end.
    ASSERT_EQ(count, static_cast<int>(c.expected.size()) + 1);
    ASSERT_EQ(ids.GetSize(), count);
    EXPECT_TRUE(ids[0].IsUnknown());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i) + 1], c.expected[i]);
  }
}

TEST(PydAccessor, MaterialDataLinkOfATypeAndIndex) {
  // No database is opened here, as the lookup just picks fields of the record passed in.
  const Accessor accessor(false);
  Pyd::DMaterial record;
  // For a type without a link, here 0 and 4, the call must leave both pointers as they were. They
  // start at these sentinels, so an untouched pointer can be told from one set to a field of the
  // record.
  DWORD sentinelStatus = 0;
  CAuxUUID sentinelId;
  // The index counts for type 3 alone: 1 and 2 choose their own links, while 3 and -1, outside the
  // range, fall back to link 0 like index 0 itself.
  const struct {
    int type, index;
    DWORD* status;
    CAuxUUID* id;
  } cases[] = {
      {1, 0, &record.dwIdCpMatDataStatus, &record.IdCpMatData},
      {1, 2, &record.dwIdCpMatDataStatus, &record.IdCpMatData},
      {2, 1, &record.dwIdDensMatDataStatus, &record.IdDensMatData},
      {3, 0, &record.dwIdThExpMatData0Status, &record.IdThExpMatData0},
      {3, 1, &record.dwIdThExpMatData1Status, &record.IdThExpMatData1},
      {3, 2, &record.dwIdThExpMatData2Status, &record.IdThExpMatData2},
      {3, 3, &record.dwIdThExpMatData0Status, &record.IdThExpMatData0},
      {3, -1, &record.dwIdThExpMatData0Status, &record.IdThExpMatData0},
      {0, 0, &sentinelStatus, &sentinelId},
      {4, 1, &sentinelStatus, &sentinelId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
    DWORD* status = &sentinelStatus;
    CAuxUUID* id = &sentinelId;
    accessor.GetMatDataIDStatPtr(record, Pyd::MATDATA_TYPE(c.type), c.index, status, id);
    // Addresses are compared, not contents, because several fields of a fresh record could hold
    // equal values.
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(id, c.id);
  }
}

}  // namespace
}  // namespace PydTest
