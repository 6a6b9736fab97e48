// The provider beside raw SQLite doing the same work, in one binary, with
// the ratios printed at the end:
//
//   Insert        100 000 rows of the Shot layout in one transaction, each
//                 through a row set opened on "SELECT * FROM Shot"
//   KeyedRead     each row by its Id, every column read
//   Scan          every row, every column read
//   InsertAt1k    1 000 inserts into a table of 1 000 and of 100 000 rows:
//   InsertAt100k  the cost of one insert must not grow with the table
//   JoinAll       the laser-flash Shot join over 20 000 shots, read whole
//   JoinById      the same join filtered by one shot's Id, for 2 000 shots
//
// The raw side prepares each statement once and binds and steps it per row;
// its join is the hand-written chain of LEFT JOINs. Both sides work on the
// same file with the same schema.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/oledb/provider.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"

namespace {

// Sets the rows per round in the Insert cases, the size of the shared read file and the larger
// InsertAt table. The scans compare their count with it and the keyed reads take their keys modulo
// it, so one change moves them all together.
constexpr int kRows = 100000;
// Has to stay a multiple of 200. JoinFile spreads the shots over 10 * 10 * 2 = 200 sub steps with
// an integer division, and a remainder would leave fewer shots than the JoinAll cases count.
constexpr int kJoinShots = 20000;
constexpr int kJoinLookups = 2000;
constexpr int kKeyedReads = 20000;

// ---------------------------------------------------------------------------
// Tables of the laser-flash layout: column name, kind, text size.
// Kinds: S varchar(n), I smallint, L int, F float, B bit, X image.

struct Column {
  const char* name;
  // Decides four things that must agree: the SQL type in CreateText, the slot size in
  // RowBuffer::Size, the bound type in the RowBuffer constructor and the read call in RawReadRow.
  // A new kind needs a case in each of them.
  char kind;
  // Characters without the terminator, used for kind S only; the other kinds carry 0 and get their
  // width from RowBuffer::Size.
  int size;
  bool notNull;
};
using Table = std::vector<Column>;

// The order is part of the contract. FillShot addresses these 17 columns by position from 0,
// RawBindShot by marker from 1, and the raw INSERT names no columns, so moving an entry means
// changing all three.
const Table kShot = {{"Id", 'S', 40, true},           {"IdSubStep", 'S', 40, false},
                     {"fTemperature", 'F', 0, false}, {"fResult", 'F', 0, false},
                     {"fError", 'F', 0, false},       {"nModel", 'I', 0, false},
                     {"strModel", 'S', 55, false},    {"dtDateTime", 'F', 0, false},
                     {"strDateTime", 'S', 40, false}, {"bIsothermal", 'B', 0, false},
                     {"strRemark", 'S', 50, false},   {"strImportedFile", 'S', 255, false},
                     {"bDeleted", 'B', 0, true},      {"bCloaked", 'B', 0, true},
                     {"nReductionFactor", 'I', 0, false}, {"fAcqDuration", 'F', 0, false},
                     {"nNbResponsePoints", 'I', 0, false}};
const Table kSubStep = {{"Id", 'S', 40, true},           {"IdTempStep", 'S', 40, false},
                        {"nIndex", 'I', 0, false},       {"strAtmosphere", 'S', 30, false},
                        {"fGasFlowRate", 'F', 0, false}, {"fPressure", 'F', 0, false},
                        {"fLaserVoltage", 'F', 0, false}, {"fPulseDuration", 'F', 0, false},
                        {"fIrisShutter", 'F', 0, false}, {"fAmplification", 'F', 0, false},
                        {"bPreAmplification", 'B', 0, true}, {"fAnalogFilter", 'F', 0, false},
                        {"fAcqTime", 'F', 0, false},     {"nNbShots", 'I', 0, false}};
const Table kTempStep = {{"Id", 'S', 40, true},
                         {"IdMment", 'S', 40, false},
                         {"nIndex", 'I', 0, false},
                         {"fFinalTemperature", 'F', 0, false},
                         {"fHeatingRate", 'F', 0, false},
                         {"fStartPulsesTemp", 'F', 0, false},
                         {"fPulsesTimeDistance", 'F', 0, false},
                         {"fPulsesTempDistance", 'F', 0, false}};
const Table kMment = {{"Id", 'S', 40, true},
                      {"nOriginType", 'I', 0, false},
                      {"IdSample", 'S', 40, false},
                      {"strIdentity", 'S', 35, false},
                      {"strOperator", 'S', 30, false},
                      {"strCustomer", 'S', 35, false},
                      {"strLaboratory", 'S', 40, false},
                      {"strRemark", 'S', 50, false},
                      {"dtDateTime", 'F', 0, false},
                      {"strDateTime", 'S', 40, false},
                      {"nMmentMode", 'I', 0, false},
                      {"nSensorType", 'I', 0, false},
                      {"nFurnaceType", 'I', 0, false},
                      {"nSampleHolderType", 'I', 0, false},
                      {"nLaserType", 'I', 0, false},
                      {"nCenterConeType", 'I', 0, false},
                      {"nFurnaceTCType", 'I', 0, false},
                      {"nSampleTCType", 'I', 0, false},
                      {"bRecalculationNeeded", 'B', 0, true},
                      {"strOrigIdentity", 'S', 35, false},
                      {"bDeleted", 'B', 0, true},
                      {"strTempCalibFilePath", 'S', 255, false},
                      {"IdMetaMm", 'S', 40, false},
                      {"nIndex", 'I', 0, false}};
const Table kSample = {{"Id", 'S', 40, true},        {"strName", 'S', 50, false},  {"strMaterial", 'S', 50, false},
                       {"strCoating", 'S', 50, false}, {"nShapeType", 'I', 0, false}, {"fLength", 'F', 0, false},
                       {"fDiameter", 'F', 0, false},  {"fDim1", 'F', 0, false},      {"fDim2", 'F', 0, false},
                       {"fDim3", 'F', 0, false},      {"fDim4", 'F', 0, false},      {"fDim5", 'F', 0, false},
                       {"fDim6", 'F', 0, false}};
// The one table with an image column, which the provider side receives as a stream object that has
// to be released after each read.
const Table kBShot = {{"Id", 'S', 40, true}, {"nDataSize", 'L', 0, false}, {"blobData", 'X', 0, false}};

// Builds the statement from the table description, so both sides and the row buffers share one
// source for the layout. For kBShot the result is "CREATE TABLE BShot (Id varchar (40) NOT NULL
// ,nDataSize int NULL ,blobData image NULL )".
std::string CreateText(const char* name, const Table& t) {
  std::string sql = std::string("CREATE TABLE ") + name + " (";
  for (std::size_t i = 0; i < t.size(); ++i) {
    const Column& c = t[i];
    if (i) sql += " ,";
    sql += c.name;
    switch (c.kind) {
      case 'S': sql += " varchar (" + std::to_string(c.size) + ")"; break;
      case 'I': sql += " smallint"; break;
      case 'L': sql += " int"; break;
      case 'F': sql += " float"; break;
      case 'B': sql += " bit"; break;
      case 'X': sql += " image"; break;
    }
    sql += c.notNull ? " NOT NULL" : " NULL";
  }
  return sql + " )";
}

// A row buffer in the library's manner: each column at its own place, text
// n + 1 bytes, a status part for every column.
class RowBuffer {
 public:
  // Works in two passes, because the bindings keep raw addresses: all offsets are summed first,
  // then the vectors get their final size, and only then are pointers taken. `first` is the
  // 1-based ordinal of the table's first column in the result, which lets several buffers share
  // one joined row. A copied RowBuffer would still have bindings into the source's storage.
  explicit RowBuffer(const Table& t, DBORDINAL first = 1) {
    std::size_t offset = 0;
    std::vector<std::size_t> offsets;
    for (const Column& c : t) {
      offsets.push_back(offset);
      // Rounds each slot up to 8 bytes so that doubles and pointers stay aligned: a varchar(40)
      // needs 41 bytes and takes 48, a smallint needs 2 and takes 8, a varchar(55) needs 56 and
      // takes exactly that.
      offset += (Size(c) + 7) / 8 * 8;
    }
    m_data.assign(offset, 0);
    // Zero is DBSTATUS_S_OK, so a buffer filled for an insert offers each column as a value, not
    // as NULL, without FillShot touching the statuses.
    m_status.assign(t.size(), 0);
    m_length.assign(t.size(), 0);
    for (std::size_t i = 0; i < t.size(); ++i) {
      Oledb::Binding b;
      b.ordinal = first + DBORDINAL(i);
      b.value = m_data.data() + offsets[i];
      b.status = &m_status[i];
      b.maxLength = DBLENGTH(Size(t[i]));
      switch (t[i].kind) {
        case 'S': b.type = DBTYPE_STR; break;
        case 'I': b.type = DBTYPE_I2; break;
        case 'L': b.type = DBTYPE_I4; break;
        case 'F': b.type = DBTYPE_R8; break;
        case 'B': b.type = DBTYPE_BOOL; break;
        case 'X':
          // An image is bound as an interface pointer, so the slot holds a pointer and not the
          // bytes. Only this kind gets a length part.
          b.type = DBTYPE_IUNKNOWN;
          b.isObject = true;
          b.length = &m_length[i];
          break;
      }
      m_bindings.push_back(b);
    }
  }
  // Bytes of the bound value before rounding; text counts its terminator. A bit takes 2 bytes like
  // a smallint because DBTYPE_BOOL is a 16-bit VARIANT_BOOL.
  static std::size_t Size(const Column& c) {
    switch (c.kind) {
      case 'S': return std::size_t(c.size) + 1;
      case 'I': case 'B': return 2;
      case 'L': return 4;
      case 'X': return sizeof(void*);
      default: return 8;
    }
  }
  std::vector<Oledb::Binding>& Bindings() { return m_bindings; }
  // `i` counts from 0 within the table, whatever ordinal the column is bound to. Text that is too
  // long is cut to maxLength - 1 characters and still terminated.
  void Text(std::size_t i, const std::string& s) {
    std::snprintf(static_cast<char*>(m_bindings[i].value), m_bindings[i].maxLength, "%s", s.c_str());
  }
  template <class T>
  void Set(std::size_t i, T v) {
    std::memcpy(m_bindings[i].value, &v, sizeof v);
  }
  // Releases the streams a read handed out.
  void ReleaseObjects() {
    for (Oledb::Binding& b : m_bindings) {
      if (!b.isObject) continue;
      ISequentialStream* s = nullptr;
      std::memcpy(&s, b.value, sizeof s);
      // The status is tested as well as the pointer, since a column that was not delivered as a
      // value hands over no reference to give back.
      if (s && *b.status == DBSTATUS_S_OK) s->Release();
      // Clearing the slot keeps a second call, or a later row without a BLOB, from releasing the
      // same stream again.
      std::memset(b.value, 0, sizeof s);
    }
  }

 private:
  // Sized once in the constructor and never resized after that; m_bindings points into this vector
  // and into the two below it, and a reallocation would leave those addresses dangling.
  std::vector<unsigned char> m_data;
  std::vector<DBSTATUS> m_status;
  std::vector<DBLENGTH> m_length;
  std::vector<Oledb::Binding> m_bindings;
};

// Turns a failed HRESULT into an exception carrying its eight hex digits, for example "80004005".
// FAILED looks at the sign bit only, so success codes other than S_OK pass; callers that must tell
// them apart, such as those of MoveNext, compare with S_OK themselves.
void Check(HRESULT hr, const char* what, const std::string& why = std::string()) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "%08X", unsigned(hr));
    throw std::runtime_error(std::string(what) + " failed: " + code + " " + why);
  }
}

struct Provider {
  // Declared before the session so that it is destroyed after it: members go in reverse order, and
  // the session was created from this data source.
  Oledb::DataSource ds;
  std::unique_ptr<Oledb::Session> session;

  explicit Provider(const std::string& file) {
    Check(ds.OpenFromInitializationString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Win::Utf8ToWide(file)),
          "open", ds.LastError());
    Check(ds.CreateSession(&session), "session");
  }
  // For statements without a result: no parameters are passed and no row set is asked for. The SQL
  // text itself becomes the label of the error.
  void Exec(const std::string& sql) {
    std::unique_ptr<Oledb::Command> cmd;
    Check(session->CreateCommand(&cmd), "command");
    Check(cmd->SetText(DBGUID_DEFAULT, Win::Utf8ToWide(sql)), "text");
    Check(cmd->Execute(nullptr, 0, nullptr, nullptr), sql.c_str(), cmd->LastError());
  }
  // A new command with the four row-set properties for every open, as the
  // library does.
  std::unique_ptr<Oledb::Rowset> Open(const std::u16string& sql, Oledb::Binding* params = nullptr, ULONG n = 0) {
    std::unique_ptr<Oledb::Command> cmd;
    Check(session->CreateCommand(&cmd), "command");
    Check(cmd->SetText(DBGUID_DEFAULT, sql), "text");
    // Value-initialised so that the fields not set below are zero. The values further down are
    // matched to `ids` by index, so the two orders have to stay the same.
    DBPROP props[4] = {};
    const DBPROPID ids[4] = {DBPROP_IRowsetChange, DBPROP_UPDATABILITY, DBPROP_DELAYSTORAGEOBJECTS, DBPROP_LOCKMODE};
    for (int i = 0; i < 4; ++i) {
      props[i].dwPropertyID = ids[i];
      props[i].colid = DB_NULLID;
      VariantInit(&props[i].vValue);
    }
    props[0].vValue.vt = VT_BOOL;
    props[0].vValue.boolVal = VARIANT_TRUE;
    props[1].vValue.vt = VT_I4;
    props[1].vValue.lVal = 7;
    props[2].vValue.vt = VT_BOOL;
    props[2].vValue.boolVal = VARIANT_FALSE;
    props[3].vValue.vt = VT_I4;
    props[3].vValue.lVal = 2;
    // Only points at the local array, which therefore has to live until SetProperties has
    // returned.
    DBPROPSET set = {props, 4, DBPROPSET_ROWSET};
    Check(cmd->SetProperties(&set, 1), "properties");
    std::unique_ptr<Oledb::Rowset> rows;
    Check(cmd->Execute(params, n, &rows, nullptr), "execute", cmd->LastError());
    return rows;
  }
};

// The raw connection, set up to bear the same durability cost as the provider; with cheaper
// settings here the ratios would compare different work.
struct Raw {
  sqlite3* db = nullptr;
  explicit Raw(const std::string& file) {
    // Without SQLITE_OPEN_CREATE the file has to exist already, which TempFile sees to. NOMUTEX
    // drops SQLite's own locking of the connection, so one connection must not be used by two
    // threads at once.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 10000);
    // The provider's settings: write-ahead log, extra sync, foreign keys, and
    // a checkpoint after each write transaction (Commit).
    sqlite3_exec(db, "PRAGMA synchronous=EXTRA; PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON", nullptr, nullptr,
                 nullptr);
  }
  // sqlite3_close_v2 also accepts a connection with statements still open, as happens when an
  // exception skips a finalize; plain sqlite3_close would refuse with SQLITE_BUSY.
  ~Raw() { sqlite3_close_v2(db); }
  // The checkpoint belongs to the measured commit. In passive mode it copies the log frames it can
  // reach into the database without waiting for other connections.
  void Commit() {
    Exec("COMMIT");
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before sqlite3_free, because the exception needs the text after
      // SQLite's buffer is gone.
      std::string why = err ? err : "";
      sqlite3_free(err);
      throw std::runtime_error(why);
    }
  }
  // The caller owns the statement and ends it with sqlite3_finalize, before the Raw it came from
  // is destroyed.
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    return s;
  }
};

// Reads every column of the current raw row the way a hand-written consumer
// fills a row buffer.
void RawReadRow(sqlite3_stmt* s, int first, const Table& t, unsigned char* buffer) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const int col = first + int(i);
    switch (t[i].kind) {
      case 'S': {
        const unsigned char* p = sqlite3_column_text(s, col);
        // Has to come after sqlite3_column_text, which may convert the value; the byte count then
        // belongs to the UTF-8 text. For NULL the pointer is null and the count 0, which leaves an
        // empty string in the buffer.
        int n = sqlite3_column_bytes(s, col);
        if (n > t[i].size) n = t[i].size;
        if (p) std::memcpy(buffer, p, std::size_t(n));
        buffer[n] = 0;
        break;
      }
      case 'X': {
        const void* p = sqlite3_column_blob(s, col);
        // Keeps the compiler from dropping the BLOB access, as nothing else uses the pointer. The
        // bytes are not copied, just as the provider side releases its stream unread.
        benchmark::DoNotOptimize(p);
        break;
      }
      case 'F': {
        double d = sqlite3_column_double(s, col);
        std::memcpy(buffer, &d, 8);
        break;
      }
      // Kinds I, L and B are all read as a 4-byte int; SQLite gives 0 for NULL.
      default: {
        int v = sqlite3_column_int(s, col);
        std::memcpy(buffer, &v, 4);
        break;
      }
    }
  }
}

class TempFile {
 public:
  explicit TempFile(const char* name) {
    std::string dir = (std::filesystem::temp_directory_path() / "pyx-oledb-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of `dir`. Each
    // object gets a directory of its own, which keeps cases with the same file name apart.
    m_dir = mkdtemp(dir.data());
    m_path = m_dir + "/" + name;
    // Creates an empty file, since the raw side opens without the flag to create one.
    std::FILE* f = std::fopen(m_path.c_str(), "wb");
    if (f) std::fclose(f);
  }
  ~TempFile() {
    std::error_code ec;
    // Removing the whole directory also takes the -wal and -shm files SQLite puts beside the
    // database. The overload with an error code is used so that a failed removal does not throw
    // out of a destructor.
    std::filesystem::remove_all(m_dir, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_dir, m_path;
};

// Adding i to a 12-digit number keeps the width fixed: ShotId(7) ends in "100000000007}" and each
// id has 38 characters, which fits varchar(40). Equal width makes text order follow number order,
// so rising numbers also rise in the key index.
std::string ShotId(int i) { return "{5A1E2C3D-0000-4000-8000-" + std::to_string(100000000000 + i) + "}"; }

// A file with the Shot table (its key, index and relation to SubStep) and
// `rows` shots in it.
void MakeShotFile(const std::string& file, int rows) {
  Provider p(file);
  p.Exec(CreateText("SubStep", kSubStep));
  p.Exec("ALTER TABLE SubStep  ADD CONSTRAINT PK_SubStep PRIMARY KEY (Id) ");
  p.Exec(CreateText("Shot", kShot));
  p.Exec("ALTER TABLE Shot  ADD CONSTRAINT PK_Shot PRIMARY KEY (Id) ");
  p.Exec("CREATE INDEX IX_Shot_IdSubStep ON Shot(IdSubStep) ");
  p.Exec("ALTER TABLE Shot ADD CONSTRAINT FK_Shot_SubStep FOREIGN KEY (IdSubStep) REFERENCES SubStep (Id) ON DELETE "
         "CASCADE  ON UPDATE CASCADE ");
  p.Exec("INSERT INTO SubStep (Id, bPreAmplification) VALUES ('substep', 0)");
  // Ends the provider's session before the raw connection begins its write transaction on the same
  // file.
  p.session.reset();
  Raw raw(file);
  raw.Exec("BEGIN IMMEDIATE");
  sqlite3_stmt* ins = raw.Prepare("INSERT INTO Shot (Id, IdSubStep, fTemperature, strModel, strDateTime, bDeleted, "
                                  "bCloaked) VALUES (?, 'substep', ?, 'model', '2024-01-01 00:00:00', 0, 0)");
  for (int i = 0; i < rows; ++i) {
    std::string id = ShotId(i);
    sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 2, 20.0 + i);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  raw.Commit();
}

// Must write the same values as RawBindShot, or the two sides would store different rows.
// Positions count from 0 here and from 1 there. Every column is set, so one buffer can serve row
// after row.
void FillShot(RowBuffer& row, int i) {
  row.Text(0, ShotId(i));
  row.Text(1, "substep");
  row.Set<double>(2, 20.0 + i);
  row.Set<double>(3, 1.25);
  row.Set<double>(4, 0.01);
  row.Set<short>(5, 3);
  row.Text(6, "model A");
  row.Set<double>(7, 45000.5);
  row.Text(8, "2024-01-01 12:00:00");
  row.Set<short>(9, 0);
  row.Text(10, "remark");
  row.Text(11, "");
  row.Set<short>(12, 0);
  row.Set<short>(13, 0);
  row.Set<short>(14, 1);
  row.Set<double>(15, 2.5);
  row.Set<short>(16, 1000);
}

void RawBindShot(sqlite3_stmt* s, int i) {
  std::string id = ShotId(i);
  // `id` is gone before RawInserts steps the statement, so SQLite has to take a copy. The literals
  // below live as long as the program and are bound with SQLITE_STATIC, without one.
  sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, "substep", -1, SQLITE_STATIC);
  sqlite3_bind_double(s, 3, 20.0 + i);
  sqlite3_bind_double(s, 4, 1.25);
  sqlite3_bind_double(s, 5, 0.01);
  sqlite3_bind_int(s, 6, 3);
  sqlite3_bind_text(s, 7, "model A", -1, SQLITE_STATIC);
  sqlite3_bind_double(s, 8, 45000.5);
  sqlite3_bind_text(s, 9, "2024-01-01 12:00:00", -1, SQLITE_STATIC);
  sqlite3_bind_int(s, 10, 0);
  sqlite3_bind_text(s, 11, "remark", -1, SQLITE_STATIC);
  sqlite3_bind_text(s, 12, "", -1, SQLITE_STATIC);
  sqlite3_bind_int(s, 13, 0);
  sqlite3_bind_int(s, 14, 0);
  sqlite3_bind_int(s, 15, 1);
  sqlite3_bind_double(s, 16, 2.5);
  sqlite3_bind_int(s, 17, 1000);
}

// Inserts the shots `from` to `from + count - 1`, opening a row set for each row and dropping it
// before the next. The caller holds the transaction around the whole run; the ids must not be in
// the table yet, as Id is the primary key.
void ProviderInserts(Provider& p, int from, int count) {
  RowBuffer row(kShot);
  for (int i = from; i < from + count; ++i) {
    FillShot(row, i);
    std::unique_ptr<Oledb::Rowset> rows = p.Open(u"SELECT * FROM Shot");
    Check(rows->Insert(row.Bindings().data(), ULONG(row.Bindings().size())), "insert", rows->LastError());
  }
}

void RawInserts(Raw& r, sqlite3_stmt* ins, int from, int count) {
  for (int i = from; i < from + count; ++i) {
    RawBindShot(ins, i);
    if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(r.db));
    // A statement that has been stepped must be reset before new values can be bound. The old
    // bindings survive a reset, but RawBindShot replaces all 17.
    sqlite3_reset(ins);
  }
}

// ---------------------------------------------------------------------------
// Inserts

void BM_Insert_Provider(benchmark::State& state) {
  for (auto _ : state) {
    // A new file and its schema are needed in each round, since a round commits its rows and the
    // next one uses the same ids. Creating the file and opening the provider stay off the clock.
    state.PauseTiming();
    TempFile file("insert.db");
    MakeShotFile(file.Path(), 0);
    {
      Provider p(file.Path());
      state.ResumeTiming();
      // One transaction spans all the inserts, so the price of the synced commit is spread over
      // kRows rows instead of falling on each.
      Check(p.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), "start");
      ProviderInserts(p, 0, kRows);
      Check(p.session->Commit(false, XACTTC_SYNC, 0), "commit");
      // Stops the clock before the block ends, which leaves closing the provider out of the time.
      state.PauseTiming();
    }
    // The clock must run again before the next round, which opens with PauseTiming.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Insert_Raw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempFile file("insert.db");
    MakeShotFile(file.Path(), 0);
    {
      Raw r(file.Path());
      state.ResumeTiming();
      // Prepared with the clock running, so its cost counts in the raw time, though once per round
      // and not per row. The statement names no columns and relies on the order of kShot.
      sqlite3_stmt* ins = r.Prepare("INSERT INTO Shot VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      r.Exec("BEGIN IMMEDIATE");
      RawInserts(r, ins, 0, kRows);
      r.Commit();
      // Has to come before the end of the block, where `r` closes the connection.
      sqlite3_finalize(ins);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// 1 000 inserts into a table that holds `size` rows already, rolled back
// after each round so that the table keeps its size.
void InsertAt(benchmark::State& state, int size, bool provider) {
  TempFile file("grow.db");
  MakeShotFile(file.Path(), size);
  constexpr int kBatch = 1000;
  if (provider) {
    Provider p(file.Path());
    for (auto _ : state) {
      Check(p.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), "start");
      ProviderInserts(p, size, kBatch);
      state.PauseTiming();
      Check(p.session->Abort(nullptr, false, false), "abort");
      state.ResumeTiming();
    }
  } else {
    Raw r(file.Path());
    sqlite3_stmt* ins = r.Prepare("INSERT INTO Shot VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (auto _ : state) {
      r.Exec("BEGIN IMMEDIATE");
      RawInserts(r, ins, size, kBatch);
      state.PauseTiming();
      r.Exec("ROLLBACK");
      state.ResumeTiming();
    }
    sqlite3_finalize(ins);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
void BM_InsertAt1k_Provider(benchmark::State& s) { InsertAt(s, 1000, true); }
void BM_InsertAt1k_Raw(benchmark::State& s) { InsertAt(s, 1000, false); }
void BM_InsertAt100k_Provider(benchmark::State& s) { InsertAt(s, kRows, true); }
void BM_InsertAt100k_Raw(benchmark::State& s) { InsertAt(s, kRows, false); }

// ---------------------------------------------------------------------------
// Reads

struct ShotFile {
  // Initialised before the constructor body runs, so the path exists when MakeShotFile needs it.
  TempFile file{"read.db"};
  ShotFile() { MakeShotFile(file.Path(), kRows); }
};
// Built on the first call and kept until the program ends. The read cases call it before their
// timing loop, so the 100 000 inserts stay out of the time; they only read the file, which lets
// them share it.
ShotFile& SharedShotFile() {
  static ShotFile f;
  return f;
}

void BM_KeyedRead_Provider(benchmark::State& state) {
  Provider p(SharedShotFile().file.Path());
  RowBuffer row(kShot);
  char key[41];
  Oledb::Binding param;
  param.ordinal = 1;
  param.type = DBTYPE_STR;
  // The binding keeps the address of `key`, so writing the next id into the array is all it takes
  // to change the parameter. 41 bytes hold the 40 characters of the column and the terminator.
  param.value = key;
  param.maxLength = sizeof key;
  for (auto _ : state) {
    for (int i = 0; i < kKeyedReads; ++i) {
      // Steps through the table out of order: i = 1 gives row 7919 and i = 13 gives 102947 %
      // 100000 = 2947. As 7919 shares no factor with 100 000, the 20 000 reads hit different rows,
      // and the largest product, 158 372 081, still fits an int.
      std::snprintf(key, sizeof key, "%s", ShotId((i * 7919) % kRows).c_str());
      std::unique_ptr<Oledb::Rowset> rows = p.Open(u"SELECT * FROM Shot WHERE Id=?", &param, 1);
      // Compared with S_OK and not passed to Check, because OLE DB reports the end of the rows
      // with a success code.
      if (rows->MoveNext() != S_OK) throw std::runtime_error("row missing");
      Check(rows->GetData(row.Bindings().data(), ULONG(row.Bindings().size())), "get");
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeyedReads);
}

void BM_KeyedRead_Raw(benchmark::State& state) {
  Raw r(SharedShotFile().file.Path());
  sqlite3_stmt* sel = r.Prepare("SELECT * FROM Shot WHERE Id=?");
  std::vector<unsigned char> buffer(1024);
  for (auto _ : state) {
    for (int i = 0; i < kKeyedReads; ++i) {
      // The same sequence of ids as on the provider side, so both look up the same rows in the
      // same order.
      std::string id = ShotId((i * 7919) % kRows);
      sqlite3_bind_text(sel, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(sel) != SQLITE_ROW) throw std::runtime_error("row missing");
      RawReadRow(sel, 0, kShot, buffer.data());
      // Only after the row has been read: the reset invalidates the column pointers, and the next
      // bind needs it.
      sqlite3_reset(sel);
    }
  }
  sqlite3_finalize(sel);
  state.SetItemsProcessed(state.iterations() * kKeyedReads);
}

void BM_Scan_Provider(benchmark::State& state) {
  Provider p(SharedShotFile().file.Path());
  RowBuffer row(kShot);
  for (auto _ : state) {
    std::unique_ptr<Oledb::Rowset> rows = p.Open(u"SELECT * FROM Shot");
    int n = 0;
    while (rows->MoveNext() == S_OK) {
      rows->GetData(row.Bindings().data(), ULONG(row.Bindings().size()));
      ++n;
    }
    // Guards the result: a scan that ended early would otherwise show up as a good time.
    if (n != kRows) throw std::runtime_error("scan count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Scan_Raw(benchmark::State& state) {
  Raw r(SharedShotFile().file.Path());
  sqlite3_stmt* sel = r.Prepare("SELECT * FROM Shot");
  std::vector<unsigned char> buffer(1024);
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
      RawReadRow(sel, 0, kShot, buffer.data());
      ++n;
    }
    // Takes the statement back to its start, so the next round scans the whole table again without
    // a new prepare.
    sqlite3_reset(sel);
    if (n != kRows) throw std::runtime_error("scan count");
  }
  sqlite3_finalize(sel);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------------------
// The laser-flash Shot join

const char16_t kShotJoin[] =
    u"SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Sample RIGHT JOIN (Mment RIGHT JOIN "
    u"(TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = "
    u"Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = "
    u"Mment.IdSample";
// Selects the same columns in the same order as kShotJoin. Starting from Shot with LEFT JOINs
// keeps each shot, as the nested RIGHT JOINs do, and each partner is joined on its primary key, so
// a shot gives exactly one row. The text ends after the last ON condition because the JoinById
// case appends its WHERE clause.
const char kShotChain[] =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Shot LEFT JOIN BShot ON Shot.Id = BShot.Id "
    "LEFT JOIN SubStep ON SubStep.Id = Shot.IdSubStep LEFT JOIN TempStep ON TempStep.Id = SubStep.IdTempStep LEFT "
    "JOIN Mment ON Mment.Id = TempStep.IdMment LEFT JOIN Sample ON Sample.Id = Mment.IdSample";

struct JoinFile {
  TempFile file{"join.db"};
  // Builds a tree under one sample: 10 Mment rows, 100 TempStep rows, 200 SubStep rows and 20 000
  // shots. The provider works in a block of its own, so it is closed before the raw connection
  // starts writing.
  JoinFile() {
    {
      Provider p(file.Path());
      const std::pair<const char*, const Table*> tables[] = {{"Sample", &kSample},     {"Mment", &kMment},
                                                             {"TempStep", &kTempStep}, {"SubStep", &kSubStep},
                                                             {"Shot", &kShot},         {"BShot", &kBShot}};
      for (const auto& [name, table] : tables) {
        p.Exec(CreateText(name, *table));
        p.Exec(std::string("ALTER TABLE ") + name + "  ADD CONSTRAINT PK_" + name + " PRIMARY KEY (Id) ");
      }
      p.Exec("CREATE INDEX IX_Mment_IdSample ON Mment(IdSample) ");
      p.Exec("CREATE INDEX IX_TempStep_IdMment ON TempStep(IdMment) ");
      p.Exec("CREATE INDEX IX_SubStep_IdTempStep ON SubStep(IdTempStep) ");
      p.Exec("CREATE INDEX IX_Shot_IdSubStep ON Shot(IdSubStep) ");
    }
    Raw raw(file.Path());
    raw.Exec("BEGIN IMMEDIATE");
    raw.Exec("INSERT INTO Sample (Id, strName) VALUES ('sample', 'Sample')");
    sqlite3_stmt* mm = raw.Prepare("INSERT INTO Mment (Id, IdSample, bRecalculationNeeded, bDeleted) VALUES (?, "
                                   "'sample', 0, 0)");
    sqlite3_stmt* ts = raw.Prepare("INSERT INTO TempStep (Id, IdMment, nIndex) VALUES (?, ?, ?)");
    sqlite3_stmt* ss = raw.Prepare("INSERT INTO SubStep (Id, IdTempStep, nIndex, bPreAmplification) VALUES (?, ?, ?, 0)");
    sqlite3_stmt* sh = raw.Prepare("INSERT INTO Shot (Id, IdSubStep, fTemperature, bDeleted, bCloaked) VALUES (?, ?, ?, "
                                   "0, 0)");
    sqlite3_stmt* bs = raw.Prepare("INSERT INTO BShot VALUES (?, 16, zeroblob(16))");
    // Steps a bound statement once and resets it, ready for the next bind.
    auto run = [](sqlite3_stmt* s) {
      sqlite3_step(s);
      sqlite3_reset(s);
    };
    // Runs on across all the loops and is not restarted per sub step, so the ids are ShotId(0) to
    // ShotId(kJoinShots - 1), the range the JoinById cases draw from.
    int shot = 0;
    for (int m = 0; m < 10; ++m) {
      std::string mId = "mment" + std::to_string(m);
      sqlite3_bind_text(mm, 1, mId.c_str(), -1, SQLITE_TRANSIENT);
      run(mm);
      for (int t = 0; t < 10; ++t) {
        std::string tId = mId + "-t" + std::to_string(t);
        sqlite3_bind_text(ts, 1, tId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ts, 2, mId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ts, 3, t);
        run(ts);
        for (int s = 0; s < 2; ++s) {
          std::string sId = tId + "-s" + std::to_string(s);
          sqlite3_bind_text(ss, 1, sId.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(ss, 2, tId.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(ss, 3, s);
          run(ss);
          // 20 000 / 200 gives 100 shots for each sub step; `k` starts again in each, so the
          // temperatures repeat from 20 to 119.
          for (int k = 0; k < kJoinShots / 200; ++k, ++shot) {
            std::string id = ShotId(shot);
            sqlite3_bind_text(sh, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sh, 2, sId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(sh, 3, 20.0 + k);
            run(sh);
            // Only even shots get a BShot row, 10 000 in all. The odd ones make the join deliver
            // NULL for the three BShot columns, so both paths are measured.
            if (shot % 2 == 0) {
              sqlite3_bind_text(bs, 1, id.c_str(), -1, SQLITE_TRANSIENT);
              run(bs);
            }
          }
        }
      }
    }
    for (sqlite3_stmt* s : {mm, ts, ss, sh, bs}) sqlite3_finalize(s);
    raw.Commit();
  }
};
JoinFile& SharedJoinFile() {
  static JoinFile f;
  return f;
}

// The join row: the table rows one after another, and the BLOB row.
struct JoinRow {
  // Each start is the one before plus that table's column count: 1 + 17 = 18, + 14 = 32, + 8 = 40,
  // + 24 = 64, + 13 = 77. A column added to a table shifts the start of each table after it.
  RowBuffer shot{kShot, 1}, subStep{kSubStep, 18}, tempStep{kTempStep, 32}, mment{kMment, 40}, sample{kSample, 64},
      bshot{kBShot, 77};
  // Copies of the 79 bindings from the six buffers. They still point into those buffers, so a
  // JoinRow must not be copied and then used apart from its source.
  std::vector<Oledb::Binding> all;
  JoinRow() {
    for (RowBuffer* r : {&shot, &subStep, &tempStep, &mment, &sample, &bshot})
      all.insert(all.end(), r->Bindings().begin(), r->Bindings().end());
  }
  // Fills all six buffers with one GetData call. The stream must be given back before the next
  // row, which would overwrite its pointer; only `bshot` has an image column, so only it needs the
  // release.
  void Fetch(Oledb::Rowset& rows) {
    rows.GetData(all.data(), ULONG(all.size()));
    bshot.ReleaseObjects();
  }
};

// Walks the tables in the order of the select list. `first` becomes 0, 17, 31, 39, 63 and 76, one
// less than the ordinals in JoinRow because SQLite counts columns from 0.
void RawReadJoin(sqlite3_stmt* s, unsigned char* buffer) {
  int first = 0;
  for (const Table* t : {&kShot, &kSubStep, &kTempStep, &kMment, &kSample, &kBShot}) {
    RawReadRow(s, first, *t, buffer);
    first += int(t->size());
  }
}

void BM_JoinAll_Provider(benchmark::State& state) {
  Provider p(SharedJoinFile().file.Path());
  JoinRow row;
  for (auto _ : state) {
    // Opened inside the loop, so translating and running the join counts in each round along with
    // reading the rows.
    std::unique_ptr<Oledb::Rowset> rows = p.Open(kShotJoin);
    int n = 0;
    while (rows->MoveNext() == S_OK) {
      row.Fetch(*rows);
      ++n;
    }
    if (n != kJoinShots) throw std::runtime_error("join count");
  }
  state.SetItemsProcessed(state.iterations() * kJoinShots);
}

void BM_JoinAll_Raw(benchmark::State& state) {
  Raw r(SharedJoinFile().file.Path());
  sqlite3_stmt* sel = r.Prepare(kShotChain);
  std::vector<unsigned char> buffer(1024);
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
      RawReadJoin(sel, buffer.data());
      ++n;
    }
    sqlite3_reset(sel);
    if (n != kJoinShots) throw std::runtime_error("join count");
  }
  sqlite3_finalize(sel);
  state.SetItemsProcessed(state.iterations() * kJoinShots);
}

void BM_JoinById_Provider(benchmark::State& state) {
  Provider p(SharedJoinFile().file.Path());
  JoinRow row;
  char key[41];
  // Marks the bound key as a real value and not NULL; the variable has to outlive the loop, as the
  // binding holds its address.
  DBSTATUS keyStatus = DBSTATUS_S_OK;
  Oledb::Binding param;
  param.ordinal = 1;
  param.type = DBTYPE_STR;
  param.value = key;
  param.maxLength = sizeof key;
  param.status = &keyStatus;
  // Put together once outside the loop, so joining the strings is not timed; Open still sets the
  // text on a new command for each lookup.
  const std::u16string text = std::u16string(kShotJoin) + u" WHERE Shot.Id=?";
  for (auto _ : state) {
    for (int i = 0; i < kJoinLookups; ++i) {
      // 7919 is odd and 20 000 even, so the shot number is even exactly when `i` is. Half of the
      // lookups therefore find a BShot row and half do not.
      std::snprintf(key, sizeof key, "%s", ShotId((i * 7919) % kJoinShots).c_str());
      std::unique_ptr<Oledb::Rowset> rows = p.Open(text, &param, 1);
      if (rows->MoveNext() != S_OK) throw std::runtime_error("join row missing");
      row.Fetch(*rows);
    }
  }
  state.SetItemsProcessed(state.iterations() * kJoinLookups);
}

void BM_JoinById_Raw(benchmark::State& state) {
  Raw r(SharedJoinFile().file.Path());
  // Prepared once before the loop, so the raw time holds only the bind, the step, the read and the
  // reset, while the provider side sets up a new command per lookup.
  sqlite3_stmt* sel = r.Prepare(std::string(kShotChain) + " WHERE Shot.Id=?");
  std::vector<unsigned char> buffer(1024);
  for (auto _ : state) {
    for (int i = 0; i < kJoinLookups; ++i) {
      std::string id = ShotId((i * 7919) % kJoinShots);
      sqlite3_bind_text(sel, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(sel) != SQLITE_ROW) throw std::runtime_error("join row missing");
      RawReadJoin(sel, buffer.data());
      sqlite3_reset(sel);
    }
  }
  sqlite3_finalize(sel);
  state.SetItemsProcessed(state.iterations() * kJoinLookups);
}

// Fixed at three rounds, as each one builds a new file and inserts 100 000 rows. The cases without
// Iterations leave the number of rounds to the library.
BENCHMARK(BM_Insert_Provider)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Insert_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyedRead_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyedRead_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAt1k_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAt1k_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAt100k_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAt100k_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinAll_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinAll_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinById_Provider)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinById_Raw)->Unit(benchmark::kMillisecond);

// Collects the time of each case and prints provider / raw at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the wall time per round under the name of the case, after the base class has printed its
  // usual line. Failed runs are left out, and a repeated name replaces the earlier time. The cases
  // all report in milliseconds, so the times can be divided directly.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The target is only printed; nothing here compares a ratio with it or changes the exit code.
    std::printf("\nprovider / raw SQLite (target: at most 2.0)\n");
    for (const auto& [name, time] : m_times) {
      const std::string suffix = "_Provider";
      // The length is tested first because the subtraction after it is unsigned and would wrap for
      // a short name. "BM_Scan_Provider" gives the base "BM_Scan", is paired with "BM_Scan_Raw"
      // and is printed as "Scan".
      if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const std::string base = name.substr(0, name.size() - suffix.size());
      auto raw = m_times.find(base + "_Raw");
      // A case whose partner did not run, for example because of a filter on the command line, is
      // passed over, and a time of 0 is not divided by.
      if (raw != m_times.end() && raw->second > 0)
        std::printf("  %-16s %6.2f\n", base.substr(3).c_str(), time / raw->second);
    }
    // Both cases insert 1 000 rows per round, so the quotient of the round times is also that of a
    // single insert. A value near 1 means the cost does not grow with the table.
    auto small = m_times.find("BM_InsertAt1k_Provider");
    auto large = m_times.find("BM_InsertAt100k_Provider");
    if (small != m_times.end() && large != m_times.end() && small->second > 0)
      std::printf("one insert on 100 000 rows / on 1 000 rows: %.2f\n", large->second / small->second);
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv, such as the filter that picks the cases to run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  try {
    // The cases report errors by throwing, and the exception comes out through this call. The
    // first failure therefore ends the whole run with exit code 1, and the cases after it do not
    // start.
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
