#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "test_db.h"

namespace {

using namespace oledb_test;

// A consumer's stream over a byte string; counts the releases it gets.
class ConsumerStream : public ISequentialStream {
 public:
  explicit ConsumerStream(std::string bytes) : m_bytes(std::move(bytes)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    ++releases;
    return --refs;
  }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    std::size_t n = std::min<std::size_t>(cb, m_bytes.size() - m_pos);
    std::memcpy(pv, m_bytes.data() + m_pos, n);
    m_pos += n;
    if (pcbRead) *pcbRead = ULONG(n);
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  int refs = 1;
  int releases = 0;

 private:
  std::string m_bytes;
  std::size_t m_pos = 0;
};

std::string ReadStream(ISequentialStream* s) {
  std::string out;
  char chunk[1024];
  ULONG got = 0;
  do {
    EXPECT_TRUE(SUCCEEDED(s->Read(chunk, sizeof chunk, &got)));
    out.append(chunk, got);
  } while (got == sizeof chunk);
  return out;
}

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("convert.db");
    CreateFile(file);
    ASSERT_EQ(db.Open(file), S_OK);
    ASSERT_EQ(db.Exec("CREATE TABLE Conv (Id varchar (10) NOT NULL ,strText varchar (20) NULL ,nShort smallint NULL ,"
                      "nLong int NULL ,fReal float NULL ,bFlag bit NULL ,blobData image NULL )"),
              S_OK);
  }
  // Reads row `id` through one binding of column `ordinal`.
  HRESULT ReadOne(const char* id, const Oledb::Binding& b) {
    char key[11] = {};
    std::strcpy(key, id);
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM Conv WHERE Id=?", &rows, {Bind(1, DBTYPE_STR, key, sizeof key)});
    if (FAILED(hr)) return hr;
    if ((hr = rows->MoveNext()) != S_OK) return hr;
    return rows->GetData(&b, 1);
  }
  HRESULT InsertRow(const std::vector<Oledb::Binding>& b) {
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM Conv", &rows);
    return FAILED(hr) ? hr : rows->Insert(b.data(), ULONG(b.size()));
  }
  std::string Raw(const std::string& sql) { return RawQuery(file, sql); }

  TempDir dir;
  std::string file;
  Db db;
};

TEST_F(ConvertTest, ValuesTravelBothWays) {
  char id[11] = "r1";
  char text[21] = "20 \xB0" "C";  // Windows-1252 degree sign
  short s = -123;
  LONG l = 2000000000;
  double d = 0.1;
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(InsertRow({Bind(1, DBTYPE_STR, id, sizeof id), Bind(2, DBTYPE_STR, text, sizeof text),
                       Bind(3, DBTYPE_I2, &s, 2), Bind(4, DBTYPE_I4, &l, 4), Bind(5, DBTYPE_R8, &d, 8),
                       Bind(6, DBTYPE_BOOL, &flag, 2)}),
            S_OK);
  // The file holds UTF-8 and plain numbers.
  EXPECT_EQ(Raw("SELECT hex(strText), nShort, nLong, fReal, bFlag, typeof(blobData) FROM Conv"),
            "323020C2B043|-123|2000000000|0.1|1|null");

  char back[21] = {};
  DBLENGTH length = 0;
  DBSTATUS status = 99;
  ASSERT_EQ(ReadOne("r1", Bind(2, DBTYPE_STR, back, sizeof back, &status, &length)), S_OK);
  EXPECT_STREQ(back, text);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(status, DBSTATUS_S_OK);

  char16_t wide[21] = {};
  ASSERT_EQ(ReadOne("r1", Bind(2, DBTYPE_WSTR, wide, sizeof wide, nullptr, &length)), S_OK);
  EXPECT_EQ(std::u16string(wide), u"20 \u00B0C");
  EXPECT_EQ(length, 10u);

  struct Numeric {
    DBORDINAL ordinal;
    DBTYPE type;
    double expected;
  };
  for (const Numeric& n : {Numeric{3, DBTYPE_I2, -123}, Numeric{4, DBTYPE_I4, 2000000000}, Numeric{5, DBTYPE_R8, 0.1},
                           Numeric{6, DBTYPE_BOOL, -1}, Numeric{3, DBTYPE_R8, -123}, Numeric{5, DBTYPE_I4, 0}}) {
    unsigned char value[8] = {};
    ASSERT_EQ(ReadOne("r1", Bind(n.ordinal, n.type, value, 8)), S_OK);
    double got = n.type == DBTYPE_I2 || n.type == DBTYPE_BOOL ? double(*reinterpret_cast<short*>(value))
                 : n.type == DBTYPE_I4                        ? double(*reinterpret_cast<LONG*>(value))
                                                              : *reinterpret_cast<double*>(value);
    EXPECT_EQ(got, n.expected) << n.ordinal << " as " << n.type;
  }

  // A wide value in, read as 8-bit text.
  char16_t wideIn[21] = u"Grad \u00B0";
  char id2[11] = "r2";
  ASSERT_EQ(InsertRow({Bind(1, DBTYPE_STR, id2, sizeof id2), Bind(2, DBTYPE_WSTR, wideIn, sizeof wideIn)}), S_OK);
  ASSERT_EQ(ReadOne("r2", Bind(2, DBTYPE_STR, back, sizeof back)), S_OK);
  EXPECT_STREQ(back, "Grad \xB0");
}

TEST_F(ConvertTest, TruncationOverflowAndNullRules) {
  ASSERT_EQ(db.Exec("INSERT INTO Conv VALUES ('r', 'abcdefgh', NULL, 70000, 1e300, NULL, NULL)"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Conv (Id, strText) VALUES ('t', '12')"), S_OK);
  ASSERT_EQ(db.Exec("INSERT INTO Conv (Id, strText) VALUES ('x', 'abc')"), S_OK);

  char small[4];
  DBSTATUS status = 0;
  DBLENGTH length = 0;
  // Truncation is a warning that only the status tells.
  EXPECT_EQ(ReadOne("r", Bind(2, DBTYPE_STR, small, sizeof small, &status, &length)), S_OK);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(status, DBSTATUS_S_TRUNCATED);
  EXPECT_EQ(length, 8u);

  struct Case {
    const char* id;
    DBORDINAL ordinal;
    DBTYPE type;
    DBSTATUS status;
  };
  const Case failures[] = {{"r", 4, DBTYPE_I2, DBSTATUS_E_DATAOVERFLOW},
                           {"r", 5, DBTYPE_I4, DBSTATUS_E_DATAOVERFLOW},
                           {"x", 2, DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE}};
  for (const Case& c : failures) {
    unsigned char value[8];
    std::memset(value, 0xAA, sizeof value);
    // With a second column that converts, the fetch is a warning; alone, an error.
    char key[11] = {};
    std::vector<Oledb::Binding> b = {Bind(c.ordinal, c.type, value, 8, &status), Bind(1, DBTYPE_STR, key, sizeof key)};
    std::unique_ptr<Oledb::Rowset> rows;
    char id[11] = {};
    std::strcpy(id, c.id);
    ASSERT_EQ(db.Query("SELECT * FROM Conv WHERE Id=?", &rows, {Bind(1, DBTYPE_STR, id, sizeof id)}), S_OK);
    ASSERT_EQ(rows->MoveNext(), S_OK);
    EXPECT_EQ(rows->GetData(b.data(), 2), DB_S_ERRORSOCCURRED);
    EXPECT_EQ(status, c.status);
    EXPECT_STREQ(key, c.id);
    EXPECT_EQ(rows->GetData(b.data(), 1), DB_E_ERRORSOCCURRED);
  }
  LONG number = 0;
  EXPECT_EQ(ReadOne("t", Bind(2, DBTYPE_I4, &number, 4)), S_OK);
  EXPECT_EQ(number, 12);

  // NULL: with a status part it is reported; without one the value is left
  // alone and the fetch reports errors.
  short nShort = 55;
  status = 0;
  EXPECT_EQ(ReadOne("r", Bind(3, DBTYPE_I2, &nShort, 2, &status)), S_OK);
  EXPECT_EQ(status, DBSTATUS_S_ISNULL);
  char key[11] = {};
  std::unique_ptr<Oledb::Rowset> rows;
  char id[11] = "r";
  ASSERT_EQ(db.Query("SELECT * FROM Conv WHERE Id=?", &rows, {Bind(1, DBTYPE_STR, id, sizeof id)}), S_OK);
  ASSERT_EQ(rows->MoveNext(), S_OK);
  std::vector<Oledb::Binding> b = {Bind(1, DBTYPE_STR, key, sizeof key), Bind(3, DBTYPE_I2, &nShort, 2)};
  EXPECT_EQ(rows->GetData(b.data(), 2), DB_S_ERRORSOCCURRED);
  EXPECT_EQ(nShort, 55);
  EXPECT_STREQ(key, "r");

  // NULL written through the status part; a bad status is refused.
  char id2[11] = "n";
  char textIn[21] = "ignored";
  DBSTATUS nullStatus = DBSTATUS_S_ISNULL;
  ASSERT_EQ(InsertRow({Bind(1, DBTYPE_STR, id2, sizeof id2), Bind(2, DBTYPE_STR, textIn, sizeof textIn, &nullStatus)}),
            S_OK);
  EXPECT_EQ(Raw("SELECT typeof(strText) FROM Conv WHERE Id='n'"), "null");
  DBSTATUS badStatus = DBSTATUS_E_CANTCONVERTVALUE;
  char id3[11] = "bad";
  EXPECT_EQ(InsertRow({Bind(1, DBTYPE_STR, id3, sizeof id3), Bind(2, DBTYPE_STR, textIn, sizeof textIn, &badStatus)}),
            DB_E_ERRORSOCCURRED);
  EXPECT_EQ(badStatus, DBSTATUS_E_BADSTATUS);
  EXPECT_EQ(Raw("SELECT count(*) FROM Conv WHERE Id='bad'"), "0");
}

// Texts and integers at the edges of their bindings: the text that just
// fits and the one a byte too long, non-ASCII bytes at the start, in the
// middle and only in the last bytes of short texts and of texts of 8 bytes
// and more, and the integers at each end of the binding's range and one
// past it.
TEST_F(ConvertTest, TextsAndIntegersAtTheEdgesOfTheirBindings) {
  struct TextCase {
    const char* stored;  // UTF-8
    DBLENGTH room;
    const char* expected;  // Windows-1252
    DBSTATUS status;
    DBLENGTH length;
  };
  const TextCase texts[] = {
      {"abcdefg", 9, "abcdefg", DBSTATUS_S_OK, 7},
      {"abcdefgh", 9, "abcdefgh", DBSTATUS_S_OK, 8},
      {"abcdefghi", 9, "abcdefgh", DBSTATUS_S_TRUNCATED, 9},
      {"", 1, "", DBSTATUS_S_OK, 0},
      {"a", 1, "", DBSTATUS_S_TRUNCATED, 1},
      {"\xC3\xA9" "bcdefghij", 20, "\xE9" "bcdefghij", DBSTATUS_S_OK, 10},
      {"abcdefgh\xC3\xA9" "jklmnop", 20, "abcdefgh\xE9" "jklmnop", DBSTATUS_S_OK, 16},
      {"abcdefghijklmnop\xC3\xA9", 20, "abcdefghijklmnop\xE9", DBSTATUS_S_OK, 17},
      {"abcdefghi\xC3\xA9", 11, "abcdefghi\xE9", DBSTATUS_S_OK, 10},
      {"ab", 9, "ab", DBSTATUS_S_OK, 2},
      {"\xC3\xA9" "cdef", 9, "\xE9" "cdef", DBSTATUS_S_OK, 5},
      {"abcd\xC3\xA9", 9, "abcd\xE9", DBSTATUS_S_OK, 5},
  };
  int row = 0;
  for (const TextCase& t : texts) {
    SCOPED_TRACE(t.stored);
    const std::string id = "t" + std::to_string(row++);
    ASSERT_EQ(db.Exec("INSERT INTO Conv (Id, strText) VALUES ('" + id + "', '" + t.stored + "')"), S_OK);
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    DBSTATUS status = 99;
    DBLENGTH length = 99;
    ASSERT_EQ(ReadOne(id.c_str(), Bind(2, DBTYPE_STR, buffer, t.room, &status, &length)), S_OK);
    EXPECT_STREQ(buffer, t.expected);
    EXPECT_EQ(status, t.status);
    EXPECT_EQ(length, t.length);
    EXPECT_EQ(buffer[t.room], '#');  // nothing past the binding
  }

  struct IntCase {
    const char* stored;
    DBTYPE type;
    DBSTATUS status;
    std::int64_t expected;
  };
  const IntCase integers[] = {
      {"32767", DBTYPE_I2, DBSTATUS_S_OK, 32767},
      {"-32768", DBTYPE_I2, DBSTATUS_S_OK, -32768},
      {"32768", DBTYPE_I2, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-32769", DBTYPE_I2, DBSTATUS_E_DATAOVERFLOW, 0},
      {"2147483647", DBTYPE_I4, DBSTATUS_S_OK, 2147483647},
      {"-2147483648", DBTYPE_I4, DBSTATUS_S_OK, -2147483647 - 1},
      {"2147483648", DBTYPE_I4, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-2147483649", DBTYPE_I4, DBSTATUS_E_DATAOVERFLOW, 0},
      {"9223372036854775807", DBTYPE_I8, DBSTATUS_S_OK, INT64_MAX},
      {"2", DBTYPE_BOOL, DBSTATUS_S_OK, VARIANT_TRUE},
      {"0", DBTYPE_BOOL, DBSTATUS_S_OK, VARIANT_FALSE},
  };
  for (const IntCase& c : integers) {
    SCOPED_TRACE(std::string(c.stored) + " as " + std::to_string(c.type));
    const std::string id = "i" + std::to_string(row++);
    ASSERT_EQ(db.Exec("INSERT INTO Conv (Id, nLong) VALUES ('" + id + "', " + c.stored + ")"), S_OK);
    unsigned char value[8];
    std::memset(value, 0xAA, sizeof value);
    DBSTATUS status = 99;
    DBLENGTH length = 99;
    const HRESULT hr = ReadOne(id.c_str(), Bind(4, c.type, value, 8, &status, &length));
    EXPECT_EQ(status, c.status);
    if (c.status != DBSTATUS_S_OK) {
      EXPECT_EQ(hr, DB_E_ERRORSOCCURRED);
      EXPECT_EQ(value[0], 0xAA);
      continue;
    }
    EXPECT_EQ(hr, S_OK);
    // The value part is as wide as its type; the byte after a narrower one
    // stays untouched.
    const std::size_t width = c.type == DBTYPE_I2 || c.type == DBTYPE_BOOL ? 2 : c.type == DBTYPE_I4 ? 4 : 8;
    EXPECT_EQ(length, DBLENGTH(width));
    if (width < 8) {
      EXPECT_EQ(value[width], 0xAA);
    }
    std::int64_t got = 0;
    if (width == 2) {
      std::int16_t v;
      std::memcpy(&v, value, 2);
      got = v;
    } else if (width == 4) {
      std::int32_t v;
      std::memcpy(&v, value, 4);
      got = v;
    } else {
      std::memcpy(&got, value, 8);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(ConvertTest, BlobColumnsThroughStreams) {
  std::string big(3000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31);
  struct Case {
    const char* id;
    std::string bytes;
  };
  const Case cases[] = {{"empty", std::string()}, {"big", big}, {"one", std::string("\x00", 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char id[11] = {};
    std::strcpy(id, c.id);
    ConsumerStream in(c.bytes);
    ISequentialStream* ptr = &in;
    DBLENGTH length = DBLENGTH(c.bytes.size());
    DBSTATUS status = DBSTATUS_S_OK;
    Oledb::Binding blob = Bind(7, DBTYPE_IUNKNOWN, &ptr, sizeof ptr, &status, &length);
    blob.isObject = true;
    blob.object = {STGM_READ, IID_ISequentialStream};
    ASSERT_EQ(InsertRow({Bind(1, DBTYPE_STR, id, sizeof id), blob}), S_OK);
    EXPECT_EQ(in.releases, 1 + 1);  // its QueryInterface's reference and the one it was given
    // An empty array is a zero-length BLOB, not NULL.
    EXPECT_EQ(Raw(std::string("SELECT typeof(blobData), length(blobData) FROM Conv WHERE Id='") + c.id + "'"),
              "blob|" + std::to_string(c.bytes.size()));

    ISequentialStream* out = nullptr;
    length = 0;
    status = 99;
    Oledb::Binding read = Bind(7, DBTYPE_IUNKNOWN, &out, sizeof out, &status, &length);
    read.isObject = true;
    read.object = {STGM_READ, IID_ISequentialStream};
    ASSERT_EQ(ReadOne(c.id, read), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(status, DBSTATUS_S_OK);
    EXPECT_EQ(length, c.bytes.size());
    EXPECT_EQ(ReadStream(out), c.bytes);
    EXPECT_EQ(out->Release(), 0u);
  }
  // A NULL BLOB reads as NULL with no stream.
  ASSERT_EQ(db.Exec("INSERT INTO Conv (Id) VALUES ('null')"), S_OK);
  ISequentialStream* out = reinterpret_cast<ISequentialStream*>(0x1);
  DBSTATUS status = 0;
  Oledb::Binding read = Bind(7, DBTYPE_IUNKNOWN, &out, sizeof out, &status);
  read.isObject = true;
  ASSERT_EQ(ReadOne("null", read), S_OK);
  EXPECT_EQ(status, DBSTATUS_S_ISNULL);
  EXPECT_EQ(out, nullptr);

  // A failing insert still releases the stream it was given.
  ConsumerStream in("data");
  ISequentialStream* ptr = &in;
  status = DBSTATUS_S_OK;
  Oledb::Binding blob = Bind(7, DBTYPE_IUNKNOWN, &ptr, sizeof ptr, &status);
  blob.isObject = true;
  char noId[11] = {};
  DBSTATUS nullId = DBSTATUS_S_ISNULL;
  EXPECT_EQ(InsertRow({Bind(1, DBTYPE_STR, noId, sizeof noId, &nullId), blob}), DB_E_INTEGRITYVIOLATION);
  EXPECT_EQ(in.refs, 0);
}

}  // namespace
