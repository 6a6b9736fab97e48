// The sixteen searches of the hot-wire tables on one small database:
// what each finds and misses, in which order, what a key array that already
// holds keys and a NULL key array give, how long texts are compared, and the
// answer of a search that a table does not offer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/search_runner.h"
#include "dbgen/scripted_ui.h"
#include "hw_db.h"
#include "hxd/database_accessor.h"
#include "hxd/table_interface.h"

namespace HxdTest {
namespace {

using Hxd::CKeyArray;

using PyxTest::KeyText;
using PyxTest::Make;

class HxdSearchTest : public HwTest {
 protected:
  void SetUp() override {
    HwTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string long60(60, 'x');
    const std::string longName = "Glass " + long60;  // 66 characters, stored as its first 50
    sample = Name("sample", AddSample("Glass"));
    longSample = Name("long sample", AddSample(longName.c_str()));
    group = Name("group", AddMetaMm(("Group " + long60).c_str()));  // stored as its first 35
    otherGroup = Name("other group", AddMetaMm("Other"));
    dl = Name("dl", AddMatData(Hxd::MATDATA_THEXP, "dl.txt"));
    resist = Name("resist", AddMatData(Hxd::MATDATA_SPECRESIST, ("resist" + std::string(255, 'r')).c_str()));
    steel = Name("steel", AddMaterial(("Steel " + long60).c_str(), &dl, &resist));
    copper = Name("copper", AddMaterial("Copper", &dl, nullptr));
    mment = Name("mment", AddMment(&sample, &steel, &group, ("ID-1 " + long60).c_str()));
    mment2 = Name("mment2", AddMment(&sample, &steel, nullptr, "ID-2"));
    mment3 = Name("mment3", AddMment(nullptr, nullptr, &group, "ID-3"));
    // Inserted out of order: the searches give them by nIndex and by date.
    step2 = Name("step2", AddTempStep(mment, 2));
    step0 = Name("step0", AddTempStep(mment, 0));
    step1 = Name("step1", AddTempStep(mment, 1));
    AddTempStep(mment2, 0);
    sub1 = Name("sub1", AddSubStep(step0, 1));
    sub0 = Name("sub0", AddSubStep(step0, 0));
    AddSubStep(step1, 0);
    shot30 = Name("shot30", AddShot(&sub0, 30));
    shot10 = Name("shot10", AddShot(&sub0, 10));
    shot20 = Name("shot20", AddShot(&sub0, 20));
    AddShot(&sub1, 5);
    AddShot(nullptr, 1);

    for (int index = 0; index < 2; ++index) {
      Hxd::DLayer layer;
      layer.dwIdMaterialStatus = index == 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
      layer.IdMaterial = steel;
      db.Tab_Layer()->Insert(Hxd::KLayer(sample, index), layer, nullptr);
      m_names[KeyText(Hxd::KLayer(sample, index))] = "layer" + std::to_string(index);
    }
    Hxd::DLayer other;
    other.dwIdMaterialStatus = DBSTATUS_S_OK;
    other.IdMaterial = copper;
    db.Tab_Layer()->Insert(Hxd::KLayer(longSample, 0), other, nullptr);
  }

  CAuxUUID Name(const char* name, const CAuxUUID& id) {
    m_names[id.GetString()] = name;
    return id;
  }
  std::vector<std::string> Names(const std::vector<std::string>& keys) const {
    std::vector<std::string> names;
    for (const std::string& key : keys) {
      auto it = m_names.find(key);
      names.push_back(it != m_names.end() ? it->second : key);
    }
    return names;
  }

  CAuxUUID sample, longSample, group, otherGroup, mment, mment2, mment3, step0, step1, step2, sub0, sub1, shot10,
      shot20, shot30, dl, resist, steel, copper;
  std::map<std::string, std::string> m_names;
};

TEST_F(HxdSearchTest, EachSearchFindsItsRowsInItsOrder) {
  const std::string long60(60, 'x');
  const CAuxUUID nobody;  // an identifier no row holds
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
  const Case cases[] = {
      {"Mment by sample",
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchBySample(sample, k); }),
       {"mment", "mment2"}, false,
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchBySample(longSample, k); })},
      {"Layer by sample",
       Make<Hxd::KLayer>([&](auto* k) { return layers->SearchBySample(sample, k); }),
       {"layer0", "layer1"}, false,
       Make<Hxd::KLayer>([&](auto* k) { return layers->SearchBySample(nobody, k); })},
      {"Layer by material (a NULL link matches nothing)",
       Make<Hxd::KLayer>([&](auto* k) { return layers->SearchByMaterial(steel, k); }),
       {"layer0"}, false,
       Make<Hxd::KLayer>([&](auto* k) { return layers->SearchByMaterial(nobody, k); })},
      {"MatData by type and a file name beyond 255 characters",
       Make<Hxd::KMatData>([&](auto* k) {
         return db.Tab_MatData()->SearchByFileName(Hxd::MATDATA_SPECRESIST, ("resist" + std::string(300, 'r')).c_str(), k);
       }),
       {"resist"}, false,
       Make<Hxd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Hxd::MATDATA_SPECRESIST, "dl.txt", k); })},
      {"MatData: a constant record",
       Make<Hxd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Hxd::MATDATA_SPECRESIST, "SpecResist_const", k); }),
       {"?"}, false,
       Make<Hxd::KMatData>([&](auto* k) { return db.Tab_MatData()->SearchByFileName(Hxd::MATDATA_THEXP, "SpecResist_const", k); })},
      {"Sample by a 66-character name (its first 50 compared)",
       Make<Hxd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName(("Glass " + long60).c_str(), k); }),
       {"long sample"}, false,
       Make<Hxd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("Glas", k); })},
      {"Sample by a short name",
       Make<Hxd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("Glass", k); }),
       {"sample"}, false,
       Make<Hxd::KSample>([&](auto* k) { return db.Tab_Sample()->SearchByName("", k); })},
      {"MetaMm by a 66-character name (its first 35 compared)",
       Make<Hxd::KMetaMm>([&](auto* k) { return db.Tab_MetaMm()->SearchByName(("Group " + long60).c_str(), k); }),
       {"group"}, false,
       Make<Hxd::KMetaMm>([&](auto* k) { return db.Tab_MetaMm()->SearchByName("Group", k); })},
      {"Material by a 66-character name (its first 50 compared)",
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchByName(("Steel " + long60 + "!").c_str(), k); }),
       {"steel"}, false,
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchByName("Steel", k); })},
      {"Material by thermal-expansion table",
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData(dl, k); }),
       {"steel", "copper"}, false,
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchByThExpMatData(resist, k); })},
      {"Material by specific-resistance table (a NULL link matches nothing)",
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchBySpecResistMatData(resist, k); }),
       {"steel"}, false,
       Make<Hxd::KMaterial>([&](auto* k) { return materials->SearchBySpecResistMatData(dl, k); })},
      {"Mment by hot-wire material (a NULL link matches nothing)",
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByHotWireMaterial(steel, k); }),
       {"mment", "mment2"}, false,
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByHotWireMaterial(copper, k); })},
      {"Mment by group",
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByMetaMm(group, k); }),
       {"mment", "mment3"}, false,
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByMetaMm(otherGroup, k); })},
      {"Mment by a 65-character identity (its first 35 compared)",
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByIdentity(("ID-1 " + long60).c_str(), k); }),
       {"mment"}, false,
       Make<Hxd::KMment>([&](auto* k) { return mments->SearchByIdentity("ID-1", k); })},
      {"Shot by sub-step, by date",
       Make<Hxd::KShot>([&](auto* k) { return db.Tab_Shot()->SearchBySubStep(sub0, k); }),
       {"shot10", "shot20", "shot30"}, true,
       Make<Hxd::KShot>([&](auto* k) { return db.Tab_Shot()->SearchBySubStep(nobody, k); })},
      {"SubStep by temperature step, by index",
       Make<Hxd::KSubStep>([&](auto* k) { return db.Tab_SubStep()->SearchByTempStep(step0, k); }),
       {"sub0", "sub1"}, true,
       Make<Hxd::KSubStep>([&](auto* k) { return db.Tab_SubStep()->SearchByTempStep(step2, k); })},
      {"TempStep by measurement, by index",
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByMment(mment, k); }),
       {"step0", "step1", "step2"}, true,
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByMment(mment3, k); })},
      {"TempStep by measurement and index",
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 1, k); }),
       {"step1"}, true,
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 3, k); })},
      {"TempStep by an index beyond 16 bits (its low 16 bits compared)",
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment, 65538, k); }),
       {"step2"}, true,
       Make<Hxd::KTempStep>([&](auto* k) { return db.Tab_TempStep()->SearchByIID(mment2, 65538, k); })},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PyxTest::ExpectSearch(c.hit, c.miss, c.expected, c.ordered, [this](const auto& keys) { return Names(keys); });
  }
}

// The SELECT statements the engine starts on the connections opened while
// a log lives, as the library sent them: the provider's " rowid," after
// the keyword of a row set that may change its rows is taken out again.
class SelectLog {
 public:
  SelectLog() {
    s_sent = &m_sent;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
  }
  ~SelectLog() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install));
    s_sent = nullptr;
  }
  std::vector<std::string> Take() { return std::exchange(m_sent, {}); }

 private:
  static int Install(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
  }
  static int Trace(unsigned, void*, void*, void* sql) {
    std::string text = static_cast<const char*>(sql);
    if (s_sent == nullptr || text.rfind("SELECT", 0) != 0) return 0;
    if (text.rfind("SELECT rowid,", 0) == 0) text.erase(6, 7);
    s_sent->push_back(text);
    return 0;
  }
  static inline std::vector<std::string>* s_sent = nullptr;
  std::vector<std::string> m_sent;
};

template <class K>
CKeyArray<K>* NoKeys() {
  return nullptr;
}

// Each search sends one statement: its table's rows under its condition,
// the values as parameters, in the table's default order where it has one.
TEST_F(HxdSearchTest, EachSearchSendsItsStatement) {
  SelectLog log;
  // Reopened, so that the log sees the connection.
  db.Close();
  ASSERT_TRUE(db.Open(m_params, nullptr));
  log.Take();
  auto* mments = db.Tab_Mment();
  auto* layers = db.Tab_Layer();
  auto* materials = db.Tab_Material();
  const struct {
    std::function<void()> search;
    const char* sent;
  } cases[] = {
      {[&] { mments->SearchBySample(sample, NoKeys<Hxd::KMment>()); }, "SELECT * FROM Mment WHERE IdSample=?"},
      {[&] { layers->SearchBySample(sample, NoKeys<Hxd::KLayer>()); }, "SELECT * FROM Layer WHERE IdSample=?"},
      {[&] { layers->SearchByMaterial(steel, NoKeys<Hxd::KLayer>()); }, "SELECT * FROM Layer WHERE IdMaterial=?"},
      {[&] { db.Tab_MatData()->SearchByFileName(Hxd::MATDATA_THEXP, "dl.txt", NoKeys<Hxd::KMatData>()); },
       "SELECT * FROM MatData WHERE strFileName=? AND nType=?"},
      {[&] { db.Tab_Sample()->SearchByName("Glass", NoKeys<Hxd::KSample>()); }, "SELECT * FROM Sample WHERE strName=?"},
      {[&] { db.Tab_MetaMm()->SearchByName("Other", NoKeys<Hxd::KMetaMm>()); }, "SELECT * FROM MetaMm WHERE strName=?"},
      {[&] { materials->SearchByName("Copper", NoKeys<Hxd::KMaterial>()); }, "SELECT * FROM Material WHERE strName=?"},
      {[&] { materials->SearchByThExpMatData(dl, NoKeys<Hxd::KMaterial>()); }, "SELECT * FROM Material WHERE IdThExpMatData=?"},
      {[&] { materials->SearchBySpecResistMatData(resist, NoKeys<Hxd::KMaterial>()); },
       "SELECT * FROM Material WHERE IdSpecResistMatData=?"},
      {[&] { mments->SearchByHotWireMaterial(steel, NoKeys<Hxd::KMment>()); }, "SELECT * FROM Mment WHERE IdHotWireMaterial=?"},
      {[&] { mments->SearchByMetaMm(group, NoKeys<Hxd::KMment>()); }, "SELECT * FROM Mment WHERE IdMetaMm=?"},
      {[&] { mments->SearchByIdentity("ID-2", NoKeys<Hxd::KMment>()); }, "SELECT * FROM Mment WHERE strIdentity=?"},
      {[&] { db.Tab_Shot()->SearchBySubStep(sub0, NoKeys<Hxd::KShot>()); },
       "SELECT * FROM Shot WHERE IdSubStep=? ORDER BY dtDateTime"},
      {[&] { db.Tab_SubStep()->SearchByTempStep(step0, NoKeys<Hxd::KSubStep>()); },
       "SELECT * FROM SubStep WHERE IdTempStep=? ORDER BY nIndex"},
      {[&] { db.Tab_TempStep()->SearchByMment(mment, NoKeys<Hxd::KTempStep>()); },
       "SELECT * FROM TempStep WHERE IdMment=? ORDER BY nIndex"},
      {[&] { db.Tab_TempStep()->SearchByIID(mment, 1, NoKeys<Hxd::KTempStep>()); },
       "SELECT * FROM TempStep WHERE IdMment=? AND nIndex=? ORDER BY nIndex"},
      // The materials of a material-data table: a scan of the whole table.
      {[&] {
         Hxd::CDatabaseAccessor::CArrMaterialIds ids;
         db.GetMaterialIdsForMatData(Hxd::CIID_MatData(dl), Hxd::MATDATA_THEXP, ids);
       },
       "SELECT * FROM Material"},
  };
  for (const auto& c : cases) {
    c.search();
    EXPECT_EQ(log.Take(), std::vector<std::string>{c.sent});
  }
}

TEST_F(HxdSearchTest, ASearchATableDoesNotOfferReportsAndAnswersFalse) {
  PyxTest::ScriptedUi ui;
  const struct {
    const char* name;
    std::function<bool()> call;
  } cases[] = {
      {"Mment by material", [&] { return db.Tab_Mment()->SearchByMaterial(steel, nullptr); }},
      {"Mment by hot-wire material on the Material table",
       [&] { return db.Tab_Material()->SearchByHotWireMaterial(steel, nullptr); }},
      {"Shot by measurement and index",
       [&] {
         CKeyArray<Hxd::KTempStep> keys;
         return db.Tab_Shot()->SearchByIID(mment, 0, &keys) || keys.GetSize() != 0;
       }},
      {"Sample by a group's name", [&] { return db.Tab_Sample()->SearchByName("Group", static_cast<CKeyArray<Hxd::KMetaMm>*>(nullptr)); }},
      {"Version table by file name",
       [&] { return db.Tab_KroHoxDbVersion()->SearchByFileName(Hxd::MATDATA_THEXP, "dL_const", nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    EXPECT_FALSE(c.call());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Internal check failed (code 0).");
  }
}

}  // namespace
}  // namespace HxdTest

// The laser-flash model's material and origin searches are not part of the
// hot-wire interface.
template <class T>
concept HasCpSearch = requires(T t) { t.SearchByCpMatData(CAuxUUID(), nullptr); };
template <class T>
concept HasOrigIdentitySearch = requires(T t) { t.SearchByOrigIdentity("", nullptr); };
static_assert(!HasCpSearch<Hxd::CTableInterface<Hxd::KMaterial, Hxd::DMaterial>>);
static_assert(!HasOrigIdentitySearch<Hxd::CTableInterface<Hxd::KMment, Hxd::DMment>>);
