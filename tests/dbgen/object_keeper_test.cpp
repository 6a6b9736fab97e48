// CI_ObjectKeeper (owner of one host object, copied by cloning, compared by
// archive image) and CRowsetKeeper (owner of one row set).
#include <gtest/gtest.h>

#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/rowset_keeper.h"
#include "platform/mfc/carchive.h"
#include "platform/support/aux_uuid.h"

// Named (not anonymous) so that the archive readers the framework's macros
// define count as used.
namespace KeeperTest {

int g_alive = 0;  // host objects (and row sets) not yet destroyed

// A host object as a host writes one: serializable, cloning itself.
class TestObject : public DbGen::CI_Object {
  DECLARE_SERIAL(TestObject)
 public:
  TestObject() { ++g_alive; }
  explicit TestObject(int v) : value(v) { ++g_alive; }
  TestObject(const TestObject& other) : DbGen::CI_Object(other), value(other.value) { ++g_alive; }
  ~TestObject() override { --g_alive; }
  Aux::CObj* Clone() const override { return new TestObject(*this); }
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
  int value = 0;
};
IMPLEMENT_SERIAL(TestObject, DbGen::CI_Object, 0)

// The same data under another class name.
class OtherObject : public TestObject {
  DECLARE_SERIAL(OtherObject)
 public:
  OtherObject() = default;
  explicit OtherObject(int v) : TestObject(v) {}
  Aux::CObj* Clone() const override { return new OtherObject(*this); }
};
IMPLEMENT_SERIAL(OtherObject, TestObject, 0)

}  // namespace KeeperTest

namespace {

using KeeperTest::g_alive;
using KeeperTest::OtherObject;
using KeeperTest::TestObject;

// A faulty host class whose clone is no host object.
class BadCloneObject : public TestObject {
 public:
  Aux::CObj* Clone() const override { return new CAuxUUID(""); }
};

TEST(CI_ObjectKeeper, OwnsItsObject) {
  {
    DbGen::CI_ObjectKeeper keeper;
    EXPECT_FALSE(keeper.IsObject());
    EXPECT_EQ(keeper.GetObject(), nullptr);

    auto* adopted = new TestObject(1);
    keeper.SetObject(adopted, false);
    EXPECT_EQ(keeper.GetObject(), adopted) << "without copy the keeper holds the object itself";
    keeper.SetObject(adopted, false);
    EXPECT_EQ(keeper.GetObject(), adopted) << "setting the object held keeps it";
    EXPECT_EQ(g_alive, 1);

    TestObject local(2);
    keeper.SetObjectCopy(local);
    EXPECT_EQ(g_alive, 2) << "the adopted object is deleted, a clone of the local one held";
    ASSERT_TRUE(keeper.IsObject());
    EXPECT_NE(keeper.GetObject(), &local);
    EXPECT_EQ(static_cast<TestObject*>(keeper.GetObject())->value, 2);

    keeper.SetObject(keeper.GetObject(), true);  // replaced by its own clone
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(static_cast<TestObject*>(keeper.GetObject())->value, 2);

    keeper.ResetObject();
    EXPECT_TRUE(keeper.IsObject()) << "the base keeper keeps its object";

    BadCloneObject bad;
    keeper.SetObjectCopy(bad);
    EXPECT_FALSE(keeper.IsObject()) << "a clone that is no CI_Object leaves the keeper empty";

    keeper.SetObject(new TestObject(3), false);
    keeper.SetObject(nullptr, false);
    EXPECT_FALSE(keeper.IsObject());
    EXPECT_EQ(g_alive, 2) << "local and bad remain";

    keeper.SetObject(new TestObject(4), false);
  }
  EXPECT_EQ(g_alive, 0) << "destruction deletes the object";
}

TEST(CI_ObjectKeeper, CopiesClone) {
  {
    auto* source = new DbGen::CI_ObjectKeeper;
    source->SetObject(new TestObject(7), false);
    DbGen::CI_ObjectKeeper copy(*source);
    DbGen::CI_ObjectKeeper assigned;
    assigned.SetObject(new TestObject(1), false);
    assigned = *source;
    EXPECT_EQ(g_alive, 3);
    EXPECT_NE(copy.GetObject(), source->GetObject());
    EXPECT_NE(assigned.GetObject(), source->GetObject());
    delete source;
    EXPECT_EQ(static_cast<TestObject*>(copy.GetObject())->value, 7);
    EXPECT_EQ(static_cast<TestObject*>(assigned.GetObject())->value, 7);

    const DbGen::CI_Object* held = assigned.GetObject();
    DbGen::CI_ObjectKeeper& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.GetObject(), held) << "self-assignment changes nothing";

    DbGen::CI_ObjectKeeper empty;
    assigned = empty;
    EXPECT_FALSE(assigned.IsObject());
    DbGen::CI_ObjectKeeper emptyCopy(empty);
    EXPECT_FALSE(emptyCopy.IsObject());
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(CI_ObjectKeeper, EqualityByImage) {
  auto keeper = [](DbGen::CI_Object* object) {
    DbGen::CI_ObjectKeeper k;
    k.SetObject(object, false);
    return k;
  };
  const DbGen::CI_ObjectKeeper full = keeper(new TestObject(5));
  const struct {
    const char* name;
    DbGen::CI_ObjectKeeper a, b;
    bool equal;
  } cases[] = {
      {"both empty", keeper(nullptr), keeper(nullptr), true},
      {"empty and full", keeper(nullptr), keeper(new TestObject(5)), false},
      {"full and empty", keeper(new TestObject(5)), keeper(nullptr), false},
      {"a keeper and its copy", full, DbGen::CI_ObjectKeeper(full), true},
      {"same data", keeper(new TestObject(5)), keeper(new TestObject(5)), true},
      {"other data", keeper(new TestObject(5)), keeper(new TestObject(6)), false},
      {"same data, other class", keeper(new TestObject(5)), keeper(new OtherObject(5)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
  }
}

TEST(CI_ObjectKeeper, CreateObject) {
  DbGen::CI_ObjectKeeper keeper;
  const struct {
    const char* name;
    CRuntimeClass* runtimeClass;
    bool created;
  } cases[] = {
      {"host class", RUNTIME_CLASS(TestObject), true},
      {"derived host class", RUNTIME_CLASS(OtherObject), true},
      {"creatable, but no CI_Object", RUNTIME_CLASS(CAuxUUID), false},
      {"cannot create (abstract base)", RUNTIME_CLASS(DbGen::CI_Object), false},
      {"no class", nullptr, false},
  };
  for (const auto& c : cases) {
    keeper.SetObject(new TestObject(9), false);
    DbGen::CI_Object* created = keeper.CreateObject(c.runtimeClass);
    EXPECT_EQ(created, keeper.GetObject()) << c.name;
    EXPECT_EQ(created != nullptr, c.created) << c.name;
    EXPECT_EQ(g_alive, c.created ? 1 : 0) << c.name << ": the earlier object is deleted";
    if (created) {
      EXPECT_EQ(created->GetRuntimeClass(), c.runtimeClass) << c.name;
    }
  }
  keeper.SetObject(nullptr, false);
}

// A row set stand-in that counts itself.
class TestRowset : public CAuxObject {
 public:
  TestRowset() { ++g_alive; }
  ~TestRowset() override { --g_alive; }
  Aux::CObj* Clone() const override { return new TestRowset; }
};

class TestRowsetKeeper : public DbGen::CRowsetKeeper {
 public:
  using DbGen::CRowsetKeeper::CRowsetKeeper;
  CAuxObject* Rowset() const { return m_pRowset; }
};

TEST(CRowsetKeeper, OwnsItsRowset) {
  {
    TestRowsetKeeper keeper(new TestRowset);
    EXPECT_EQ(g_alive, 1);
    auto* second = new TestRowset;
    keeper.SetRowset(second);
    EXPECT_EQ(g_alive, 1) << "taking another row set deletes the first";
    keeper.SetRowset(second);
    EXPECT_EQ(keeper.Rowset(), second) << "the row set held stays held";
    keeper.SetRowset(nullptr);
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(keeper.Rowset(), nullptr);
    keeper.SetRowset(new TestRowset);
  }
  EXPECT_EQ(g_alive, 0) << "destruction deletes the row set";
}

}  // namespace
