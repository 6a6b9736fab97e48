// The laser-flash table classes: each reaches its own table through the
// session pointer it was given, and lists its keys in its default order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbgen/temp_db.h"
#include "lfa_db.h"
#include "platform/dialect/schema_texts.h"
#include "platform/win/hresult.h"
#include "pyd/tables.h"

namespace PydTest {
namespace {

// One table object over `pointer`, asked whether its table exists while the
// pointer names a database without the tables, one with them, and none.
template <class T>
void CheckReach(ATL::CSession*& pointer, ATL::CSession* without, ATL::CSession* with) {
  T table(&pointer);
  pointer = without;
  EXPECT_FALSE(table.Exists());
  pointer = with;
  EXPECT_TRUE(table.Exists());
  pointer = nullptr;
  EXPECT_EQ(HrOf([&] { table.Exists(); }), E_UNEXPECTED);
}

TEST(PydTables, EachClassReachesItsTableThroughTheSessionPointer) {
  ASSERT_TRUE(DbGen::Init());
  {
    PyxTest::TempDb without;
    PyxTest::TempDb with(SchemaTexts::LaserFlash().All());
    ATL::CSession* pointer = nullptr;
    const struct {
      const char* name;
      void (*check)(ATL::CSession*&, ATL::CSession*, ATL::CSession*);
    } classes[] = {
#define PYD_CLASS(T) {#T, &CheckReach<Pyd::CTable_##T>}
        PYD_CLASS(KroPyxDbVersion), PYD_CLASS(Mment),      PYD_CLASS(TempStep),  PYD_CLASS(SubStep),
        PYD_CLASS(Shot),            PYD_CLASS(ShotPoints), PYD_CLASS(ResultSet), PYD_CLASS(Sample),
        PYD_CLASS(Layer),           PYD_CLASS(Material),   PYD_CLASS(MatData),   PYD_CLASS(MatDataPoints),
        PYD_CLASS(MetaMm),
#undef PYD_CLASS
    };
    for (const auto& c : classes) {
      SCOPED_TRACE(c.name);
      c.check(pointer, &without.session, &with.session);
    }
    // Each class names its own table: one table missing fails that class only.
    ASSERT_EQ(with.Exec("DROP TABLE ResultSet"), S_OK);
    ATL::CSession* session = &with.session;
    EXPECT_FALSE(Pyd::CTable_ResultSet(&session).Exists());
    EXPECT_TRUE(Pyd::CTable_Shot(&session).Exists());
  }
  DbGen::Exit();
}

class PydTablesTest : public LfaTest {};

template <class K>
std::vector<std::string> KeyTexts(const Pyd::CKeyArray<K>& keys) {
  std::vector<std::string> texts;
  for (int i = 0; i < keys.GetSize(); ++i) texts.push_back(keys[i].Id.GetString());
  return texts;
}

TEST_F(PydTablesTest, KeyListsFollowTheDefaultOrder) {
  // Rows inserted out of order, under two parents each, so that neither
  // insertion order nor one parent's index gives the order by chance.
  const CAuxUUID mments[2] = {AddMment(nullptr, nullptr), AddMment(nullptr, nullptr)};
  const CAuxUUID step2 = AddTempStep(mments[0], 2);
  const CAuxUUID step0 = AddTempStep(mments[1], 0);
  const CAuxUUID step1 = AddTempStep(mments[0], 1);
  const CAuxUUID sub1 = AddSubStep(step2, 1);
  const CAuxUUID sub0 = AddSubStep(step0, 0);
  const CAuxUUID sub2 = AddSubStep(step2, 2);
  const CAuxUUID shot30 = AddShot(&sub1, 30);
  const CAuxUUID shot10 = AddShot(nullptr, 10);
  const CAuxUUID shot20 = AddShot(&sub0, 20);

  Pyd::CKeyArray<Pyd::KTempStep> steps;
  steps.Add(Pyd::KTempStep(mments[0]));  // appended to, never emptied
  EXPECT_EQ(db.Tab_TempStep()->GetKeys(&steps), 4);
  EXPECT_EQ(KeyTexts(steps), (std::vector<std::string>{mments[0].GetString(), step0.GetString(),
                                                         step1.GetString(), step2.GetString()}));
  Pyd::CKeyArray<Pyd::KSubStep> subSteps;
  EXPECT_EQ(db.Tab_SubStep()->GetKeys(&subSteps), 3);
  EXPECT_EQ(KeyTexts(subSteps),
            (std::vector<std::string>{sub0.GetString(), sub1.GetString(), sub2.GetString()}));
  Pyd::CKeyArray<Pyd::KShot> shots;
  EXPECT_EQ(db.Tab_Shot()->GetKeys(&shots), 3);
  EXPECT_EQ(KeyTexts(shots),
            (std::vector<std::string>{shot10.GetString(), shot20.GetString(), shot30.GetString()}));
}

}  // namespace
}  // namespace PydTest
