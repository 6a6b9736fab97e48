// The hot-wire accessor: its table and BLOB arrays, and the lookups built
// on the tables.
#include <gtest/gtest.h>

#include <string>
#include <functional>
#include <vector>

#include "hw_db.h"
#include "hxd/database_accessor.h"
#include "hxd/tables.h"
#include "common/accessor_lookups.h"
#include "platform/oledb/oledb.h"
#include "platform/win/hresult.h"

namespace HxdTest {
namespace {

using Hxd::CDatabaseAccessor;

// Checks the accessor from two sides: its fixed structure, and lookups on a database that the
// fixture fills. The fixture tests add rows first, keep the returned ids, and compare what a
// lookup finds with them. Checks named Expect... are called with ids or nothing and hold the
// comparisons themselves, while the material tests spell out their cases here.
TEST(HxdAccessor, HoldsItsTablesInTheirOrder) {
#define HXD_ENTRY(T, order) PYX_TABLE_ENTRY(Hxd, T, order)
  const PyxTest::TableEntry<Accessor> expected[] = {
      HXD_ENTRY(KroHoxDbVersion, nullptr), HXD_ENTRY(Mment, nullptr),     HXD_ENTRY(TempStep, "nIndex"),
      HXD_ENTRY(SubStep, "nIndex"),        HXD_ENTRY(Shot, "dtDateTime"), HXD_ENTRY(ShotPoints, nullptr),
      HXD_ENTRY(ResultSet, nullptr),       HXD_ENTRY(Sample, nullptr),    HXD_ENTRY(Layer, nullptr),
      HXD_ENTRY(Material, nullptr),        HXD_ENTRY(MatData, nullptr),   HXD_ENTRY(MatDataPoints, nullptr),
      HXD_ENTRY(MetaMm, nullptr),
  };
#undef HXD_ENTRY
  // These are names from the table list with a B in front, but in an order of their own, so they
  // cannot be derived from `expected`.
  const char* const blobNames[] = {"BMment",    "BMetaMm",   "BSample",  "BMaterial",
                                   "BMatData",  "BTempStep", "BSubStep", "BShot"};
  PyxTest::ExpectTablesInTheirOrder(expected, blobNames);
}

// The body is empty: the database, its path and the Add helpers come from the bases.
class HxdLookupTest : public PyxTest::AccessorLookups<HwTest, Model> {};

TEST_F(HxdLookupTest, TablesFollowTheAccessorsSession) {
  const CAuxUUID sample = AddSample("Alumina");
  // Taken before the close on purpose: the same pointer is used while closed and again after the
  // reopening.
  auto* table = db.Tab_Sample();
  DbGen::CI_DbOpenParams params;
  // Prepares the parameters for the later Open while the first session still stands.
  ASSERT_EQ(HrOf([&] { db.InitMsJetFile(m_path.c_str(), params); }), 0);
  db.Close();
  EXPECT_EQ(HrOf([&] { table->Get(Hxd::KSample(sample), nullptr); }), E_UNEXPECTED) << "closed: no session";
  ASSERT_TRUE(db.Open(params, nullptr));
  EXPECT_EQ(db.Tab_Sample(), table) << "the same objects across opens";
  EXPECT_TRUE(table->Get(Hxd::KSample(sample), nullptr));
}

TEST_F(HxdLookupTest, TemperatureStepsAndSubStepsByTheirIndexes) {
  const CAuxUUID mment = AddMment(nullptr, nullptr, nullptr);
  const CAuxUUID other = AddMment(nullptr, nullptr, nullptr);
  ExpectTempStepsAndSubStepsByTheirIndexes(mment, other);
}

TEST_F(HxdLookupTest, ShotResultsAndCurves) { ExpectShotResultsAndCurves(); }

TEST_F(HxdLookupTest, MaterialsOfAMaterialDataTable) {
  const CAuxUUID dl = AddMatData(Hxd::MATDATA_THEXP, "dl.txt");
  const CAuxUUID resist = AddMatData(Hxd::MATDATA_SPECRESIST, "resist.txt");
  const CAuxUUID steel = AddMaterial("Steel", &dl, &resist);
  // After a row with values, one whose links are NULL: its buffer must not
  // be taken for values.
  AddMaterial("Unlinked", nullptr, nullptr);
  const CAuxUUID copper = AddMaterial("Copper", &dl, nullptr);
  // The links are swapped: `dl` sits in the specific-resistance column. A lookup of `dl` with type
  // 1 must therefore skip this row, and with type 2 find it alone.
  const CAuxUUID mixed = AddMaterial("Mixed", &resist, &dl);

  const struct {
    const char* name;
    CAuxUUID matData;
    int type;
    std::vector<CAuxUUID> expected;
  } cases[] = {
      {"thermal-expansion links", dl, 1, {steel, copper}},
      {"specific-resistance links", resist, 2, {steel}},
      {"a table named by the other link", dl, 2, {mixed}},
      {"a type without a link", dl, 3, {}},
      {"type 0", dl, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDatabaseAccessor::CArrMaterialIds ids;
    // The returned count covers this entry too: for `dl` with type 1 it is 3, the unknown id and
    // then steel and copper.
    ids.Add(Hxd::CIID_Material(CAuxUUID("")));  // appended to, never emptied
    const int count = db.GetMaterialIdsForMatData(Hxd::CIID_MatData(c.matData), Hxd::MATDATA_TYPE(c.type), ids);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()) + 1);
    ASSERT_EQ(ids.GetSize(), count);
    EXPECT_TRUE(ids[0].IsUnknown());
    // Ids are compared by position, so the materials must come in the order they were added.
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i) + 1], c.expected[i]);
  }
}

TEST(HxdAccessor, MaterialDataLinkOfAType) {
  const Accessor accessor(false);
  Hxd::DMaterial record;
  // Types without a link must leave the caller's pointers as they were, so the expected result for
  // 0 and 3 is the sentinels themselves.
  DWORD sentinelStatus = 0;
  CAuxUUID sentinelId;
  const struct {
    int type;
    DWORD* status;
    CAuxUUID* id;
  } cases[] = {
      {1, &record.dwIdThExpMatDataStatus, &record.IdThExpMatData},
      {2, &record.dwIdSpecResistMatDataStatus, &record.IdSpecResistMatData},
      {0, &sentinelStatus, &sentinelId},
      {3, &sentinelStatus, &sentinelId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Set anew for each case, or a pointer left by type 1 or 2 would show up in the cases after
    // it.
    DWORD* status = &sentinelStatus;
    CAuxUUID* id = &sentinelId;
    accessor.GetMatDataIDStatPtr(record, Hxd::MATDATA_TYPE(c.type), status, id);
    // Addresses are compared, not values: type 1 must yield the fields inside `record`, not
    // copies.
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(id, c.id);
  }
}

}  // namespace
}  // namespace HxdTest
