// CPHD (owning holder of an operation) and CPOH (owning holder that travels
// through archives by class).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/archive_bytes.h"
#include "dbgen/holders.h"
#include "dbgen/id.h"
#include "dbgen/open_params.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/carray.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"

// A class of the host whose archive name is also "CID": with the host's
// module state current, a lookup by name finds it before the library's.
namespace HostSide {
class CID : public CObject {
  DECLARE_SERIAL(CID)
 public:
  void Serialize(CArchive& ar) override {
    BYTE raw[16];
    if (ar.IsLoading()) ar.Read(raw, sizeof(raw));
  }
};
IMPLEMENT_SERIAL(CID, CObject, 0)
}  // namespace HostSide

namespace {

// Identifiers that count their destruction, to see which object a load
// deletes.
int g_countedAlive = 0;
class CountedId : public DbGen::CID {
 public:
  explicit CountedId(const char* text) : DbGen::CID(text) { ++g_countedAlive; }
  ~CountedId() override { --g_countedAlive; }
};

const char* const kId1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
const char* const kId2 = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

using PyxTest::AppendClass;
using PyxTest::AppendGuid;
using PyxTest::AppendWord;
using PyxTest::Bytes;
using PyxTest::LoadCause;
using PyxTest::Store;

TEST(CPHD, OwnsUntilHandedOver) {
  {
    CPHD<CountedId> holder(new CountedId(kId1));
    EXPECT_EQ(g_countedAlive, 1);
    // Exchange hands the earlier object back without deleting it.
    CountedId* first = holder.Exchange(new CountedId(kId2));
    EXPECT_EQ(g_countedAlive, 2);
    EXPECT_STREQ(first->GetString(), kId1);
    delete first;
    EXPECT_STREQ(holder.Get()->GetString(), kId2);
  }
  EXPECT_EQ(g_countedAlive, 0) << "destruction deletes the held object";

  CountedId* detached = nullptr;
  {
    CPHD<CountedId> holder(new CountedId(kId1));
    detached = holder.Detach();
    EXPECT_EQ(holder.Get(), nullptr);
  }
  ASSERT_EQ(g_countedAlive, 1) << "a detached object survives its holder";
  delete detached;
  EXPECT_EQ(g_countedAlive, 0);

  CPHD<CountedId> empty(nullptr);
  CountedId* assigned = new CountedId(kId2);
  EXPECT_EQ(empty = assigned, assigned);
  EXPECT_EQ(empty.Get(), assigned);
}

// Class records on first appearance (name of the class table, schema 0),
// class references afterwards, the null object for an empty holder.
TEST(CPOH, ArchiveBytes) {
  CPOH<DbGen::CID> ids[3] = {CPOH<DbGen::CID>(new DbGen::CID(kId1)), CPOH<DbGen::CID>(),
                             CPOH<DbGen::CID>(new DbGen::CID(kId2))};
  CPOH<DbGen::CIID_Database> database(new DbGen::CIID_Database(DbGen::CID(kId2)));
  CPOH<DbGen::CI_DbOpenParams> params(new DbGen::CI_DbOpenParams);
  params->SetInitString("Data Source=a.mdb");

  CMemFile file;
  Store(file, [&](CArchive& ar) {
    SerializeElements(ar, ids, 3);
    ar << database << params;
  });

  std::vector<BYTE> expected;
  AppendClass(expected, "CID");  // index 1; the object is index 2
  AppendGuid(expected, kId1);
  AppendWord(expected, 0x0000);      // the empty holder
  AppendWord(expected, 0x8000 | 1);  // class CID again; the object is index 3
  AppendGuid(expected, kId2);
  AppendClass(expected, "CIID_Database");  // 4, object 5
  AppendGuid(expected, kId2);
  AppendClass(expected, "CI_DbOpenParams");  // 6, object 7
  expected.push_back(17);
  const char* text = "Data Source=a.mdb";
  expected.insert(expected.end(), text, text + 17);
  EXPECT_EQ(Bytes(file), expected);
}

TEST(CPOH, LoadReplacesAndDeletesTheHeldObject) {
  CMemFile file;
  Store(file, [&](CArchive& ar) {
    CPOH<DbGen::CID> stored[2] = {CPOH<DbGen::CID>(new DbGen::CIID_Database(DbGen::CID(kId1))),
                                  CPOH<DbGen::CID>(new DbGen::CID(kId2))};
    SerializeElements(ar, stored, 2);
  });

  CPOH<DbGen::CID> loaded[2] = {CPOH<DbGen::CID>(new CountedId(kId2)), CPOH<DbGen::CID>()};
  ASSERT_EQ(g_countedAlive, 1);
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { SerializeElements(ar, loaded, 2); }), -1);
  EXPECT_EQ(g_countedAlive, 0) << "the object held before is deleted";
  ASSERT_NE(loaded[0].Get(), nullptr);
  ASSERT_NE(loaded[1].Get(), nullptr);
  // A class derived from T comes back as itself.
  EXPECT_EQ(loaded[0]->GetRuntimeClass(), RUNTIME_CLASS(DbGen::CIID_Database));
  EXPECT_STREQ(loaded[0]->GetString(), kId1);
  EXPECT_EQ(loaded[1]->GetRuntimeClass(), RUNTIME_CLASS(DbGen::CID));
  EXPECT_STREQ(loaded[1]->GetString(), kId2);

  // The archive's direction decides, not the operator's.
  CPOH<DbGen::CID> single(new CountedId(kId1));
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { ar << single; }), -1);
  EXPECT_EQ(g_countedAlive, 0);
  ASSERT_NE(single.Get(), nullptr);
  EXPECT_STREQ(single->GetString(), kId1);
}

TEST(CPOH, LoadFailures) {
  // An empty holder stored: the load raises badClass and leaves the holder
  // empty, its earlier object deleted.
  CMemFile empty;
  Store(empty, [](CArchive& ar) { ar << CPOH<DbGen::CI_DbOpenParams>(); });
  CPOH<DbGen::CID> holder(new CountedId(kId1));
  EXPECT_EQ(LoadCause(empty, [&](CArchive& ar) { ar >> holder; }), CArchiveException::badClass);
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_EQ(g_countedAlive, 0);

  // An object of another class: refused by the archive, the holder keeps
  // what it held.
  CMemFile other;
  Store(other, [](CArchive& ar) {
    DbGen::CI_DbOpenParams params;
    ar << CPOH<DbGen::CI_DbOpenParams>(new DbGen::CI_DbOpenParams(params));
  });
  holder.Set(new CountedId(kId2));
  EXPECT_EQ(LoadCause(other, [&](CArchive& ar) { ar >> holder; }), CArchiveException::badClass);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_STREQ(holder->GetString(), kId2);
  holder.Set(nullptr);

  // One object written twice (a reference the second time) would be owned
  // by two holders: the second load is refused, nothing is freed twice.
  CMemFile shared;
  DbGen::CID id(kId1);
  Store(shared, [&](CArchive& ar) {
    ar.WriteObject(&id);
    ar.WriteObject(&id);
  });
  CPOH<DbGen::CID> two[2];
  EXPECT_EQ(LoadCause(shared, [&](CArchive& ar) { SerializeElements(ar, two, 2); }),
            CArchiveException::badIndex);
  ASSERT_NE(two[0].Get(), nullptr);
  EXPECT_STREQ(two[0]->GetString(), kId1);
  EXPECT_EQ(two[1].Get(), nullptr);

  // A truncated object: the archive's own exception, the holder unchanged.
  CMemFile truncated;
  Store(truncated, [](CArchive& ar) { ar << CPOH<DbGen::CID>(new DbGen::CID(kId1)); });
  truncated.SetLength(truncated.GetLength() - 1);
  holder.Set(new CountedId(kId2));
  EXPECT_EQ(LoadCause(truncated, [&](CArchive& ar) { ar >> holder; }), CArchiveException::endOfFile);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_STREQ(holder->GetString(), kId2);
  holder.Set(nullptr);
  EXPECT_EQ(g_countedAlive, 0);
}

// The readers make the library's module state current, so that its class
// names win over a host class of the same name.
TEST(CPOH, ReadersResolveTheLibrarysClasses) {
  CMemFile file;
  Store(file, [](CArchive& ar) {
    DbGen::CID id(kId1);
    ar << &id;
  });
  {
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObject* plain = ar.ReadObject(nullptr);
    EXPECT_TRUE(plain->IsKindOf(RUNTIME_CLASS(HostSide::CID))) << "host state: the host's class";
    delete plain;
  }
  DbGen::CID* read = nullptr;
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { LoadFromArchive(read, ar); }), -1);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetString(), kId1);
  delete read;
  read = nullptr;
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { DbGen::operator>>(ar, read); }), -1);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetString(), kId1);
  delete read;
  CPOH<DbGen::CID> holder;
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { ar >> holder; }), -1);
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_STREQ(holder->GetString(), kId1);
}

// Holders copy their object (class included), so that they can live in
// the framework's arrays, and the arrays serialize through the holders.
TEST(CPOH, CopiesAndArrays) {
  CPOH<DbGen::CID> original(new DbGen::CIID_Database(DbGen::CID(kId1)));
  CPOH<DbGen::CID> copy(original);
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_NE(copy.Get(), original.Get());
  EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(DbGen::CIID_Database));
  EXPECT_STREQ(copy->GetString(), kId1);
  copy = copy;
  EXPECT_STREQ(copy->GetString(), kId1);
  copy = CPOH<DbGen::CID>();
  EXPECT_EQ(copy.Get(), nullptr);

  CArray<CPOH<DbGen::CID>, const CPOH<DbGen::CID>&> stored;
  stored.Add(original);
  stored.Add(CPOH<DbGen::CID>(new DbGen::CID(kId2)));
  CMemFile file;
  Store(file, [&](CArchive& ar) { stored.Serialize(ar); });
  CArray<CPOH<DbGen::CID>, const CPOH<DbGen::CID>&> loaded;
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
  ASSERT_EQ(loaded.GetSize(), 2);
  EXPECT_STREQ(loaded[0]->GetString(), kId1);
  EXPECT_EQ(loaded[0]->GetRuntimeClass(), RUNTIME_CLASS(DbGen::CIID_Database));
  EXPECT_STREQ(loaded[1]->GetString(), kId2);
}

}  // namespace
