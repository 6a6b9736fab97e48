#include "dbgen/blob_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbgen/bytes.h"
#include "dbgen/points.h"
#include "test_rows.h"
#include "temp_db.h"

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
    if (c.points > 0) EXPECT_EQ(std::memcmp(arr.GetData(), bytes.data(), c.points * 8u), 0) << c.what;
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
    if (c.size) EXPECT_EQ(std::memcmp(stream->GetBuffer(), c.data, c.size), 0) << c.what;
    delete stream;
  }
  // The stored form is little-endian x then y: the first double's bytes.
  const unsigned char onePointFive[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(std::memcmp(dbl.GetData(), onePointFive, 8), 0);
}

}  // namespace
