// Host objects in the BLOB side tables: storing, rewriting and reading them
// back through the accessor, and taking them out of a fetched row.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "dbgen/blob_stream.h"
#include "dbgen/blob_table.h"
#include "dbgen/exception.h"
#include "dbgen/transaction.h"
#include "platform/mfc/cexception.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/mem_archiver.h"
#include "platform/win/hresult.h"
#include "test_model.h"
#include "thrown.h"

namespace PyxTest {
namespace {

std::string ImageOf(const CObject* object) {
  Aux::CMemArchiver image;
  image.WriteObject(object);
  return std::string(reinterpret_cast<const char*>(image.GetData()), std::size_t(image.GetSize()));
}

class BlobSideTableTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    m_path = Path("model.mdb");
    CreateModelFile(m_path);
    ASSERT_TRUE(accessor.Open(Params(JetString(m_path)), nullptr));
    owner = AddThing("owner");
  }
  void TearDown() override {
    accessor.Close();
    ModelTest::TearDown();
  }

  CAuxUUID AddThing(const char* name) {
    const CAuxUUID id;
    DThing thing;
    thing.strName = name;
    accessor.Tab_Thing()->Insert(KThing(id), thing, nullptr);
    return id;
  }

  // Rows of the side table for `id`, and their nDataSize and BLOB length,
  // read with the engine itself.
  struct Stored {
    int rows = 0;
    int nDataSize = -1;
    int length = -1;
  };
  Stored Query(const CAuxUUID& id) {
    Stored stored;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT nDataSize, length(blobData) FROM BThing WHERE Id=?", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(statement, 1, id.GetString(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      ++stored.rows;
      stored.nDataSize = sqlite3_column_int(statement, 0);
      stored.length = sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return stored;
  }
  // Overwrites the stored image of `id` with raw bytes.
  void Damage(const CAuxUUID& id, const std::string& bytes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE BThing SET blobData=?, nDataSize=? WHERE Id=?", -1, &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(statement, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, int(bytes.size()));
    sqlite3_bind_text(statement, 3, id.GetString(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  ModelAccessor accessor;
  CAuxUUID owner;

 private:
  std::string m_path;
};

TEST_F(BlobSideTableTest, InsertStoresTheImageOnceAndRefusesASecondRow) {
  const unsigned table = ModelAccessor::kThingBlob;
  EXPECT_FALSE(accessor.IsBlobObject(owner, table));

  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new ModelNote("first", 1), false);
  accessor.InsertBlobObject(owner, table, keeper, nullptr);
  EXPECT_TRUE(accessor.IsBlobObject(owner, table));
  const std::string image = ImageOf(keeper.GetObject());
  const Stored stored = Query(owner);
  EXPECT_EQ(stored.rows, 1);
  EXPECT_EQ(stored.nDataSize, int(image.size()));
  EXPECT_EQ(stored.length, int(image.size()));

  // The second insert is refused; the first row stays.
  DbGen::CI_ObjectKeeper second;
  second.SetObject(new ModelNote("second", 2), false);
  EXPECT_EQ(Thrown([&] { accessor.InsertBlobObject(owner, table, second, nullptr); }), DB_E_INTEGRITYVIOLATION);
  DbGen::CI_ObjectKeeper read;
  accessor.GetBlobObject(owner, table, read);
  EXPECT_EQ(ImageOf(read.GetObject()), image);
  EXPECT_EQ(Query(owner).rows, 1);
}

TEST_F(BlobSideTableTest, ModifyInsertsThenRewritesTheOneRow) {
  const unsigned table = ModelAccessor::kThingBlob;
  accessor.ModifyBlobObject(owner, table, ModelNote("inserted", 1), nullptr);
  EXPECT_EQ(Query(owner).rows, 1);

  const ModelMark rewritten(2.5);
  accessor.ModifyBlobObject(owner, table, rewritten, nullptr);
  const Stored stored = Query(owner);
  EXPECT_EQ(stored.rows, 1);
  EXPECT_EQ(stored.nDataSize, int(ImageOf(&rewritten).size()));
  DbGen::CI_ObjectKeeper read;
  accessor.GetBlobObject(owner, table, read);
  ASSERT_NE(AfxDynamicDownCast<ModelMark>(read.GetObject()), nullptr);
  EXPECT_EQ(ImageOf(read.GetObject()), ImageOf(&rewritten));

  // Inside a host transaction nothing is committed here: the caller's
  // abort takes the rewrite back.
  {
    DbGen::CI_Transaction transaction(accessor, nullptr);
    accessor.ModifyBlobObject(owner, table, ModelNote("undone", 3), &transaction);
    transaction.Abort();
  }
  accessor.GetBlobObject(owner, table, read);
  EXPECT_EQ(ImageOf(read.GetObject()), ImageOf(&rewritten));
}

TEST_F(BlobSideTableTest, RowsWithoutTheirOwnerRecordAreRefused) {
  const unsigned table = ModelAccessor::kThingBlob;
  const CAuxUUID orphan;
  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new ModelNote("orphan", 0), false);
  EXPECT_EQ(Thrown([&] { accessor.InsertBlobObject(orphan, table, keeper, nullptr); }), DB_E_INTEGRITYVIOLATION);
  EXPECT_EQ(Thrown([&] { accessor.ModifyBlobObject(orphan, table, ModelNote("orphan", 0), nullptr); }),
            DB_E_INTEGRITYVIOLATION);
  EXPECT_EQ(Query(orphan).rows, 0);
  EXPECT_FALSE(accessor.IsBlobObject(orphan, table));
  // The refused modify left no transaction behind: the session still writes.
  accessor.ModifyBlobObject(owner, table, ModelNote("after", 1), nullptr);
  EXPECT_TRUE(accessor.IsBlobObject(owner, table));
}

TEST_F(BlobSideTableTest, GetGivesTheKeeperANewObjectOfTheStoredClass) {
  const unsigned table = ModelAccessor::kThingBlob;
  const ModelNote stored("stored", 42);
  accessor.ModifyBlobObject(owner, table, stored, nullptr);

  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new ModelNote("earlier", 7), false);
  const DbGen::CI_Object* earlier = keeper.GetObject();
  const int alive = ModelNote::s_alive;  // `stored` and the keeper's
  accessor.GetBlobObject(owner, table, keeper);
  ASSERT_TRUE(keeper.IsObject());
  EXPECT_NE(keeper.GetObject(), earlier);
  EXPECT_EQ(ModelNote::s_alive, alive) << "the earlier object was not deleted";
  const ModelNote* note = AfxDynamicDownCast<ModelNote>(keeper.GetObject());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->m_strText.str(), "stored");
  EXPECT_EQ(note->m_nValue, 42);
  EXPECT_EQ(ImageOf(note), ImageOf(&stored));

  // The stored class wins over the class the keeper held.
  DbGen::CI_ObjectKeeper markKeeper;
  markKeeper.SetObject(new ModelMark(1.0), false);
  accessor.GetBlobObject(owner, table, markKeeper);
  EXPECT_NE(AfxDynamicDownCast<ModelNote>(markKeeper.GetObject()), nullptr);
}

TEST_F(BlobSideTableTest, IdentifierWithoutAnObjectResetsOnlyAFullKeeper) {
  const unsigned table = ModelAccessor::kThingBlob;
  const CAuxUUID withoutRow = AddThing("no object");
  // A row whose BLOB is empty stores no object either.
  const CAuxUUID emptyRow = AddThing("empty object");
  accessor.ModifyBlobObject(emptyRow, table, ModelNote("gone", 1), nullptr);
  Damage(emptyRow, "");
  struct Case {
    const char* name;
    CAuxUUID id;
    bool full;
    int resets;
  } cases[] = {{"no row, empty keeper", withoutRow, false, 0},
               {"no row, full keeper", withoutRow, true, 1},
               {"empty BLOB, empty keeper", emptyRow, false, 0},
               {"empty BLOB, full keeper", emptyRow, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingKeeper keeper;
    if (c.full) keeper.SetObject(new ModelNote("held", 1), false);
    accessor.GetBlobObject(c.id, table, keeper);
    EXPECT_EQ(keeper.resets, c.resets);
    EXPECT_FALSE(keeper.IsObject());
  }
  // The base keeper keeps its object.
  DbGen::CI_ObjectKeeper keeper;
  keeper.SetObject(new ModelNote("held", 1), false);
  const DbGen::CI_Object* held = keeper.GetObject();
  accessor.GetBlobObject(withoutRow, table, keeper);
  EXPECT_EQ(keeper.GetObject(), held);
}

TEST_F(BlobSideTableTest, DamagedImagesRaiseAndLeaveTheKeeperAsItWas) {
  const unsigned table = ModelAccessor::kThingBlob;
  const std::string good = ImageOf(std::make_unique<ModelNote>("whole", 5).get());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 3)},
      {"unknown class", std::string("\xFF\xFF\x01\x00\x07\x00NoClass", 13)},
      {"not a host object", ImageOf(std::make_unique<CAuxUUID>().get())},
  };
  accessor.ModifyBlobObject(owner, table, ModelNote("whole", 5), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Damage(owner, c.bytes);
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new ModelMark(3.0), false);
    const DbGen::CI_Object* held = keeper.GetObject();
    const int alive = ModelNote::s_alive;
    bool archiveError = false;
    try {
      accessor.GetBlobObject(owner, table, keeper);
    } catch (CArchiveException* e) {
      archiveError = true;
      e->Delete();
    }
    EXPECT_TRUE(archiveError);
    EXPECT_EQ(keeper.GetObject(), held);
    EXPECT_EQ(ModelNote::s_alive, alive) << "a half-read object leaked";
  }
}

TEST_F(BlobSideTableTest, ObjectFromAFetchedRow) {
  const ModelNote stored("joined", 9);
  const std::string image = ImageOf(&stored);

  // A row with the image, as a join fetches it.
  auto fetched = [&](DbGen::CISSHelper& stream, RowDef_DbGen::Blob& row) {
    stream.Write(image.data(), ULONG(image.size()), nullptr);
    row.blobData = &stream;
    row.blobDataLength = ULONG(image.size());
    row.blobDataStatus = DBSTATUS_S_OK;
    row.nDataSize = LONG(image.size());
  };

  {
    DbGen::CISSHelper stream;
    RowDef_DbGen::Blob row;
    fetched(stream, row);
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new ModelMark(1.0), false);
    EXPECT_TRUE(DbGen::_GetBlobObjectFromRow(row, keeper, true));
    EXPECT_EQ(ImageOf(keeper.GetObject()), image);
    EXPECT_EQ(row.blobData, &stream) << "the caller releases the stream";
  }
  // No side-table row (a NULL BLOB), an empty BLOB, or no read: false, and
  // the keeper keeps what it held.
  struct Case {
    const char* name;
    DBSTATUS status;
    bool bRead;
  } cases[] = {{"NULL BLOB", DBSTATUS_S_ISNULL, true}, {"empty BLOB", DBSTATUS_S_OK, true},
               {"not read", DBSTATUS_S_OK, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbGen::CISSHelper stream;
    RowDef_DbGen::Blob row;
    if (!c.bRead) fetched(stream, row);
    row.blobDataStatus = c.status;
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new ModelMark(1.0), false);
    const DbGen::CI_Object* held = keeper.GetObject();
    EXPECT_FALSE(DbGen::_GetBlobObjectFromRow(row, keeper, c.bRead));
    EXPECT_EQ(keeper.GetObject(), held);
  }
}

TEST_F(BlobSideTableTest, UnknownBlobTableNumbersRaise) {
  ModelAccessor withoutTables(false);
  DbGen::CI_ObjectKeeper keeper;
  EXPECT_EQ(Thrown([&] { accessor.IsBlobObject(owner, 1); }), E_INVALIDARG);
  EXPECT_EQ(Thrown([&] { withoutTables.GetBlobObject(owner, 0, keeper); }), E_INVALIDARG);
  EXPECT_EQ(Thrown([&] { withoutTables.ModifyBlobObject(owner, 0, ModelNote(), nullptr); }), E_INVALIDARG);
}

}  // namespace
}  // namespace PyxTest
