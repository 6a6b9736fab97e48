// Commands and row sets over row classes, against the real provider:
// inserting, reading, changing and deleting rows through numbered accessors,
// parameters taken from the row, NULL values, BLOBs through streams, search
// rows and join rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "test_rows.h"

namespace {

using atltest::CopyText;
using atltest::Database;
using atltest::iLayer;
using atltest::Layer;
using atltest::Layer_SearchByMaterial;
using atltest::Points;
using atltest::Sample;

template <class R>
using Rows = ATL::CCommand<ATL::CAccessor<R>, ATL::CRowset, ATL::CNoMultipleResults>;

// The properties the library opens every row set with.
ATL::CDBPropSet RowsetProperties() {
  ATL::CDBPropSet set(DBPROPSET_ROWSET);
  set.AddProperty(DBPROP_IRowsetChange, true);
  set.AddProperty(DBPROP_UPDATABILITY, LONG(DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT));
  set.AddProperty(DBPROP_DELAYSTORAGEOBJECTS, false);
  set.AddProperty(DBPROP_LOCKMODE, LONG(DBPROPVAL_LM_SINGLEROW));
  return set;
}

template <class R>
HRESULT OpenRows(Rows<R>& rows, const ATL::CSession& session, const char* sql) {
  ATL::CDBPropSet set = RowsetProperties();
  return rows.Open(session, sql, &set);
}

// Opens the Points row of `id` and fetches it through accessor 0.
void FetchPoint(Rows<Points>& rows, const ATL::CSession& session, const char* id) {
  CopyText(rows.Id, sizeof(rows.Id), id);
  ASSERT_EQ(OpenRows(rows, session, "SELECT * FROM Points WHERE Id=?"), S_OK);
  ASSERT_EQ(rows.MoveNext(), S_OK);
  ASSERT_EQ(rows.GetData(0), S_OK);
}

// A stream over bytes of the test, as the library's own write streams are:
// Release counts and never destroys.
class TestStream : public ISequentialStream {
 public:
  explicit TestStream(std::string data) : m_data(std::move(data)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_ISequentialStream) return E_NOINTERFACE;
    *ppv = static_cast<ISequentialStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ULONG(++refs); }
  ULONG Release() override {
    ++releases;
    return ULONG(--refs);
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    const ULONG n = ULONG(std::min<std::size_t>(cb, m_data.size() - m_pos));
    std::memcpy(pv, m_data.data() + m_pos, n);
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

  int refs = 1;
  int releases = 0;

 private:
  std::string m_data;
  std::size_t m_pos = 0;
};

std::string ReadAll(ISequentialStream* stream) {
  std::string out;
  char chunk[1024];
  for (;;) {
    ULONG n = 0;
    const HRESULT hr = stream->Read(chunk, sizeof(chunk), &n);
    if (FAILED(hr)) return "<read failed>";
    out.append(chunk, n);
    if (n < sizeof(chunk)) return out;
  }
}

class Command : public Database {
 protected:
  void InsertSample(const char* id, const char* name, double length, short shape) {
    Rows<Sample> rows;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample"), S_OK);
    CopyText(rows.Id, sizeof(rows.Id), id);
    CopyText(rows.strName, sizeof(rows.strName), name);
    rows.fLength = length;
    rows.nShape = shape;
    ASSERT_EQ(rows.Insert(0, true), S_OK);
  }

  void InsertLayer(const char* sample, short index, const char* material, double thickness) {
    Rows<Layer> rows;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Layer"), S_OK);
    CopyText(rows.IdSample, sizeof(rows.IdSample), sample);
    rows.nIndex = index;
    rows.dwIdMaterialStatus = material ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    CopyText(rows.IdMaterial, sizeof(rows.IdMaterial), material ? material : "ignored when NULL");
    rows.fThickness = thickness;
    ASSERT_EQ(rows.Insert(), S_OK);
  }
};

TEST_F(Command, TextKeyInsertGetSetDelete) {
  InsertSample("a", "first", 1.5, 1);
  InsertSample("b", "second", 2.5, 2);
  EXPECT_EQ(Count("Sample"), 2);

  {
    // The key travels as a parameter read from the row at execute time.
    Rows<Sample> rows;
    CopyText(rows.Id, sizeof(rows.Id), "b");
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample WHERE Id=?"), S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    EXPECT_STREQ(rows.strName, "");  // no accessor is automatic: the move fetched nothing
    ASSERT_EQ(rows.GetData(0), S_OK);
    EXPECT_STREQ(rows.Id, "b");
    EXPECT_STREQ(rows.strName, "second");
    EXPECT_EQ(rows.fLength, 2.5);
    EXPECT_EQ(rows.nShape, 2);

    CopyText(rows.strName, sizeof(rows.strName), "changed");
    rows.fLength = 9.0;
    ASSERT_EQ(rows.SetData(0), S_OK);
    EXPECT_EQ(rows.MoveNext(), DB_S_ENDOFROWSET);
    EXPECT_EQ(rows.GetData(0), DB_E_BADROWHANDLE);
    EXPECT_EQ(rows.SetData(0), DB_E_BADROWHANDLE);
    EXPECT_EQ(rows.Delete(), DB_E_BADROWHANDLE);  // no current row: nothing is deleted
    EXPECT_EQ(rows.GetData(2), DB_E_BADACCESSORHANDLE);
  }
  EXPECT_EQ(Count("Sample WHERE strName = 'changed' AND fLength = 9"), 1);
  EXPECT_EQ(Count("Sample"), 2);

  {
    Rows<Sample> rows;
    CopyText(rows.Id, sizeof(rows.Id), "a");
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample WHERE Id=?"), S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    ASSERT_EQ(rows.Delete(), S_OK);
  }
  EXPECT_EQ(Count("Sample"), 1);

  {
    // A duplicate key is refused; after an insert that kept its row handle
    // there is no current row to change.
    Rows<Sample> rows;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample"), S_OK);
    CopyText(rows.Id, sizeof(rows.Id), "b");
    EXPECT_EQ(rows.Insert(0), DB_E_INTEGRITYVIOLATION);
    CopyText(rows.Id, sizeof(rows.Id), "c");
    ASSERT_EQ(rows.Insert(0, true), S_OK);
    EXPECT_FALSE(rows.HasCurrentRow());
    EXPECT_EQ(rows.SetData(0), DB_E_BADROWHANDLE);
  }
  EXPECT_EQ(Count("Sample"), 2);
}

TEST_F(Command, TwoColumnKeyParametersAndKeyAccessor) {
  InsertLayer("s1", 1, "m1", 0.1);
  InsertLayer("s1", 2, "m2", 0.2);
  InsertLayer("s2", 1, "m1", 0.3);

  const struct {
    const char* sample;
    short index;
    double thickness;
  } cases[] = {{"s1", 1, 0.1}, {"s1", 2, 0.2}, {"s2", 1, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sample << " " << c.index);
    Rows<Layer> rows;
    CopyText(rows.IdSample, sizeof(rows.IdSample), c.sample);
    rows.nIndex = c.index;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Layer WHERE IdSample=? AND nIndex=?"), S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    // Accessor 1 reads the key columns only.
    rows.fThickness = -1;
    CopyText(rows.IdSample, sizeof(rows.IdSample), "");
    rows.nIndex = 0;
    ASSERT_EQ(rows.GetData(1), S_OK);
    EXPECT_STREQ(rows.IdSample, c.sample);
    EXPECT_EQ(rows.nIndex, c.index);
    EXPECT_EQ(rows.fThickness, -1);
    ASSERT_EQ(rows.GetData(0), S_OK);
    EXPECT_EQ(rows.fThickness, c.thickness);
    EXPECT_EQ(rows.MoveNext(), DB_S_ENDOFROWSET);
  }

  // A search row: the layer's columns with its own parameter.
  Rows<Layer_SearchByMaterial> search;
  search.dwIdMaterialStatus = DBSTATUS_S_OK;
  CopyText(search.IdMaterial, sizeof(search.IdMaterial), "m1");
  ASSERT_EQ(OpenRows(search, m_session, "SELECT * FROM Layer WHERE IdMaterial=? ORDER BY IdSample"), S_OK);
  std::vector<std::string> found;
  while (search.MoveNext() == S_OK) {
    ASSERT_EQ(search.GetData(1), S_OK);
    found.push_back(std::string(search.IdSample) + "/" + std::to_string(search.nIndex));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"s1/1", "s2/1"}));
}

TEST_F(Command, NullWithAndWithoutStatusPart) {
  InsertLayer("s1", 1, nullptr, 0.1);
  InsertLayer("s1", 2, "m2", 0.2);
  EXPECT_EQ(Count("Layer WHERE IdMaterial IS NULL"), 1);

  {
    Rows<Layer> rows;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Layer ORDER BY nIndex"), S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    ASSERT_EQ(rows.GetData(0), S_OK);
    EXPECT_EQ(rows.dwIdMaterialStatus, DWORD(DBSTATUS_S_ISNULL));
    ASSERT_EQ(rows.MoveNext(), S_OK);
    ASSERT_EQ(rows.GetData(0), S_OK);
    EXPECT_EQ(rows.dwIdMaterialStatus, DWORD(DBSTATUS_S_OK));
    EXPECT_STREQ(rows.IdMaterial, "m2");
  }

  // A NULL where the binding has no status part cannot be told: the fetch
  // reports it and the other columns still arrive.
  ASSERT_EQ(Execute("INSERT INTO Sample (Id, fLength) VALUES ('n', 4)"), S_OK);
  Rows<Sample> rows;
  ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample"), S_OK);
  ASSERT_EQ(rows.MoveNext(), S_OK);
  EXPECT_EQ(rows.GetData(0), DB_S_ERRORSOCCURRED);
  EXPECT_STREQ(rows.Id, "n");
  EXPECT_EQ(rows.fLength, 4);
}

TEST_F(Command, BlobThroughStreamsAndFreeRecordMemory) {
  std::string payload(3000, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 7);
  TestStream written(payload);
  {
    Rows<Points> rows;
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Points"), S_OK);
    CopyText(rows.Id, sizeof(rows.Id), "p");
    rows.nDataSize = LONG(payload.size());
    rows.blobData = &written;
    rows.blobDataLength = ULONG(payload.size());
    rows.blobDataStatus = DBSTATUS_S_OK;
    ASSERT_EQ(rows.Insert(0, true), S_OK);
    EXPECT_EQ(written.refs, 0);  // the provider took over the row's reference
    const int releases = written.releases;
    rows.FreeRecordMemory();
    EXPECT_EQ(written.releases, releases + 1);
    EXPECT_EQ(rows.blobData, &written);  // the pointer stays for its owner to clear

    // A column whose status says NULL holds no object to release.
    rows.blobDataStatus = DBSTATUS_S_ISNULL;
    rows.FreeRecordMemory();
    EXPECT_EQ(written.releases, releases + 1);
    rows.blobData = nullptr;
  }
  ASSERT_EQ(Execute("INSERT INTO Points (Id, nDataSize) VALUES ('null', 0)"), S_OK);

  const struct {
    const char* id;
    DBSTATUS status;
    std::string data;
  } cases[] = {{"p", DBSTATUS_S_OK, payload}, {"null", DBSTATUS_S_ISNULL, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Rows<Points> rows;
    ASSERT_NO_FATAL_FAILURE(FetchPoint(rows, m_session, c.id));
    EXPECT_EQ(rows.nDataSize, LONG(c.data.size()));
    ASSERT_EQ(rows.blobDataStatus, c.status);
    if (c.status == DBSTATUS_S_OK) {
      ASSERT_NE(rows.blobData, nullptr);
      EXPECT_EQ(rows.blobDataLength, ULONG(c.data.size()));
      EXPECT_TRUE(ReadAll(rows.blobData) == c.data);
    } else {
      EXPECT_EQ(rows.blobData, nullptr);
    }
    // Releases the provider's stream (a leak otherwise).
    rows.FreeRecordMemory();
    rows.blobData = nullptr;
  }
}

// Row objects of one class share its bindings, each placed over itself: two
// objects open at once each send their own parameter, receive their own
// columns, write their own members and release their own streams.
TEST_F(Command, RowObjectsOpenAtOnceEachUseTheirOwnMembers) {
  ASSERT_EQ(Execute("INSERT INTO Points (Id, nDataSize) VALUES ('a', 1)"), S_OK);
  ASSERT_EQ(Execute("INSERT INTO Points (Id, nDataSize) VALUES ('b', 2)"), S_OK);
  auto a = std::make_unique<Rows<Points>>();
  auto b = std::make_unique<Rows<Points>>();
  CopyText(a->Id, sizeof(a->Id), "a");
  CopyText(b->Id, sizeof(b->Id), "b");
  ASSERT_EQ(OpenRows(*a, m_session, "SELECT * FROM Points WHERE Id=?"), S_OK);
  ASSERT_EQ(OpenRows(*b, m_session, "SELECT * FROM Points WHERE Id=?"), S_OK);
  ASSERT_EQ(a->MoveNext(), S_OK);
  ASSERT_EQ(b->MoveNext(), S_OK);
  ASSERT_EQ(b->GetData(0), S_OK);
  ASSERT_EQ(a->GetData(0), S_OK);
  EXPECT_EQ(a->nDataSize, 1);
  EXPECT_EQ(b->nDataSize, 2);
  EXPECT_EQ(a->blobDataStatus, DBSTATUS_S_ISNULL);
  EXPECT_EQ(b->blobDataStatus, DBSTATUS_S_ISNULL);

  TestStream streamA("x"), streamB("y");
  a->blobData = &streamA;
  b->blobData = &streamB;
  a->blobDataStatus = b->blobDataStatus = DBSTATUS_S_OK;
  a->FreeRecordMemory();
  EXPECT_EQ(streamA.releases, 1);
  EXPECT_EQ(streamB.releases, 0);
  b->FreeRecordMemory();
  EXPECT_EQ(streamA.releases, 1);
  EXPECT_EQ(streamB.releases, 1);

  // The blob column is left out of the change and the insert.
  a->blobDataStatus = b->blobDataStatus = DBSTATUS_S_IGNORE;
  a->nDataSize = 10;
  b->nDataSize = 20;
  ASSERT_EQ(b->SetData(0), S_OK);
  ASSERT_EQ(a->SetData(0), S_OK);
  CopyText(a->Id, sizeof(a->Id), "c");
  a->nDataSize = 30;
  ASSERT_EQ(a->Insert(0), S_OK);
  a.reset();
  b.reset();

  const struct {
    const char* id;
    LONG size;
  } stored[] = {{"a", 10}, {"b", 20}, {"c", 30}};
  for (const auto& c : stored) {
    SCOPED_TRACE(c.id);
    Rows<Points> rows;
    ASSERT_NO_FATAL_FAILURE(FetchPoint(rows, m_session, c.id));
    EXPECT_EQ(rows.nDataSize, c.size);
  }
}

// An automatic accessor and a manual one that binds another column.
struct PointsSplit {
  char Id[41];
  LONG nDataSize;

  PointsSplit() { std::memset(this, 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(PointsSplit, 2)
    BEGIN_ACCESSOR(0, true)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I4, nDataSize)
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};

// Row sets walked row by row, two at once, each through both accessors:
// every fetch, the first and those after it, lands in its own object.
TEST_F(Command, RowObjectsWalkedAtOnceFetchEveryRowIntoThemselves) {
  const int kRows = 4;
  for (int i = 0; i < kRows; ++i) {
    const std::string sql =
        "INSERT INTO Points (Id, nDataSize) VALUES ('p" + std::to_string(i) + "', " + std::to_string(i * 10) + ")";
    ASSERT_EQ(Execute(sql.c_str()), S_OK);
  }
  auto a = std::make_unique<Rows<PointsSplit>>();
  auto b = std::make_unique<Rows<PointsSplit>>();
  ASSERT_EQ(OpenRows(*a, m_session, "SELECT * FROM Points ORDER BY Id"), S_OK);
  ASSERT_EQ(OpenRows(*b, m_session, "SELECT * FROM Points ORDER BY Id DESC"), S_OK);
  for (int i = 0; i < kRows; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(a->MoveNext(), S_OK);
    ASSERT_EQ(a->GetData(1), S_OK);
    EXPECT_EQ(a->Id, "p" + std::to_string(i));
    EXPECT_EQ(a->nDataSize, i * 10);
    ASSERT_EQ(b->MoveNext(), S_OK);
    ASSERT_EQ(b->GetData(1), S_OK);
    EXPECT_EQ(b->Id, "p" + std::to_string(kRows - 1 - i));
    EXPECT_EQ(b->nDataSize, (kRows - 1 - i) * 10);
  }
  EXPECT_EQ(a->MoveNext(), DB_S_ENDOFROWSET);
  EXPECT_EQ(b->MoveNext(), DB_S_ENDOFROWSET);
}

// Both accessors bind the same stream member.
struct PointsTwice {
  char Id[41];
  ISequentialStream* blobData;
  DBSTATUS blobDataStatus;

  PointsTwice() { std::memset(this, 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(PointsTwice, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      BLOB_ENTRY_STATUS(3, IID_ISequentialStream, STGM_READ, blobData, blobDataStatus)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      BLOB_ENTRY_STATUS(3, IID_ISequentialStream, STGM_READ, blobData, blobDataStatus)
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};

TEST_F(Command, FreeRecordMemoryReleasesAStreamBoundTwiceOnceAndForgottenBindingsNever) {
  TestStream held("x");
  Rows<PointsTwice> rows;
  ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Points"), S_OK);
  rows.blobData = &held;
  rows.blobDataStatus = DBSTATUS_S_OK;
  rows.FreeRecordMemory();
  EXPECT_EQ(held.releases, 1);
  rows.ReleaseAccessors();
  rows.FreeRecordMemory();
  EXPECT_EQ(held.releases, 1);
  rows.blobData = nullptr;
}

TEST_F(Command, JoinRowFetchesEveryPartOnEachMove) {
  InsertSample("s1", "one", 10, 3);
  InsertLayer("s1", 1, "m1", 0.1);
  InsertLayer("s1", 2, nullptr, 0.2);
  InsertLayer("orphan", 1, "m1", 0.3);

  const char* kJoin =
      "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample"
      " WHERE Layer.IdSample=? ORDER BY Layer.nIndex";
  Rows<iLayer> rows;
  CopyText(rows.m_szParam, sizeof(rows.m_szParam), "s1");
  rows.m_dwParamStatus = DBSTATUS_S_OK;
  ASSERT_EQ(OpenRows(rows, m_session, kJoin), S_OK);
  ASSERT_EQ(rows.MoveNext(), S_OK);
  EXPECT_STREQ(rows.m_Layer.IdSample, "s1");
  EXPECT_EQ(rows.m_Layer.nIndex, 1);
  EXPECT_STREQ(rows.m_Layer.IdMaterial, "m1");
  EXPECT_STREQ(rows.m_Sample.Id, "s1");
  EXPECT_STREQ(rows.m_Sample.strName, "one");
  EXPECT_EQ(rows.m_Sample.fLength, 10);
  EXPECT_EQ(rows.m_Sample.nShape, 3);
  ASSERT_EQ(rows.MoveNext(), S_OK);
  EXPECT_EQ(rows.m_Layer.nIndex, 2);
  EXPECT_EQ(rows.m_Layer.dwIdMaterialStatus, DWORD(DBSTATUS_S_ISNULL));
  EXPECT_EQ(rows.m_Layer.fThickness, 0.2);
  EXPECT_EQ(rows.MoveNext(), DB_S_ENDOFROWSET);

  // The same command object runs a new text: the earlier result is gone.
  // A layer without its sample brings NULLs into columns without a status
  // part, which the move reports.
  CopyText(rows.m_szParam, sizeof(rows.m_szParam), "orphan");
  ASSERT_EQ(OpenRows(rows, m_session, kJoin), S_OK);
  EXPECT_EQ(rows.MoveNext(), DB_S_ERRORSOCCURRED);
  EXPECT_STREQ(rows.m_Layer.IdSample, "orphan");
  EXPECT_EQ(rows.m_Layer.fThickness, 0.3);
  EXPECT_EQ(rows.MoveNext(), DB_S_ENDOFROWSET);
}

TEST_F(Command, StatementsAndOpenFailures) {
  // A statement without results, its rows counted.
  InsertSample("a", "x", 1, 1);
  InsertSample("b", "x", 1, 1);
  {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    DBROWCOUNT affected = 0;
    ASSERT_EQ(command.Open(m_session, "UPDATE Sample SET nShape = 5", nullptr, &affected), S_OK);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(command.Open(m_session, u"UPDATE Sample SET nShape = 6 WHERE Id = 'a'", nullptr, &affected),
              S_OK);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(command.Open(m_session, static_cast<const char*>(nullptr)), DB_E_NOCOMMAND);
    ATL::CSession closed;
    EXPECT_EQ(command.Open(closed, "DELETE FROM Sample"), E_UNEXPECTED);
  }
  EXPECT_EQ(Count("Sample WHERE nShape = 5"), 1);

  // The 8-bit statement text is ANSI code page text.
  ASSERT_EQ(Execute("INSERT INTO Sample VALUES ('deg', '25 \xB0" "C', 1, 1)"), S_OK);
  {
    Rows<Sample> rows;
    CopyText(rows.Id, sizeof(rows.Id), "deg");
    ASSERT_EQ(OpenRows(rows, m_session, "SELECT * FROM Sample WHERE Id=? AND strName='25 \xB0" "C'"), S_OK);
    ASSERT_EQ(rows.MoveNext(), S_OK);
    ASSERT_EQ(rows.GetData(0), S_OK);
    EXPECT_STREQ(rows.strName, "25 \xB0" "C");
  }

  // The row class's default command, used when no text is given.
  {
    Rows<Sample> rows;
    ASSERT_EQ(rows.Open(m_session), S_OK);
    int n = 0;
    while (rows.MoveNext() == S_OK) ++n;
    EXPECT_EQ(n, 3);
  }

  const struct {
    const char* sql;
    HRESULT expected;
  } failures[] = {
      {"SELECT * FROM Missing", DB_E_NOTABLE},
      {"SELEKT * FROM Sample", DB_E_ERRORSINCOMMAND},
      {"SELECT Id FROM Sample", DB_E_BADORDINAL},  // the map binds ordinals beyond the result
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.sql);
    Rows<Sample> rows;
    EXPECT_EQ(OpenRows(rows, m_session, f.sql), f.expected);
    EXPECT_EQ(rows.MoveNext(), E_UNEXPECTED);  // nothing is left open
  }

  // One set is meant when ulPropSets is 0; a required property that the
  // provider cannot grant fails the open.
  ATL::CDBPropSet sets[2] = {RowsetProperties(), ATL::CDBPropSet(DBPROPSET_ROWSET)};
  sets[1].AddProperty(DBPROP_IRowsetUpdate, true);
  Rows<Sample> rows;
  EXPECT_EQ(rows.Open(m_session, "SELECT * FROM Sample", sets, nullptr, DBGUID_DEFAULT, true, 0), S_OK);
  EXPECT_TRUE(FAILED(rows.Open(m_session, "SELECT * FROM Sample", sets, nullptr, DBGUID_DEFAULT, true, 2)));
  EXPECT_EQ(rows.Open(m_session, "SELECT * FROM Sample", nullptr, nullptr, GUID_NULL), DB_E_DIALECTNOTSUPPORTED);
}

}  // namespace
