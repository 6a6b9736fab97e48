#include "dbgen/blob_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbgen/bytes.h"
#include "dbgen/points.h"
#include "dbgen/table.h"
#include "platform/oledb/provider.h"
#include "temp_db.h"
#include "thrown.h"
#include "test_rows.h"

namespace {

using DbGen::CISSHelper;

std::string Held(const CISSHelper& s) {
  return std::string(reinterpret_cast<const char*>(s.GetBuffer()), s.GetLength());
}

TEST(CISSHelper, ReadDeliversWhatIsLeftAndSaysSo) {
  CISSHelper s;
  ASSERT_EQ(s.Write("abcdef", 6, nullptr), S_OK);
  struct Step {
    bool nullDest;
    ULONG cb;
    HRESULT hr;
    ULONG got;
    const char* bytes;
  };
  const Step steps[] = {
      {false, 0, S_OK, 0, ""},                     // nothing asked
      {true, 4, STG_E_INVALIDPOINTER, 0, ""},      // no destination
      {false, 4, S_OK, 4, "abcd"},                 // all of cb
      {false, 4, S_FALSE, 2, "ef"},                // only part of cb is left
      {false, 4, S_FALSE, 0, ""},                  // at the end
  };
  for (const Step& step : steps) {
    char buffer[8] = {};
    ULONG got = 99;
    EXPECT_EQ(s.Read(step.nullDest ? nullptr : buffer, step.cb, &got), step.hr);
    EXPECT_EQ(got, step.got);
    EXPECT_EQ(std::string(buffer, got), step.bytes);
    EXPECT_LE(s.GetReadPos(), s.GetLength());
  }
  EXPECT_EQ(s.Read(nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
}

TEST(CISSHelper, WriteAppendsToExactlyTheNewLength) {
  CISSHelper s;
  ULONG written = 77;
  // A NULL source is refused before the count is touched, even for 0 bytes.
  EXPECT_EQ(s.Write(nullptr, 0, &written), STG_E_INVALIDPOINTER);
  EXPECT_EQ(written, 77u);
  EXPECT_EQ(s.Write("x", 0, &written), S_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(s.GetBuffer(), nullptr) << "writing nothing allocates nothing";

  EXPECT_EQ(s.Write("abc", 3, &written), S_OK);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(s.Write("de", 2, nullptr), S_OK);
  EXPECT_EQ(Held(s), "abcde");
  EXPECT_EQ(s.GetWritePos(), s.GetLength());
  EXPECT_EQ(s.GetReadPos(), 0u) << "a written stream is read from its start";
}

TEST(CISSHelper, InterfacesCountingAndClear) {
  CISSHelper s;
  ASSERT_EQ(s.Write("abc", 3, nullptr), S_OK);
  for (const IID& iid : {IID_IUnknown, IID_ISequentialStream}) {
    void* out = nullptr;
    EXPECT_EQ(s.QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<ISequentialStream*>(&s));
  }
  EXPECT_EQ(s.GetRefCount(), 2u);
  const IID other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  void* out = &s;
  EXPECT_EQ(s.QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s.GetRefCount(), 2u);

  // Releasing down to 0 and beyond never frees the stream.
  EXPECT_EQ(s.Release(), 1u);
  EXPECT_EQ(s.Release(), 0u);
  s.Release();
  EXPECT_EQ(s.AddRef(), 0u);
  char buffer[3];
  ULONG got = 0;
  EXPECT_EQ(s.Read(buffer, 3, &got), S_OK);
  EXPECT_EQ(std::string(buffer, got), "abc");

  s.AddRef();
  s.Clear();
  EXPECT_EQ(s.GetBuffer(), nullptr);
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetRefCount(), 0u);
  EXPECT_EQ(s.GetReadPos(), 0u);
  EXPECT_EQ(s.GetWritePos(), 0u);
  EXPECT_EQ(s.Write("z", 1, nullptr), S_OK);
  EXPECT_EQ(Held(s), "z");
}

// A provider-side stream over fixed bytes that counts its reads and can fail
// at a given one.
class SourceStream : public CISSHelper {
 public:
  SourceStream(const std::vector<unsigned char>& bytes, int failAt = -1) : m_failAt(failAt) {
    if (!bytes.empty()) Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    reads.push_back(0);
    if (static_cast<int>(reads.size()) - 1 == m_failAt) {
      if (pcbRead) *pcbRead = 0;
      return E_FAIL;
    }
    ULONG got = 0;
    const HRESULT hr = CISSHelper::Read(pv, cb, &got);
    reads.back() = got;
    if (pcbRead) *pcbRead = got;
    return hr;
  }
  std::vector<ULONG> reads;

 private:
  int m_failAt;
};

// The four parts of a BLOB column, as a row definition holds them.
struct BlobParts {
  LONG nDataSize = 0;
  ISequentialStream* blobData = nullptr;
  ULONG blobDataLength = 0;
  DBSTATUS blobDataStatus = DBSTATUS_S_OK;
};

std::vector<unsigned char> Pattern(std::size_t n) {
  std::vector<unsigned char> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 3);
  return v;
}

TEST(ExchangeBlob, ReadsInChunksOf1024UntilAShortRead) {
  struct Case {
    std::size_t bytes;
    std::vector<ULONG> reads;
  };
  const Case cases[] = {
      {1, {1}},
      {1023, {1023}},
      {1024, {1024, 0}},
      {1025, {1024, 1}},
      {3000, {1024, 1024, 952}},
  };
  for (const Case& c : cases) {
    const auto bytes = Pattern(c.bytes);
    SourceStream source(bytes);
    BlobParts row;
    row.nDataSize = static_cast<LONG>(c.bytes);
    row.blobData = &source;
    row.blobDataLength = static_cast<ULONG>(c.bytes);
    DbGen::CArrBytes arr;
    DbGen::_ExchangeBlob(row, arr, true, 1);
    EXPECT_EQ(source.reads, c.reads) << c.bytes;
    ASSERT_EQ(arr.GetSize(), static_cast<int>(c.bytes));
    EXPECT_EQ(std::memcmp(arr.GetData(), bytes.data(), c.bytes), 0);
    EXPECT_EQ(row.blobData, &source) << "the row's stream is left to the release step";
  }
}

// Rows whose parts disagree (written by another program) read as the whole
// elements that both nDataSize and the stored bytes cover, and never beyond.
TEST(ExchangeBlob, DisagreeingSizesStayWithinTheStoredBytes) {
  struct Case {
    const char* what;
    std::size_t stored;  // bytes the stream holds
    LONG nDataSize;
    DBSTATUS status;
    int points;  // float points read back (8 bytes each)
  };
  const Case cases[] = {
      {"consistent", 80, 80, DBSTATUS_S_OK, 10},
      {"size larger than the BLOB", 80, 800, DBSTATUS_S_OK, 10},
      {"size smaller than the BLOB", 80, 40, DBSTATUS_S_OK, 5},
      {"size not a multiple", 80, 43, DBSTATUS_S_OK, 5},
      {"BLOB not a multiple", 43, 43, DBSTATUS_S_OK, 5},
      {"size negative", 80, -8, DBSTATUS_S_OK, 0},
      {"size zero", 80, 0, DBSTATUS_S_OK, 0},
      {"NULL BLOB", 0, 80, DBSTATUS_S_ISNULL, 0},
      {"empty BLOB", 0, 80, DBSTATUS_S_OK, 0},
      {"less than one point", 5, 5, DBSTATUS_S_OK, 0},
  };
  for (const Case& c : cases) {
    const auto bytes = Pattern(c.stored);
    SourceStream source(bytes);
    BlobParts row;
    row.nDataSize = c.nDataSize;
    row.blobData = c.status == DBSTATUS_S_OK ? &source : nullptr;
    row.blobDataLength = static_cast<ULONG>(c.stored);
    row.blobDataStatus = c.status;
    DbGen::CArrFltPoints arr;
    arr.Add(CTPoint<float, EPSILON_float_01>(1, 2));  // replaced or emptied either way
    DbGen::_ExchangeBlob(row, arr, true, 8);
    ASSERT_EQ(arr.GetSize(), c.points) << c.what;
    if (c.points > 0) {
      EXPECT_EQ(std::memcmp(arr.GetData(), bytes.data(), c.points * 8u), 0) << c.what;
    }
  }
}

// The length part the provider reports only sizes the array at first: a
// stream that holds more or fewer bytes is read as far as it and nDataSize go.
TEST(ExchangeBlob, TheLengthPartDoesNotLimitTheRead) {
  const struct {
    ULONG length;
    LONG nDataSize;
    int points;
  } cases[] = {{100, 5000, 625}, {10000, 5000, 625}, {100, 4000, 500}, {5000, 4004, 500}};
  for (const auto& c : cases) {
    const auto bytes = Pattern(5000);
    SourceStream source(bytes);
    BlobParts row;
    row.nDataSize = c.nDataSize;
    row.blobData = &source;
    row.blobDataLength = c.length;
    DbGen::CArrFltPoints arr;
    DbGen::_ExchangeBlob(row, arr, true, 8);
    ASSERT_EQ(arr.GetSize(), c.points) << c.length << " " << c.nDataSize;
    EXPECT_EQ(std::memcmp(arr.GetData(), bytes.data(), c.points * 8u), 0) << c.length;
  }
}

TEST(ExchangeBlob, AFailingReadThrowsAndKeepsTheArray) {
  for (const int failAt : {0, 2}) {
    SourceStream source(Pattern(5000), failAt);
    BlobParts row;
    row.nDataSize = 5000;
    row.blobData = &source;
    row.blobDataLength = 5000;
    DbGen::CArrBytes arr;
    arr.Add(42);
    try {
      DbGen::_ExchangeBlob(row, arr, true, 1);
      ADD_FAILURE() << "no throw";
    } catch (DbGen::CException* e) {
      EXPECT_EQ(e->m_hr, E_FAIL);
      e->Delete();
    }
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], 42);
  }
}

TEST(ExchangeBlob, WritesTheElementsBackToBackWithoutHeader) {
  DbGen::CArrDblPoints dbl;
  dbl.Add(CTPoint<double, EPSILON_double_01>(1.5, -2.0));
  dbl.Add(CTPoint<double, EPSILON_double_01>(3.0, 4.25));
  dbl.Add(CTPoint<double, EPSILON_double_01>(0.0, 1e300));
  DbGen::CArrFltPoints flt;
  for (int i = 0; i < 3; ++i) flt.Add(CTPoint<float, EPSILON_float_01>(float(i), float(-i)));
  DbGen::CArrBytes bytes;
  for (unsigned char b : {1, 2, 3, 4, 5}) bytes.Add(b);
  DbGen::CArrBytes empty;

  struct Case {
    const char* what;
    const void* data;
    std::size_t size;
    std::function<void(BlobParts&)> write;
  };
  const Case cases[] = {
      {"double points", dbl.GetData(), 48, [&](BlobParts& r) { DbGen::_ExchangeBlob(r, dbl, false, 16); }},
      {"float points", flt.GetData(), 24, [&](BlobParts& r) { DbGen::_ExchangeBlob(r, flt, false, 8); }},
      {"bytes", bytes.GetData(), 5, [&](BlobParts& r) { DbGen::_ExchangeBlob(r, bytes, false, 1); }},
      {"empty", nullptr, 0, [&](BlobParts& r) { DbGen::_ExchangeBlob(r, empty, false, 8); }},
  };
  for (const Case& c : cases) {
    BlobParts row;
    row.blobDataStatus = DBSTATUS_S_ISNULL;
    c.write(row);
    ASSERT_NE(row.blobData, nullptr) << c.what << ": an empty array is an empty BLOB, not NULL";
    auto* stream = static_cast<CISSHelper*>(row.blobData);
    EXPECT_EQ(row.nDataSize, static_cast<LONG>(c.size)) << c.what;
    EXPECT_EQ(row.blobDataLength, c.size) << c.what;
    EXPECT_EQ(row.blobDataStatus, DBSTATUS_S_OK) << c.what;
    ASSERT_EQ(stream->GetLength(), c.size) << c.what;
    if (c.size) {
      EXPECT_EQ(std::memcmp(stream->GetBuffer(), c.data, c.size), 0) << c.what;
    }
    delete stream;
  }
  // The stored form is little-endian x then y: the first double's bytes.
  const unsigned char onePointFive[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(std::memcmp(dbl.GetData(), onePointFive, 8), 0);
}

// ---------------------------------------------------------------------------
// Through the table operations, on a real database file

using namespace PyxTest;
using Rows = std::vector<std::vector<std::string>>;
using FltTable = DbGen::CTable<DbGen::CTableInterface<KText, DbGen::CArrFltPoints>, RowFltCurve, KText,
                               DbGen::CArrFltPoints>;
using DblTable = DbGen::CTable<DbGen::CTableInterface<KText, DbGen::CArrDblPoints>, RowDblCurve, KText,
                               DbGen::CArrDblPoints>;
using ByteTable =
    DbGen::CTable<DbGen::CTableInterface<KText, DbGen::CArrBytes>, RowBytes, KText, DbGen::CArrBytes>;

template <class Arr>
std::string Raw(const Arr& arr, int elementSize) {
  return std::string(reinterpret_cast<const char*>(arr.GetData()), std::size_t(arr.GetSize()) * elementSize);
}

class BlobTableTest : public ::testing::Test {
 protected:
  Rows Stored(const std::string& sql) {
    RawDb raw(db.Path());
    return raw.Rows(sql);
  }

  TempDb db{std::vector<const char*>(std::begin(kTestSchema), std::end(kTestSchema))};
  ATL::CSession* session = &db.session;
  FltTable floats{&session, "FltCurve", nullptr};
  DblTable doubles{&session, "DblCurve", nullptr};
  ByteTable bytes{&session, "Bytes", nullptr};
};

TEST_F(BlobTableTest, BytesRoundTripAtEverySizeThatMatters) {
  const std::size_t sizes[] = {0, 1, 1023, 1024, 1025, 1u << 20};
  int n = 0;
  for (const std::size_t size : sizes) {
    const std::string id = "k" + std::to_string(n++);
    DbGen::CArrBytes written;
    for (unsigned char b : Pattern(size)) written.Add(b);
    // Insert one size, then Modify to it from another, so both writes run.
    DbGen::CArrBytes other;
    other.Add(9);
    bytes.Insert(KText(id.c_str()), other, nullptr);
    bytes.Modify(KText(id.c_str()), written, nullptr, false);

    EXPECT_EQ(Stored("SELECT nDataSize, typeof(blobData), length(blobData) FROM Bytes WHERE IdOwner = '" + id + "'"),
              (Rows{{std::to_string(size), "blob", std::to_string(size)}}))
        << "an empty array is a zero-length BLOB, not NULL";
    const Rows blob = Stored("SELECT blobData FROM Bytes WHERE IdOwner = '" + id + "'");
    EXPECT_EQ(blob.at(0).at(0), Raw(written, 1)) << size;

    DbGen::CArrBytes read;
    read.Add(1);
    ASSERT_TRUE(bytes.Get(KText(id.c_str()), &read));
    ASSERT_EQ(read.GetSize(), static_cast<int>(size));
    EXPECT_EQ(Raw(read, 1), Raw(written, 1)) << size;
    EXPECT_TRUE(bytes.Get(KText(id.c_str()), nullptr));
  }
}

TEST_F(BlobTableTest, PointsAreStoredAsTheirRawLittleEndianPairs) {
  DbGen::CArrFltPoints flt;
  DbGen::CArrDblPoints dbl;
  for (int i = 0; i < 10000; ++i) {
    flt.Add(CTPoint<float, EPSILON_float_01>(i * 0.5f, -i * 0.25f));
    dbl.Add(CTPoint<double, EPSILON_double_01>(i * 1e-3, 1e10 / (i + 1)));
  }
  floats.Insert(KText("f"), flt, nullptr);
  doubles.Insert(KText("d"), dbl, nullptr);

  const Rows storedFlt = Stored("SELECT nDataSize, blobData FROM FltCurve");
  EXPECT_EQ(storedFlt.at(0).at(0), "80000");
  EXPECT_EQ(storedFlt.at(0).at(1), Raw(flt, 8));
  const Rows storedDbl = Stored("SELECT nDataSize, blobData FROM DblCurve");
  EXPECT_EQ(storedDbl.at(0).at(0), "160000");
  EXPECT_EQ(storedDbl.at(0).at(1), Raw(dbl, 16));
  // x then y, little-endian: the first y of the float curve is -0.0 at i = 0,
  // the second point's x 0.5 is 00 00 00 3F.
  EXPECT_EQ(storedFlt.at(0).at(1).substr(8, 4), std::string("\x00\x00\x00\x3F", 4));

  DbGen::CArrFltPoints readFlt;
  DbGen::CArrDblPoints readDbl;
  ASSERT_TRUE(floats.Get(KText("f"), &readFlt));
  ASSERT_TRUE(doubles.Get(KText("d"), &readDbl));
  EXPECT_EQ(Raw(readFlt, 8), Raw(flt, 8));
  EXPECT_EQ(Raw(readDbl, 16), Raw(dbl, 16));
}

// Rows written by another program: whatever nDataSize says, a read stays
// within the stored bytes and the array (the sanitizer build checks it).
TEST_F(BlobTableTest, ForeignRowsReadWithinBounds) {
  const auto stored = Pattern(80);  // ten float points
  const struct {
    const char* id;
    const char* nDataSize;
    bool nullBlob;
    int points;
  } cases[] = {
      {"consistent", "80", false, 10},   {"larger", "800", false, 10},  {"smaller", "40", false, 5},
      {"not a multiple", "43", false, 5}, {"negative", "-8", false, 0},  {"zero", "0", false, 0},
      {"null size", "NULL", false, 0},    {"null blob", "80", true, 0},
  };
  {
    RawDb raw(db.Path());
    for (const auto& c : cases)
      raw.ExecWithBlob(std::string("INSERT INTO FltCurve VALUES ('") + c.id + "', " + c.nDataSize + ", ?1)",
                       c.nullBlob ? nullptr : stored.data(), 80);
  }
  for (const auto& c : cases) {
    DbGen::CArrFltPoints read;
    read.Add(CTPoint<float, EPSILON_float_01>(7, 7));
    ASSERT_TRUE(floats.Get(KText(c.id), &read)) << c.id;
    ASSERT_EQ(read.GetSize(), c.points) << c.id;
    if (c.points) {
      EXPECT_EQ(std::memcmp(read.GetData(), stored.data(), c.points * 8u), 0) << c.id;
    }
  }
}

// Every failure path frees the streams that the operation made or was
// handed (the leak checker of the sanitizer build sees any that is not).
TEST_F(BlobTableTest, FailuresFreeTheirStreams) {
  DbGen::CArrDblPoints big;
  big.SetSize(1 << 16, -1);
  doubles.Insert(KText("a"), big, nullptr);
  EXPECT_EQ(Thrown([&] { doubles.Insert(KText("a"), big, nullptr); }), DB_E_INTEGRITYVIOLATION);
  EXPECT_EQ(Thrown([&] { doubles.Modify(KText("b"), big, nullptr, false); }), DB_S_ENDOFROWSET);
  EXPECT_EQ(Stored("SELECT IdOwner, nDataSize FROM DblCurve"), (Rows{{"a", "1048576"}}));

  // A parent that refuses the rest of the work leaves the row as it was.
  DbGen::CTransaction parent(session, nullptr);
  doubles.Modify(KText("a"), DbGen::CArrDblPoints(), &parent, false);
  parent.Abort();
  DbGen::CArrDblPoints read;
  ASSERT_TRUE(doubles.Get(KText("a"), &read));
  EXPECT_EQ(read.GetSize(), 1 << 16);
}

}  // namespace
