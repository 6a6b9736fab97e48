// The nineteen searches of the laser-flash tables on one small database:
// what each finds and misses, in which order, what a key array that already
// holds keys and a NULL key array give, how long texts are compared, and the
// answer of a search that a table does not offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/fault_vfs.h"
#include "common/search_runner.h"
#include "dbgen/refusals.h"
#include "dbgen/scripted_ui.h"
#include "lfa_db.h"
#include "pyd/database_accessor.h"
#include "pyd/table_interface.h"

namespace PydTest {
namespace {

using Pyd::CKeyArray;

using PyxTest::KeyText;
using PyxTest::Make;

// One small data set serves the searches: rows that should be found are registered under short
// names, and further rows are added beside them that a search must leave out. Tests compare those
// names instead of generated identifiers. Many expectations rest on which row is linked to which,
// so a new row or link in SetUp can change the result of several searches at once.
class PydSearchTest : public LfaTest {
 protected:
  void SetUp() override {
    LfaTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; without this check the
    // inserts would go on with a database that may not be open.
    if (HasFatalFailure()) return;
    const std::string long60(60, 'x');
    const std::string longName = "Glass " + long60;  // 66 characters, stored as its first 50
    sample = Name("sample", AddSample("Glass"));
    longSample = Name("long sample", AddSample(longName.c_str()));
    group = Name("group", AddMetaMm(("Group " + long60).c_str()));  // stored as its first 35
    otherGroup = Name("other group", AddMetaMm("Other"));
    // The three measurements cover the combinations of links: the first has sample and group, the
    // second the sample, the third the group. A search by sample must therefore give the first
    // two, and one by group the first and third.
    mment = Name("mment", AddMment(&sample, &group, ("ID-1 " + long60).c_str()));
    mment2 = Name("mment2", AddMment(&sample, nullptr, "ID-2"));
    mment3 = Name("mment3", AddMment(nullptr, &group, "ID-3"));
    {
      Pyd::DMment record;
      // The record is read in full, changed in one field and written back. It gives mment2 an
      // original identity that differs from its identity "ID-2", so a search in the wrong one of
      // the two columns is noticed.
      ASSERT_TRUE(db.Tab_Mment()->Get(Pyd::KMment(mment2), &record));
      record.strOrigIdentity = "ORIG";
      db.Tab_Mment()->Modify(Pyd::KMment(mment2), record, nullptr, false);
    }
    // Inserted out of order: the searches give them by nIndex and by date.
    step2 = Name("step2", AddTempStep(mment, 2));
    step0 = Name("step0", AddTempStep(mment, 0));
    step1 = Name("step1", AddTempStep(mment, 1));
    // This step and the other rows added without a name belong to different parents, or to none.
    // Should a search return one, its raw identifier appears among the names and the comparison
    // fails.
    AddTempStep(mment2, 0);
    sub1 = Name("sub1", AddSubStep(step0, 1));
    sub0 = Name("sub0", AddSubStep(step0, 0));
    AddSubStep(step1, 0);
    shot30 = Name("shot30", AddShot(&sub0, 30));
    shot10 = Name("shot10", AddShot(&sub0, 10));
    shot20 = Name("shot20", AddShot(&sub0, 20));
    AddShot(&sub1, 5);
    AddShot(nullptr, 1);

    cp = Name("cp", AddMatData(Pyd::MATDATA_CP, "cp.txt"));
    // This name has 4 + 255 = 259 characters, more than the 255 that are compared.
    diff = Name("diff", AddMatData(Pyd::MATDATA_DIFF, ("diff" + std::string(255, 'f')).c_str()));
    dl = Name("dl", AddMatData(Pyd::MATDATA_THEXP, "dl.txt"));
    // The five links are, in order, the Cp, diffusivity and three expansion tables. Using cp and
    // diff twice, in different places, shows that a search looks at its own column: cp is in
    // places 0 and 3, so the searches on places 1 and 2 must not find steel by it.
    const CAuxUUID* steelLinks[5] = {&cp, &diff, &dl, &cp, &diff};
    steel = Name("steel", AddMaterial(("Steel " + long60).c_str(), steelLinks));
    // Copper shares just the Cp table with steel, so that search has two hits while the other four
    // searches by table find steel alone.
    const CAuxUUID* copperLinks[5] = {&cp, nullptr, nullptr, nullptr, nullptr};
    copper = Name("copper", AddMaterial("Copper", copperLinks));

    for (int index = 0; index < 2; ++index) {
      Pyd::DLayer layer;
      // The second layer carries the identifier of steel, but its status says NULL. The status
      // decides, so the search by material must find layer 0 alone.
      layer.dwIdMaterialStatus = index == 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
      layer.IdMaterial = steel;
      layer.fThickness = 0.5;
      db.Tab_Layer()->Insert(Pyd::KLayer(sample, index), layer, nullptr);
      // A layer's key is made of sample and index, so the text of the whole key is registered
      // instead of a single identifier.
      m_names[KeyText(Pyd::KLayer(sample, index))] = "layer" + std::to_string(index);
    }
    Pyd::DLayer other;
    other.dwIdMaterialStatus = DBSTATUS_S_OK;
    other.IdMaterial = copper;
    db.Tab_Layer()->Insert(Pyd::KLayer(longSample, 0), other, nullptr);
  }

  // Returns the identifier it was given, so that a row can be inserted, registered and stored in a
  // member in one expression.
  CAuxUUID Name(const char* name, const CAuxUUID& id) {
    m_names[id.GetString()] = name;
    return id;
  }
  // Keeps the order of the keys, which the ordered searches depend on. A key without a name is
  // passed on as it is, so an unexpected row stays visible in the failure message.
  std::vector<std::string> Names(const std::vector<std::string>& keys) const {
    std::vector<std::string> names;
    for (const std::string& key : keys) {
      auto it = m_names.find(key);
      names.push_back(it != m_names.end() ? it->second : key);
    }
    return names;
  }

  CAuxUUID sample, longSample, group, otherGroup, mment, mment2, mment3, step0, step1, step2, sub0, sub1, shot10,
      shot20, shot30, cp, diff, dl, steel, copper;
  std::map<std::string, std::string> m_names;
};

TEST_F(PydSearchTest, EachSearchFindsItsRowsInItsOrder) {
  // Has to be the same text as in SetUp, since the long names searched for are built from it
  // again.
  const std::string long60(60, 'x');
  const CAuxUUID nobody;  // an identifier no row holds
  // Each case pairs a search that finds rows with a near miss on the same method, so a search that
  // ignores its argument cannot pass.
  struct Case {
    const char* name;
    PyxTest::Search hit;
    std::vector<std::string> expected;
    bool ordered;  // the table has a default order
    PyxTest::Search miss;
  };
  auto* mments = db.Tab_Mment();
  auto* layers = db.Tab_Layer();
  auto* materials = db.Tab_Material();
  // Several misses are prefixes of stored texts: "Glas", "Group", "Steel" and "ID-1" must find
  // nothing, since texts are cut to the column's length and then compared whole. "Steel", 60 x and
  // "!" still hits, because the difference lies beyond the 50th character. The "?" is for the
  // constant record, which SetUp gave no name. The index 65538 is 65536 + 2, so its low 16 bits
  // are 2: that is step2 of mment, while mment2 has index 0 alone and gives the miss.
  const Case cases[] = {
      {"Mment by sample",
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchBySample(sample, k); }),
       {"mment", "mment2"}, false,
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchBySample(longSample, k); })},
      {"Layer by sample",
       Make<Pyd::KLayer>([&](auto* k) { return layers->SearchBySample(sample, k); }),
       {"layer0", "layer1"}, false,
       Make<Pyd::KLayer>([&](auto* k) { return layers->SearchBySample(nobody, k); })},
      {"Layer by material (a NULL link matches nothing)",
       Make<Pyd::KLayer>([&](auto* k) { return layers->SearchByMaterial(steel, k); }),
       {"layer0"}, false,
       Make<Pyd::KLayer>([&](auto* k) { return layers->SearchByMaterial(nobody, k); })},
      {"MatData by type and a file name beyond 255 characters",
       Make<Pyd::KMatData>([&](auto* k) {
         // Sought are 304 characters, stored were 259 before the cut; the two agree in their first
         // 255.
         return db.Tab_MatData()->SearchByFileName(Pyd::MATDATA_DIFF, ("diff" + std::string(300, 'f')).c_str(), k);
       }),
       {"diff"}, false,
       Make<Pyd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Pyd::MATDATA_CP, "dl.txt", k); })},
      {"MatData: a constant record",
       Make<Pyd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Pyd::MATDATA_CP, "Cp_const", k); }),
       {"?"}, false,
       Make<Pyd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Pyd::MATDATA_DIFF, "Cp_const", k); })},
      {"Sample by a 66-character name (its first 50 compared)",
       Make<Pyd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName(("Glass " + long60).c_str(), k); }),
       {"long sample"}, false,
       Make<Pyd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("Glas", k); })},
      {"Sample by a short name",
       Make<Pyd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("Glass", k); }),
       {"sample"}, false,
       Make<Pyd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("", k); })},
      {"MetaMm by a 66-character name (its first 35 compared)",
       Make<Pyd::KMetaMm>([&](auto* k) { return db.Tab_MetaMm()->SearchByName(("Group " + long60).c_str(), k); }),
       {"group"}, false,
       Make<Pyd::KMetaMm>([&](auto* k) { return db.Tab_MetaMm()->SearchByName("Group", k); })},
      {"Material by a 66-character name (its first 50 compared)",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByName(("Steel " + long60 + "!").c_str(), k); }),
       {"steel"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByName("Steel", k); })},
      {"Material by Cp table",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByCpMatData(cp, k); }),
       {"steel", "copper"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByCpMatData(dl, k); })},
      {"Material by diffusivity table (IdDensMatData)",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByDiffusMatData(diff, k); }),
       {"steel"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByDiffusMatData(cp, k); })},
      {"Material by expansion table 0",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData0(dl, k); }),
       {"steel"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData0(cp, k); })},
      {"Material by expansion table 1",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData1(cp, k); }),
       {"steel"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData1(dl, k); })},
      {"Material by expansion table 2",
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData2(diff, k); }),
       {"steel"}, false,
       Make<Pyd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData2(dl, k); })},
      {"Mment by group",
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByMetaMm(group, k); }),
       {"mment", "mment3"}, false,
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByMetaMm(otherGroup, k); })},
      {"Mment by a 65-character identity (its first 35 compared)",
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByIdentity(("ID-1 " + long60).c_str(), k); }),
       {"mment"}, false,
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByIdentity("ID-1", k); })},
      {"Mment by original identity",
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByOrigIdentity("ORIG", k); }),
       {"mment2"}, false,
       Make<Pyd::KMment>([&](auto* k) { return mments->SearchByOrigIdentity("ID-2", k); })},
      {"Shot by sub-step, by date",
       Make<Pyd::KShot>([&](auto* k) { return db.Tab_Shot()->SearchBySubStep(sub0, k); }),
       {"shot10", "shot20", "shot30"}, true,
       Make<Pyd::KShot>([&](auto* k) { return db.Tab_Shot()->SearchBySubStep(nobody, k); })},
      {"SubStep by temperature step, by index",
       Make<Pyd::KSubStep>([&](auto* k) { return db.Tab_SubStep()->SearchByTempStep(step0, k); }),
       {"sub0", "sub1"}, true,
       Make<Pyd::KSubStep>([&](auto* k) { return db.Tab_SubStep()->SearchByTempStep(step2, k); })},
      {"TempStep by measurement, by index",
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByMment(mment, k); }),
       {"step0", "step1", "step2"}, true,
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByMment(mment3, k); })},
      {"TempStep by measurement and index",
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 1, k); }),
       {"step1"}, true,
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 3, k); })},
      {"TempStep by an index beyond 16 bits (its low 16 bits compared)",
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 65538, k); }),
       {"step2"}, true,
       Make<Pyd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment2, 65538, k); })},
  };

  // The lambda hands over the fixture's naming, so the shared check can turn the keys it collects
  // into the names listed in the cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PyxTest::ExpectSearch(c.hit, c.miss, c.expected, c.ordered, [this](const auto& keys) { return Names(keys); });
  }
}

TEST_F(PydSearchTest, ASearchATableDoesNotOfferReportsAndAnswersFalse) {
  PyxTest::ScriptedUi ui;
  // The calls compile because the tables share one interface with the methods of all searches; a
  // table that does not provide one must answer false and show a message, not quietly report "no
  // match".
  const struct {
    const char* name;
    std::function<bool()> call;
  } cases[] = {
      {"Mment by material", [&] { return db.Tab_Mment()->SearchByMaterial(steel, nullptr); }},
      {"Shot by measurement and index",
       [&] {
         // The lambda also answers true when keys were added, so the one EXPECT_FALSE below covers
         // both the answer and an array left empty.
         CKeyArray<Pyd::KTempStep> keys;
         return db.Tab_Shot()->SearchByIID(mment, 0, &keys) || keys.GetSize() != 0;
       }},
      {"Sample by a group's name", [&] { return db.Tab_Sample()->SearchByName("Group", static_cast<CKeyArray<Pyd::KMetaMm>*>(nullptr)); }},
      {"Version table by file name",
       [&] { return db.Tab_KroPyxDbVersion()->SearchByFileName(Pyd::MATDATA_CP, "Cp_const", nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the count of one below belongs to this call and not to an
    // earlier one.
    ui.boxes.clear();
    EXPECT_FALSE(c.call());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Internal check failed (code 0).");
  }
}

// For every N across a search over many rows, the Nth read of the file
// fails: the search raises, or it finds every row. A read that fails is no
// "no (more) matches": a host's find-or-add would store its sample again.
class PydSearchFaultTest : public PyxTest::FaultVfsFirst, public LfaTest {};

TEST_F(PydSearchFaultTest, AReadThatFailsHalfWayRaisesInsteadOfEndingTheMatches) {
  // Enough rows to spread over many pages of the file, so that reads also happen after the first
  // matches; the assertion on `reads` below guards this.
  constexpr int kRows = 1500;
  {
    PyxTest::RawDb raw(m_path);
    // One transaction around the inserts spares a commit for each of the 1500 rows.
    raw.Exec("BEGIN");
    for (int i = 0; i < kRows; ++i)
      raw.Exec("INSERT INTO Sample (Id, strName, strMaterial) VALUES ('{sample-" + std::to_string(i) +
               "}', 'Same', 'a material named at some length')");
    raw.Exec("COMMIT");
  }
  // Another program's write makes the session read the rows from the file
  // again instead of from its cache.
  int generation = 0;
  // The raw connection is a temporary and is closed again at the end of the statement. The counter
  // makes the written text differ from call to call, and the column is not one that the searches
  // look at.
  const auto makeCacheStale = [&] {
    PyxTest::RawDb(m_path).Exec("UPDATE KroPyxDbVersion SET strDateTime = '" + std::to_string(++generation) + "'");
  };
  makeCacheStale();
  // The counter is reset after the update, so that what is counted are the reads of the search and
  // not those of the other connection.
  fault_vfs::Reset();
  CKeyArray<Pyd::KSample> all;
  ASSERT_TRUE(db.Tab_Sample()->SearchByName("Same", &all));
  ASSERT_EQ(all.GetSize(), kRows);
  // The number of reads in a search without faults is the upper bound for the loop, which lets
  // each of them fail once.
  const long reads = fault_vfs::Count(fault_vfs::Op::Read);
  ASSERT_GT(reads, 10);

  int raisedHalfWay = 0;
  for (long n = 1; n <= reads; ++n) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads));
    // The order matters: the update runs first, with no fault set, and the fault is set directly
    // before the search. Set earlier, it could hit the raw connection instead.
    makeCacheStale();
    fault_vfs::Reset();
    fault_vfs::FailNth(fault_vfs::Op::Read, n);
    CKeyArray<Pyd::KSample> keys;
    bool found = false;
    const LONG hr = HrOf([&] { found = db.Tab_Sample()->SearchByName("Same", &keys); });
    // Disarmed before anything else is done, so a fault that was not used up cannot reach the next
    // update.
    fault_vfs::Reset();
    if (hr != 0) {
      EXPECT_LT(hr, 0);
      // Keys already in the array show that the failure came during the walk and not before the
      // first match.
      if (keys.GetSize() > 0) ++raisedHalfWay;
    } else {
      // A search that did not raise has to be complete: true with fewer than 1500 keys would be
      // the silent loss this test is about.
      EXPECT_TRUE(found);
      EXPECT_EQ(keys.GetSize(), kRows);
    }
  }
  // Without this the loop would also pass if all the faults hit before the first match, and the
  // walk itself would remain untested.
  EXPECT_GT(raisedHalfWay, 0) << "some faults hit the walk after its first rows";

  // Without a key array the search answers whether a first row matched: a
  // read that fails raises instead of answering "none".
  makeCacheStale();
  fault_vfs::Reset();
  // Here all reads from the first one on fail, so the search cannot get to a first row by a later
  // read. The cast of nullptr states the key type, which selects the SearchByName overload.
  fault_vfs::FailFrom(fault_vfs::Op::Read, 1);
  EXPECT_LT(HrOf([&] { db.Tab_Sample()->SearchByName("Same", static_cast<CKeyArray<Pyd::KSample>*>(nullptr)); }), 0);
  fault_vfs::Reset();
  // The same session must answer correctly once reads succeed again, so the failed search may not
  // leave it unusable.
  EXPECT_TRUE(db.Tab_Sample()->SearchByName("Same", static_cast<CKeyArray<Pyd::KSample>*>(nullptr)));
}

}  // namespace
}  // namespace PydTest
