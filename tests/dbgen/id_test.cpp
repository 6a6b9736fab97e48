// CID and CIID_Database: unknown and new identifiers, text form, hash,
// runtime classes and registry values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbgen/id.h"
#include "platform/registry/registry.h"
#include "common/temp_registry.h"

namespace {

const char* const kText = "{00112233-4455-6677-8899-AABBCCDDEEFF}";

TEST(CID, UnknownNewAndText) {
  DbGen::CID id;
  DbGen::CIID_Database database;
  EXPECT_TRUE(id.IsUnknown()) << "a default-built CID is unknown, unlike a CAuxUUID";
  EXPECT_TRUE(database.IsUnknown());
  EXPECT_FALSE(CAuxUUID().IsUnknown());

  EXPECT_EQ(&id.CreateNew(), &id);
  EXPECT_FALSE(id.IsUnknown());
  EXPECT_EQ(&database.CreateNew(), &database);
  EXPECT_FALSE(database.IsUnknown());
  EXPECT_NE(id, database);
  id.SetUnknown();
  EXPECT_TRUE(id.IsUnknown());

  const DbGen::CID fromText(kText);
  EXPECT_STREQ(fromText.GetString(), kText);
  EXPECT_LE(std::strlen(fromText.GetString()), 40u);
  char buffer[41];
  EXPECT_TRUE(fromText.Get(buffer));
  EXPECT_STREQ(buffer, kText);
  EXPECT_EQ(DbGen::CID(fromText.GetString()), fromText);
  EXPECT_EQ(&fromText.GetBase(), static_cast<const CAuxUUID*>(&fromText));

  // From and to the UUID class, whose identity is kept.
  const CAuxUUID uuid(kText);
  const DbGen::CIID_Database fromUuid(uuid);
  EXPECT_EQ(fromUuid, fromText);
  DbGen::CID assigned;
  assigned = fromUuid;
  EXPECT_EQ(assigned, uuid);
  EXPECT_FALSE(assigned < fromText || assigned > fromText);
  EXPECT_EQ(assigned.RawCmp(fromText), 0);

  // Equal identifiers hash equally, as their UUID does.
  DbGen::CID mutableId(kText);
  DbGen::CIID_Database mutableDatabase(uuid);
  EXPECT_EQ(HashKey(fromText), HashKey(uuid));
  EXPECT_EQ(HashKey(mutableId), HashKey(uuid));
  EXPECT_EQ(HashKey(fromUuid), HashKey(uuid));
  EXPECT_EQ(HashKey(mutableDatabase), HashKey(uuid));

  // A clone is a plain CAuxUUID.
  Aux::CObj* clone = fromText.Clone();
  EXPECT_EQ(dynamic_cast<CAuxUUID*>(clone)->GetRuntimeClass(), RUNTIME_CLASS(CAuxUUID));
  delete clone;
}

TEST(CID, RuntimeClasses) {
  const struct {
    CRuntimeClass* runtimeClass;
    const char* name;
    CRuntimeClass* base;
  } cases[] = {
      {RUNTIME_CLASS(DbGen::CID), "CID", RUNTIME_CLASS(CAuxUUID)},
      {RUNTIME_CLASS(DbGen::CIID_Database), "CIID_Database", RUNTIME_CLASS(DbGen::CID)},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.runtimeClass->m_lpszClassName, c.name);
    EXPECT_EQ(c.runtimeClass->m_wSchema, 0u) << c.name;
    EXPECT_EQ(c.runtimeClass->m_pBaseClass, c.base) << c.name;
    CObject* created = c.runtimeClass->CreateObject();
    ASSERT_NE(created, nullptr) << c.name;
    EXPECT_EQ(created->GetRuntimeClass(), c.runtimeClass);
    EXPECT_TRUE(static_cast<DbGen::CID*>(created)->IsUnknown()) << c.name;
    delete created;
  }
}

using CIDRegistry = PyxTest::TempRegistry;

TEST_F(CIDRegistry, RoundTripAndMisses) {
  const char* const key = "Software\\PYX\\Ids";
  const DbGen::CID stored(kText);
  stored.WriteToRegistry(key, "Last", HKEY_LOCAL_MACHINE);
  {
    Reg::CRegistry registry(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(registry.CreateKey(key), ERROR_SUCCESS);
    ASSERT_EQ(registry.SetStringValue("Empty", ""), ERROR_SUCCESS);
    ASSERT_EQ(registry.SetStringValue("Garbage", "not an id"), ERROR_SUCCESS);
    std::string value;
    ASSERT_EQ(registry.QueryStringValue("Last", value), ERROR_SUCCESS);
    EXPECT_EQ(value, kText) << "the value is the text form";
  }

  DbGen::CIID_Database read;
  EXPECT_TRUE(read.ReadFromRegistry(key, "Last", HKEY_LOCAL_MACHINE));
  EXPECT_EQ(read, stored);
  // A value that names no identifier reads as the unknown one.
  EXPECT_TRUE(read.ReadFromRegistry(key, "Garbage", HKEY_LOCAL_MACHINE));
  EXPECT_TRUE(read.IsUnknown());

  const struct {
    const char* name;
    const char* key;
    const char* value;
    HKEY root;
  } misses[] = {
      {"missing key", "Software\\PYX\\Nothing", "Last", HKEY_LOCAL_MACHINE},
      {"other root", key, "Last", HKEY_CURRENT_USER},
      {"missing value", key, "Nothing", HKEY_LOCAL_MACHINE},
      {"empty value", key, "Empty", HKEY_LOCAL_MACHINE},
  };
  for (const auto& m : misses) {
    DbGen::CID unchanged;
    unchanged.CreateNew();
    const DbGen::CID before(unchanged);
    EXPECT_FALSE(unchanged.ReadFromRegistry(m.key, m.value, m.root)) << m.name;
    EXPECT_EQ(unchanged, before) << m.name;
  }
}

}  // namespace
