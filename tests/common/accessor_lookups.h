// The table arrays and the lookups both models' accessors build the same
// way, checked once for either model.
//
//   PyxTest::TableEntry, PYX_TABLE_ENTRY  a table an accessor should hold
//   PyxTest::ExpectTablesInTheirOrder     the accessor's table and BLOB
//       arrays against the lists a model's test gives
//   PyxTest::AccessorLookups<Fixture, Model>  a fixture over a model's own
//       database fixture (a `db` accessor and AddTempStep, AddSubStep,
//       AddShot helpers) with the shared checks as members. `Model` names
//       the model's types: CIID_Mment, CIID_TempStep, CIID_SubStep,
//       DResultSet, KResultSet, DShotPoints, KShotPoints, POINTS_TYPE.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "dbgen/bytes.h"
#include "dbgen/points.h"
#include "platform/support/aux_object.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"

namespace PyxTest {

// A table an accessor should hold: its name and default order; whether an
// entry is of its table class (giving the entry's name and order), and the
// entry its Tab_ function answers.
template <class Accessor>
struct TableEntry {
  const char* name;
  const char* orderBy;
  std::function<bool(CAuxObject*, const char**, const char**)> worker;
  std::function<const void*(const Accessor&)> tab;
};

// The entry of table T of the model namespace NS, with its default order.
#define PYX_TABLE_ENTRY(NS, T, order)                                       \
  {#T, order,                                                               \
   [](CAuxObject* entry, const char** name, const char** orderBy) {         \
     auto* table = dynamic_cast<NS::CTable_##T*>(entry);                    \
     if (table == nullptr) return false;                                    \
     *name = table->m_Impl.GetTableName();                                  \
     *orderBy = table->m_Impl.GetOrderBy();                                 \
     return true;                                                           \
   },                                                                       \
   [](const Accessor& a) -> const void* { return a.Tab_##T(); }}

// A new accessor holds exactly the `expected` tables and the BLOB tables
// named, in that order; one made without tables holds none.
template <class Accessor, std::size_t kTables, std::size_t kBlobTables>
void ExpectTablesInTheirOrder(const TableEntry<Accessor> (&expected)[kTables],
                              const char* const (&blobNames)[kBlobTables]) {
  const Accessor accessor;
  ASSERT_EQ(accessor.Tables().GetSize(), int(kTables));
  for (std::size_t i = 0; i < kTables; ++i) {
    SCOPED_TRACE(expected[i].name);
    CAuxObject* table = accessor.Tables()[int(i)];
    const char* name = nullptr;
    const char* orderBy = "unset";
    ASSERT_TRUE(expected[i].worker(table, &name, &orderBy)) << "another table class";
    EXPECT_STREQ(name, expected[i].name);
    if (expected[i].orderBy == nullptr)
      EXPECT_EQ(orderBy, nullptr);
    else
      EXPECT_STREQ(orderBy, expected[i].orderBy);
    EXPECT_EQ(expected[i].tab(accessor), static_cast<const void*>(table)) << "Tab_ gives another entry";
  }

  ASSERT_EQ(accessor.BlobTables().GetSize(), int(kBlobTables));
  for (std::size_t i = 0; i < kBlobTables; ++i) {
    ASSERT_NE(accessor.BlobTables()[int(i)], nullptr);
    EXPECT_STREQ(accessor.BlobTables()[int(i)]->m_Impl.GetTableName(), blobNames[i]);
    EXPECT_EQ(accessor.BlobTables()[int(i)]->m_Impl.GetOrderBy(), nullptr);
  }

  const Accessor bare(false);
  EXPECT_EQ(bare.Tables().GetSize(), 0);
  EXPECT_EQ(bare.BlobTables().GetSize(), 0);
  EXPECT_EQ(bare.Tab_Mment(), nullptr);
}

template <class Fixture, class Model>
class AccessorLookups : public Fixture {
 protected:
  // Two measurements of the fixture's database, given by the model's test
  // because their rows differ; `other` holds a step that must not be found.
  void ExpectTempStepsAndSubStepsByTheirIndexes(const CAuxUUID& mment, const CAuxUUID& other) {
    auto& db = this->db;
    const CAuxUUID step0 = this->AddTempStep(mment, 0);
    const CAuxUUID step1 = this->AddTempStep(mment, 1);
    const CAuxUUID step1Later = this->AddTempStep(mment, 1);  // a second step of index 1
    this->AddTempStep(other, 2);
    const CAuxUUID sub0 = this->AddSubStep(step1, 0);
    const CAuxUUID sub1 = this->AddSubStep(step1, 1);
    this->AddSubStep(step1Later, 2);
    this->AddSubStep(step0, 3);
    const CAuxUUID none("");

    const struct {
      const char* name;
      CAuxUUID mment;
      int index;
      CAuxUUID expected;
    } steps[] = {
        {"index 0", mment, 0, step0},
        {"two of index 1: the first by nIndex", mment, 1, step1},
        {"an index the measurement lacks", mment, 2, none},
        {"a negative index", mment, -1, none},
        {"an unknown measurement", none, 0, none},
    };
    for (const auto& c : steps) {
      EXPECT_EQ(db.GetIdTempStep(typename Model::CIID_TempStep(c.mment, c.index)), c.expected) << c.name;
    }

    const struct {
      const char* name;
      int tempStep, subStep;
      CAuxUUID expected;
    } subSteps[] = {
        {"sub-step 0 of step 1", 1, 0, sub0},
        {"sub-step 1 of step 1", 1, 1, sub1},
        {"only the step that wins is searched", 1, 2, none},
        {"a sub-step of another step", 1, 3, none},
        {"a missing temperature step", 5, 0, none},
    };
    for (const auto& c : subSteps) {
      EXPECT_EQ(db.GetIdSubStep(typename Model::CIID_SubStep(typename Model::CIID_Mment(mment), c.tempStep,
                                                             c.subStep)),
                c.expected)
          << c.name;
    }
  }

  void ExpectShotResultsAndCurves() {
    using POINTS_TYPE = typename Model::POINTS_TYPE;
    auto& db = this->db;
    const CAuxUUID withData = this->AddShot(nullptr, 0);
    const CAuxUUID bare = this->AddShot(nullptr, 1);
    typename Model::DResultSet result;
    for (unsigned char b : {1, 2, 3, 4, 5}) result.blobData.Add(b);
    result.strVersion = "v1.2";
    db.Tab_ResultSet()->Insert(typename Model::KResultSet(withData), result, nullptr);
    typename Model::DShotPoints curve;
    for (int i = 0; i < 3; ++i) curve.Add(DbGen::CFltPoint(0.25f * i, -1.0f * i));
    db.Tab_ShotPoints()->Insert(typename Model::KShotPoints(withData, POINTS_TYPE(1)), curve, nullptr);
    db.Tab_ShotPoints()->Insert(typename Model::KShotPoints(withData, POINTS_TYPE(2)),
                                typename Model::DShotPoints(), nullptr);

    DbGen::CArrBytes bytes;
    Aux::CStringEx version;
    db.GetShotResultSet(withData, bytes, version);
    ASSERT_EQ(bytes.GetSize(), 5);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_STREQ(version, "v1.2");
    db.GetShotResultSet(bare, bytes, version);
    EXPECT_EQ(bytes.GetSize(), 0) << "a shot without a result block";
    EXPECT_STREQ(version, "");

    const DbGen::CFltPoint marker(9.0f, 9.0f);
    const struct {
      const char* name;
      CAuxUUID shot;
      int type;
      int expectedSize;  // -1: the array keeps its marker
    } cases[] = {
        {"a stored curve", withData, 1, 3},
        {"a stored empty curve empties the array", withData, 2, 0},
        {"a type without a row", withData, 3, -1},
        {"a shot without curves", bare, 1, -1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      DbGen::CArrFltPoints points;
      points.Add(marker);
      db.GetShotPoints(c.shot, POINTS_TYPE(c.type), points);
      if (c.expectedSize < 0) {
        ASSERT_EQ(points.GetSize(), 1);
        EXPECT_EQ(points[0].x, marker.x);
        continue;
      }
      ASSERT_EQ(points.GetSize(), c.expectedSize);
      for (int i = 0; i < c.expectedSize; ++i) {
        EXPECT_EQ(points[i].x, curve[i].x);
        EXPECT_EQ(points[i].y, curve[i].y);
      }
    }
  }
};

}  // namespace PyxTest
