// The generic table operations beside raw SQLite doing the same row work, and
// beside SQLiteCpp (a thin C++ wrapper of SQLite) where it is installed, in
// one binary, with the ratios printed at the end:
//
//   Insert        100 000 rows of a shot-like table in one parent transaction
//   Get           each of them by key, every column read (autocommit)
//   GetTx         the same inside one transaction
//   Modify        each of them rewritten with new values, in one parent transaction
//   GetKeys       the keys of all of them
//   InsertCurves  1 000 float point curves of 10 000 points (80 000-byte BLOBs)
//   GetCurves     each of them read back into a point array (autocommit)
//   GetCurvesTx   the same inside one transaction
//
// Then, each in a fresh process of its own (this program run again): the
// first GetKeys and the first Get of a process beside the best of several,
// and GetKeys over tables of 1 000, 100 000 and 1 000 000 rows whose
// identifier keys were inserted in random order: the cost per key and the
// peak memory of the call against the size of its result, on both sides.
//
// The raw side prepares each statement once and binds and steps it per row,
// with the provider's connection settings (no connection mutex, write-ahead
// log, extra sync, foreign keys on, a checkpoint after each write
// transaction); it builds no library object. Both sides read and rewrite
// the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/raw_db.h"
#include "dbgen/blob_stream.h"
#include "dbgen/id.h"
#include "dbgen/points.h"
#include "dbgen/row_conv.h"
#include "dbgen/table.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/string_ex.h"
#include "platform/win/text.h"

#ifdef PYX_BENCH_SQLITECPP
#include <SQLiteCpp/SQLiteCpp.h>
#endif

namespace {

// Compares single-table work through the library's table template with the same statements on
// plain SQLite and, when built in, on SQLiteCpp. Keys(), MakeShot and Curve() give all sides the
// same input; inserting cases make new files, while the others share files that are filled on
// first use. The Row structs tell the template how records map to columns. After the registered
// cases, main starts this program again as short-lived children, each measuring one kind of call
// and printing one line that the parent turns into a table. The folder is removed last, because
// the children work on files in it.
constexpr int kRows = 100000;
// Curves take their identifiers from Keys(), so this may not exceed kRows.
constexpr int kCurves = 1000;
constexpr int kPoints = 10000;

// The column order is a contract: the inserts are positional, the accessor map of RowShot counts
// these columns from 1, and the raw and wrapper reads count them from 0. Moving a column means
// changing all of them.
const char* const kShotTable =
    "CREATE TABLE Shot (Id varchar(40) NOT NULL PRIMARY KEY, IdSubStep varchar(40) NULL, "
    "fTemperature float NULL, fResult float NULL, fError float NULL, nModel smallint NULL, "
    "strModel varchar(55) NULL, dtDateTime float NULL, strDateTime varchar(40) NULL, "
    "bIsothermal bit NOT NULL, strRemark varchar(50) NULL)";
const char* const kCurveTable =
    "CREATE TABLE Curve (Id varchar(40) NOT NULL PRIMARY KEY, nDataSize int NULL, blobData image NULL)";

// Texts go into fixed columns the way the models' row definitions put them
// there; the raw side copies its key texts the same way.
using DbGen::RowConv::PutText;

// Identifiers in the text form of the data models, in a scattered order.
std::string KeyText(int i) {
  // The text has 38 characters with its braces and hyphens, so with the closing zero it fits into
  // the 41 bytes that the key and row structs reserve.
  char text[41];
  // Multiplying by an odd number modulo 2 to the 32nd maps different i to different v, so keys
  // stay unique while their order is scattered. Key 1 starts with 9E3779B1 and key 2 with
  // 3C6EF362, so key 2 sorts before key 1.
  const unsigned v = static_cast<unsigned>(i) * 2654435761u;
  std::snprintf(text, sizeof text, "{%08X-%04X-4000-8000-%012X}", v, static_cast<unsigned>(i & 0xFFFF),
                static_cast<unsigned>(i));
  return text;
}

// Holds the key as plain text in a fixed array, so the raw side can bind it in place without a
// conversion. Both the Shot and the Curve table use it.
struct KShot {
  char Id[41] = {};
};

// The record as callers see it. It has no member for the strDateTime column: writers put a fixed
// text there and readers fetch the column without keeping it.
struct DShot {
  DBSTATUS dwIdSubStepStatus = DBSTATUS_S_OK;
  Aux::CStringEx IdSubStep;
  double fTemperature = 0, fResult = 0, fError = 0;
  int nModel = 0;
  Aux::CStringEx strModel;
  double dtDateTime = 0;
  bool bIsothermal = false;
  Aux::CStringEx strRemark;
};

// The result depends only on the row number and the generation, so all sides write equal rows and
// a rewrite can be told from the first filling.
DShot MakeShot(int i, int generation) {
  DShot d;
  // Ten neighbouring rows share one parent identifier: rows 0 to 9 get key 0, rows 10 to 19 get
  // key 1.
  d.IdSubStep = KeyText(i / 10).c_str();
  d.fTemperature = 20.0 + i * 0.01 + generation;
  // The 1 added to i keeps row 0 from dividing by zero; row 0 gets 1.0 and row 99 gets 0.01.
  d.fResult = 1.0 / (i + 1);
  d.fError = 0.001 * generation;
  d.nModel = i % 7;
  // Rewritten rows carry a longer text, 27 characters against 6, so the first rewrite of a filled
  // file also makes the rows grow.
  d.strModel = generation ? "Cowan with pulse correction" : "Parker";
  d.dtDateTime = 38781.5 + i / 86400.0;
  d.bIsothermal = (i & 1) != 0;
  d.strRemark = "benchmark row";
  return d;
}

// The buffer that the provider reads from and writes to. Each text array has one byte more than
// the column's declared width for the closing zero, for example 56 for varchar(55).
struct RowShot {
  char Id[41];
  DBSTATUS dwIdSubStepStatus;
  char IdSubStep[41];
  double fTemperature;
  double fResult;
  double fError;
  short nModel;
  char strModel[56];
  double dtDateTime;
  char strDateTime[41];
  VARIANT_BOOL bIsothermal;
  char strRemark[51];

  // Clears the whole struct bytewise, so that texts start empty and numbers at zero. This works
  // because the members are plain data; a member with a constructor of its own, such as a string
  // object, would be overwritten.
  RowShot() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  // Accessor 0 binds the full row and accessor 1 the key alone, both into the same Id member. The
  // false means that data is not fetched automatically when the rowset moves, but on request.
  BEGIN_ACCESSOR_MAP(RowShot, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_STATUS(2, IdSubStep, dwIdSubStepStatus)
      COLUMN_ENTRY_TYPE(3, DBTYPE_R8, fTemperature)
      COLUMN_ENTRY_TYPE(4, DBTYPE_R8, fResult)
      COLUMN_ENTRY_TYPE(5, DBTYPE_R8, fError)
      COLUMN_ENTRY_TYPE(6, DBTYPE_I2, nModel)
      COLUMN_ENTRY_TYPE_SIZE(7, DBTYPE_STR, 56, strModel)
      COLUMN_ENTRY_TYPE(8, DBTYPE_R8, dtDateTime)
      COLUMN_ENTRY_TYPE_SIZE(9, DBTYPE_STR, 41, strDateTime)
      COLUMN_ENTRY_TYPE(10, DBTYPE_BOOL, bIsothermal)
      COLUMN_ENTRY_TYPE_SIZE(11, DBTYPE_STR, 51, strRemark)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowShot)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowShot>& rs, const KShot& key, Aux::CStringEx& condition) {
    // The condition carries a placeholder and the value travels separately: the key is put into
    // the Id member of the rowset, which the parameter map above binds as input parameter 1.
    condition = "Id=?";
    PutText(rs.Id, key.Id);
    return true;
  }
  // One function serves both directions, so a key column is described in one place. bFromRow
  // copies from the row to the key, otherwise from the key to the row.
  static void ExchangeKey(RowShot& row, KShot& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.Id);
    else PutText(row.Id, key.Id);
  }
  // Copies everything but the key, which ExchangeKey handles. A field added to the record needs a
  // line in both branches, or it is lost in one direction.
  static void ExchangeData(RowShot& row, DShot& d, bool bFromRow) {
    if (bFromRow) {
      d.dwIdSubStepStatus = row.dwIdSubStepStatus;
      d.IdSubStep = row.IdSubStep;
      d.fTemperature = row.fTemperature;
      d.fResult = row.fResult;
      d.fError = row.fError;
      d.nModel = row.nModel;
      d.strModel = row.strModel;
      d.dtDateTime = row.dtDateTime;
      d.bIsothermal = row.bIsothermal != 0;
      d.strRemark = row.strRemark;
    } else {
      // The status is copied along with the text, because it decides whether the column counts as
      // NULL whatever the text holds.
      row.dwIdSubStepStatus = d.dwIdSubStepStatus;
      PutText(row.IdSubStep, d.IdSubStep);
      row.fTemperature = d.fTemperature;
      row.fResult = d.fResult;
      row.fError = d.fError;
      // The column is a smallint, so the int is narrowed here. MakeShot produces 0 to 6, which
      // fits.
      row.nModel = static_cast<short>(d.nModel);
      PutText(row.strModel, d.strModel);
      row.dtDateTime = d.dtDateTime;
      PutText(row.strDateTime, "05.03.2006 14:07:09");
      row.bIsothermal = d.bIsothermal ? 1 : 0;
      PutText(row.strRemark, d.strRemark);
    }
  }
  // This row has no BLOB column, so there is no stream to let go.
  static void ReleaseBlob(DbGen::CRowSet<RowShot>&, bool) {}
};

// The BLOB is not held in the row: the row has a stream pointer with a length and a status, and
// the bytes pass through the stream.
struct RowCurve {
  char Id[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  // The stream pointer must start as null and not as leftover memory, and the bytewise clearing
  // sees to that along with the other members.
  RowCurve() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  // Accessor 1 leaves the BLOB column out, so reading keys through it binds no stream.
  BEGIN_ACCESSOR_MAP(RowCurve, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I4, nDataSize)
      BLOB_ENTRY_LENGTH_STATUS(3, IID_ISequentialStream, STGM_READ, blobData, blobDataLength, blobDataStatus)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowCurve)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowCurve>& rs, const KShot& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    PutText(rs.Id, key.Id);
    return true;
  }
  static void ExchangeKey(RowCurve& row, KShot& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.Id);
    else PutText(row.Id, key.Id);
  }
  static void ExchangeData(RowCurve& row, DbGen::CArrFltPoints& d, bool bFromRow) {
    // The 8 agrees with the bytes per point that the raw side uses: two floats of 4 bytes.
    DbGen::_ExchangeBlob(row, d, bFromRow, 8);
  }
  static void ReleaseBlob(DbGen::CRowSet<RowCurve>& rs, bool bAfterRead) { DbGen::_ReleaseBlob(rs, bAfterRead); }
};

using ShotTable = DbGen::CTable<DbGen::CTableInterface<KShot, DShot>, RowShot, KShot, DShot>;
using CurveTable =
    DbGen::CTable<DbGen::CTableInterface<KShot, DbGen::CArrFltPoints>, RowCurve, KShot, DbGen::CArrFltPoints>;

// ---------------------------------------------------------------------------
// Files and connections

std::string& Folder() {
  // An unset and an empty TMPDIR are treated alike and lead to /tmp. mkdtemp replaces the six X
  // characters in place, so it gets a writable copy with a closing zero instead of the string's
  // own constant text.
  static std::string folder = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pyx-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return std::string(buffer.data());
  }();
  return folder;
}

void Check(HRESULT hr, const char* what) {
  // FAILED is true for negative codes, so success codes other than S_OK pass without an exception.
  if (FAILED(hr)) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(hr));
}

// The library's side: a data source and a session on one file.
struct LibDb {
  explicit LibDb(const std::string& path) {
    const std::u16string init = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Win::AnsiToWide(path) + u";";
    Check(dataSource.OpenFromInitializationString(init.c_str()), "open");
    Check(session.Open(dataSource), "session");
    // The tables are given the address of this pointer, which itself points into this object. A
    // LibDb must therefore stay where it is and outlive its tables; a copy would still point at
    // the session of the original.
    pSession = &session;
  }
  ~LibDb() {
    // The session belongs to the data source, so it is closed first.
    session.Close();
    dataSource.Close();
  }
  void Exec(const char* sql) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    // The statement's own text is passed as the name of the step, so a failure tells which SQL was
    // refused.
    Check(command.Open(session, sql), sql);
  }
  ATL::CDataSource dataSource;
  ATL::CSession session;
  ATL::CSession* pSession = nullptr;
};

// A new file with the schema, made through the provider so that both sides
// work on the same table definitions.
std::string NewFile(const std::string& name) {
  const std::string path = Folder() + "/" + name;
  // Repetitions use the same name again, so the file of the run before has to go first. Removing a
  // file that is not there is no error.
  std::filesystem::remove(path);
  // An empty file is a valid empty SQLite database. The temporary stream closes at the end of this
  // line, before the provider opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  // This connection ends when the function returns, so the caller opens a file that holds the two
  // tables and no rows.
  LibDb db(path);
  db.Exec(kShotTable);
  db.Exec(kCurveTable);
  return path;
}

using Bench::RawDb;

// Key i belongs to the record of MakeShot(i, ...), so the index serves as the row number
// everywhere. The vector must not change its size after this: bound statements point straight at
// its texts.
std::vector<KShot>& Keys() {
  static std::vector<KShot> keys = [] {
    std::vector<KShot> k(kRows);
    for (int i = 0; i < kRows; ++i) PutText(k[i].Id, KeyText(i).c_str());
    return k;
  }();
  return keys;
}

// The raw side's row work: bind every column of one shot.
void BindShot(sqlite3_stmt* stmt, int first, const KShot* key, const DShot& d) {
  // With a key the parameters run in table order, 1 to 11 for an insert. Without one the ten data
  // columns take 1 to 10, which leaves 11 for the WHERE clause of the update.
  int c = first;
  // The key's text lives in Keys() for the whole run, so SQLite may use it without a copy.
  if (key) sqlite3_bind_text(stmt, c++, key->Id, -1, SQLITE_STATIC);
  // The record can be a temporary, as in FilledFile, and is then destroyed before the statement is
  // stepped. SQLITE_TRANSIENT makes SQLite copy the text now, which these record texts need.
  sqlite3_bind_text(stmt, c++, d.IdSubStep, -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(stmt, c++, d.fTemperature);
  sqlite3_bind_double(stmt, c++, d.fResult);
  sqlite3_bind_double(stmt, c++, d.fError);
  sqlite3_bind_int(stmt, c++, static_cast<short>(d.nModel));
  sqlite3_bind_text(stmt, c++, d.strModel, -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(stmt, c++, d.dtDateTime);
  sqlite3_bind_text(stmt, c++, "05.03.2006 14:07:09", -1, SQLITE_STATIC);
  sqlite3_bind_int(stmt, c++, d.bIsothermal ? 1 : 0);
  sqlite3_bind_text(stmt, c++, d.strRemark, -1, SQLITE_TRANSIENT);
}

const char* const kInsertShot = "INSERT INTO Shot VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// One file with all rows, shared by the reading and rewriting cases.
const std::string& FilledFile() {
  static std::string path = [] {
    const std::string p = NewFile("filled.db");
    // Filled through the raw connection in one transaction, with rows of generation 0. The Modify
    // cases later rewrite this same file, but they leave the keys and the number of rows as they
    // are.
    RawDb raw(p);
    raw.Exec("BEGIN IMMEDIATE");
    sqlite3_stmt* stmt = raw.Prepare(kInsertShot);
    for (int i = 0; i < kRows; ++i) {
      BindShot(stmt, 1, &Keys()[i], MakeShot(i, 0));
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    raw.Commit();
    return p;
  }();
  return path;
}

DbGen::CArrFltPoints& Curve() {
  static DbGen::CArrFltPoints curve = [] {
    DbGen::CArrFltPoints c;
    c.SetSize(kPoints, -1);
    // The y values repeat from 0 to 96. The last point, 9999, is about (0.9999, 8), because 9999
    // is 103 times 97 plus 8, and the curve readers add up this y.
    for (int i = 0; i < kPoints; ++i) c[i] = CTPoint<float, EPSILON_float_01>(i * 1e-4f, float(i % 97));
    return c;
  }();
  return curve;
}

// ---------------------------------------------------------------------------
// The cases

void Lib_Insert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("lib-insert.db");
    std::vector<DShot> data;
    // The records are made while the clock is stopped, so the timed part is the row work and not
    // the building of strings.
    for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, 0));
    {
      LibDb db(path);
      ShotTable table(&db.pSession, "Shot", nullptr);
      state.ResumeTiming();
      // The clock already runs here, so opening the transaction counts. Handing it to all inserts
      // puts the 100 000 rows under a single commit.
      DbGen::CTransaction parent(db.pSession, nullptr);
      for (int i = 0; i < kRows; ++i) table.Insert(Keys()[i], data[i], &parent);
      parent.Commit();
      state.PauseTiming();
    }
    // The table and then the connection were destroyed at the end of the inner block, in reverse
    // order of their declaration and outside the measured time.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Raw_Insert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("raw-insert.db");
    std::vector<DShot> data;
    for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, 0));
    {
      RawDb raw(path);
      state.ResumeTiming();
      raw.Exec("BEGIN IMMEDIATE");
      // Preparing is part of the measured time, but it happens once for all rows.
      sqlite3_stmt* stmt = raw.Prepare(kInsertShot);
      for (int i = 0; i < kRows; ++i) {
        BindShot(stmt, 1, &Keys()[i], data[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error("raw insert");
        // Without the reset the next bind would be refused, since the statement would still count
        // as running.
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      raw.Commit();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Lib_Get(benchmark::State& state) {
  // Opened outside the loop, so neither the connection nor a first filling of the file is timed.
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (auto _ : state) {
    // One record is reused for all keys, and each Get overwrites it.
    DShot d;
    for (int i = 0; i < kRows; ++i) {
      if (!table.Get(Keys()[i], &d)) throw std::runtime_error("lib get");
    }
    benchmark::DoNotOptimize(d.fResult);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Raw_Get(benchmark::State& state) {
  RawDb raw(FilledFile());
  sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Shot WHERE Id=?");
  for (auto _ : state) {
    DShot d;
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("raw get");
      // The type is read before the text, because SQLite does not define it after a conversion.
      d.dwIdSubStepStatus = sqlite3_column_type(stmt, 1) == SQLITE_NULL ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
      d.IdSubStep = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      d.fTemperature = sqlite3_column_double(stmt, 2);
      d.fResult = sqlite3_column_double(stmt, 3);
      d.fError = sqlite3_column_double(stmt, 4);
      d.nModel = sqlite3_column_int(stmt, 5);
      d.strModel = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 6));
      d.dtDateTime = sqlite3_column_double(stmt, 7);
      // The record has no member for this text, but fetching it makes this side pay for the column
      // as well.
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, 8));
      d.bIsothermal = sqlite3_column_int(stmt, 9) != 0;
      d.strRemark = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 10));
      // Outside a transaction the reset also ends the read that the step began, so each row here
      // pays for taking and releasing the lock.
      sqlite3_reset(stmt);
    }
    benchmark::DoNotOptimize(d.fResult);
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Each run of either side rewrites every row with values that the file does
// not hold yet, so that no run only writes back what is there.
int NextGeneration() {
  // Starts at 1 because the file was filled with generation 0. The counter is shared by the sides,
  // so two runs in one process do not get the same number.
  static int generation = 0;
  return ++generation;
}

void Lib_Modify(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  std::vector<DShot> data;
  // Drawn once before the loop. The cases are registered with one iteration, so each run writes
  // new values; further iterations of the same run would write equal rows.
  const int generation = NextGeneration();
  for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, generation));
  for (auto _ : state) {
    DbGen::CTransaction parent(db.pSession, nullptr);
    for (int i = 0; i < kRows; ++i) table.Modify(Keys()[i], data[i], &parent, false);
    parent.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Raw_Modify(benchmark::State& state) {
  RawDb raw(FilledFile());
  std::vector<DShot> data;
  const int generation = NextGeneration();
  for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, generation));
  // The order of the assignments is the order in which BindShot binds without a key. The key has
  // to stay the eleventh parameter.
  sqlite3_stmt* stmt = raw.Prepare(
      "UPDATE Shot SET IdSubStep=?, fTemperature=?, fResult=?, fError=?, nModel=?, strModel=?, "
      "dtDateTime=?, strDateTime=?, bIsothermal=?, strRemark=? WHERE Id=?");
  for (auto _ : state) {
    raw.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kRows; ++i) {
      BindShot(stmt, 1, nullptr, data[i]);
      sqlite3_bind_text(stmt, 11, Keys()[i].Id, -1, SQLITE_STATIC);
      // An UPDATE that finds no row still ends with SQLITE_DONE, so the number of changed rows is
      // checked to catch a key that is missing.
      if (sqlite3_step(stmt) != SQLITE_DONE || sqlite3_changes(raw.db) != 1) throw std::runtime_error("raw modify");
      sqlite3_reset(stmt);
    }
    raw.Commit();
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Lib_GetKeys(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (auto _ : state) {
    // A new array in each iteration makes the call pay for its memory again instead of filling
    // space left from the run before.
    ShotTable::KeyArray keys;
    if (table.GetKeys(&keys) != kRows) throw std::runtime_error("lib keys");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Raw_GetKeys(benchmark::State& state) {
  RawDb raw(FilledFile());
  // Asking for all columns makes SQLite walk the table itself. With Id alone it could answer from
  // the index of the primary key instead, which is different work and gives another order.
  sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Shot");
  for (auto _ : state) {
    std::vector<KShot> keys;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      keys.emplace_back();
      // The text returned by SQLite is valid until the next step, so it is copied into the key at
      // once.
      PutText(keys.back().Id, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_reset(stmt);
    if (keys.size() != kRows) throw std::runtime_error("raw keys");
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Lib_InsertCurves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("lib-curves.db");
    {
      LibDb db(path);
      CurveTable table(&db.pSession, "Curve", nullptr);
      state.ResumeTiming();
      DbGen::CTransaction parent(db.pSession, nullptr);
      // The same curve is stored under 1000 different keys, taken from the start of Keys().
      for (int i = 0; i < kCurves; ++i) table.Insert(Keys()[i], Curve(), &parent);
      parent.Commit();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}

void Raw_InsertCurves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("raw-curves.db");
    {
      RawDb raw(path);
      state.ResumeTiming();
      raw.Exec("BEGIN IMMEDIATE");
      sqlite3_stmt* stmt = raw.Prepare("INSERT INTO Curve VALUES (?, ?, ?)");
      // 10 000 points of 8 bytes are 80 000 bytes, which is both the value of nDataSize and the
      // length of the BLOB.
      const int bytes = Curve().GetSize() * 8;
      for (int i = 0; i < kCurves; ++i) {
        sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, bytes);
        // The bytes are copied by SQLite at each bind, so the 1000 rows move about 80 MB before
        // anything is written.
        sqlite3_bind_blob(stmt, 3, Curve().GetData(), bytes, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error("raw curve");
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      raw.Commit();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}

// Reads inside one transaction, where locking no longer hides the cost of
// each call.
void Lib_GetTx(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (auto _ : state) {
    // One transaction spans all the reads, so the lock is taken once instead of once per key.
    DbGen::CTransaction transaction(db.pSession, nullptr);
    DShot d;
    for (int i = 0; i < kRows; ++i) {
      if (!table.Get(Keys()[i], &d)) throw std::runtime_error("lib get");
    }
    transaction.Commit();
    benchmark::DoNotOptimize(d.fResult);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Does the row work of Raw_Get for a caller that has already opened a transaction. The two loops
// must read the same columns, or the autocommit and transaction figures would no longer describe
// the same work.
void RawGetShots(RawDb& raw, sqlite3_stmt* stmt) {
  DShot d;
  for (int i = 0; i < kRows; ++i) {
    sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("raw get");
    d.dwIdSubStepStatus = sqlite3_column_type(stmt, 1) == SQLITE_NULL ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    d.IdSubStep = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    d.fTemperature = sqlite3_column_double(stmt, 2);
    d.fResult = sqlite3_column_double(stmt, 3);
    d.fError = sqlite3_column_double(stmt, 4);
    d.nModel = sqlite3_column_int(stmt, 5);
    d.strModel = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 6));
    d.dtDateTime = sqlite3_column_double(stmt, 7);
    benchmark::DoNotOptimize(sqlite3_column_text(stmt, 8));
    d.bIsothermal = sqlite3_column_int(stmt, 9) != 0;
    d.strRemark = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 10));
    sqlite3_reset(stmt);
  }
  (void)raw;
  benchmark::DoNotOptimize(d.fResult);
}

void Raw_GetTx(benchmark::State& state) {
  RawDb raw(FilledFile());
  sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Shot WHERE Id=?");
  for (auto _ : state) {
    // The write lock is taken although the loop only reads, and the Commit below adds a checkpoint
    // that finds no new pages from it.
    raw.Exec("BEGIN IMMEDIATE");
    RawGetShots(raw, stmt);
    raw.Commit();
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// One file with all curves, shared by the reading cases.
const std::string& CurvesFile() {
  static std::string path = [] {
    const std::string p = NewFile("curves.db");
    RawDb raw(p);
    raw.Exec("BEGIN IMMEDIATE");
    sqlite3_stmt* stmt = raw.Prepare("INSERT INTO Curve VALUES (?, ?, ?)");
    const int bytes = Curve().GetSize() * 8;
    for (int i = 0; i < kCurves; ++i) {
      sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
      sqlite3_bind_int(stmt, 2, bytes);
      // Curve() returns a static object that outlives the statement, so the 80 000 bytes need not
      // be copied for each row.
      sqlite3_bind_blob(stmt, 3, Curve().GetData(), bytes, SQLITE_STATIC);
      RawDb::Step(stmt);
    }
    sqlite3_finalize(stmt);
    raw.Commit();
    return p;
  }();
  return path;
}

void LibGetCurves(benchmark::State& state, bool inTransaction) {
  LibDb db(CurvesFile());
  CurveTable table(&db.pSession, "Curve", nullptr);
  for (auto _ : state) {
    // The pointer stays empty for the autocommit case, which lets one loop serve both cases. It
    // belongs to the iteration, so each iteration has its own transaction.
    std::unique_ptr<DbGen::CTransaction> transaction;
    if (inTransaction) transaction = std::make_unique<DbGen::CTransaction>(db.pSession, nullptr);
    float sum = 0;
    for (int i = 0; i < kCurves; ++i) {
      DbGen::CArrFltPoints curve;
      // The size is checked before the last point is used, so a shortened curve ends the run
      // instead of reading past the array.
      if (!table.Get(Keys()[i], &curve) || curve.GetSize() != kPoints) throw std::runtime_error("lib curve");
      // The last y of each curve is 8, so the sum over 1000 curves is 8000, which a float holds
      // exactly.
      sum += curve[kPoints - 1].y;
    }
    if (transaction) transaction->Commit();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
void Lib_GetCurves(benchmark::State& state) { LibGetCurves(state, false); }
void Lib_GetCurvesTx(benchmark::State& state) { LibGetCurves(state, true); }

void RawGetCurves(benchmark::State& state, bool inTransaction) {
  RawDb raw(CurvesFile());
  sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Curve WHERE Id=?");
  for (auto _ : state) {
    if (inTransaction) raw.Exec("BEGIN IMMEDIATE");
    float sum = 0;
    for (int i = 0; i < kCurves; ++i) {
      sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("raw curve");
      DbGen::CArrFltPoints curve;
      // Takes the smaller of the recorded size and the real BLOB size, so that a wrong nDataSize
      // cannot make the copy run past the BLOB.
      const int bytes = std::min(sqlite3_column_int(stmt, 1), sqlite3_column_bytes(stmt, 2));
      curve.SetSize(bytes / 8, -1);
      // The size is rounded down to whole points, as in the line above: 80 004 bytes would give 10
      // 000 points and copy 80 000 bytes. The copy comes before the reset, which ends the life of
      // the BLOB pointer.
      std::memcpy(curve.GetData(), sqlite3_column_blob(stmt, 2), std::size_t(bytes / 8) * 8);
      sqlite3_reset(stmt);
      sum += curve[kPoints - 1].y;
    }
    if (inTransaction) raw.Commit();
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kCurves);
}
void Raw_GetCurves(benchmark::State& state) { RawGetCurves(state, false); }
void Raw_GetCurvesTx(benchmark::State& state) { RawGetCurves(state, true); }

// ---------------------------------------------------------------------------
// The same work through SQLiteCpp, written as a user of the wrapper would:
// statements prepared once, values bound through the wrapper (texts copied),
// columns read through its Column objects.

#ifdef PYX_BENCH_SQLITECPP

struct CppDb {
  explicit CppDb(const std::string& path) : db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX) {
    db.exec("PRAGMA synchronous=EXTRA");
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA foreign_keys=ON");
    db.setBusyTimeout(5000);
  }
  void Commit() {
    db.exec("COMMIT");
    db.exec("PRAGMA wal_checkpoint(PASSIVE)");
  }
  SQLite::Database db;
};

void CppBindShot(SQLite::Statement& st, int first, const KShot* key, const DShot& d) {
  int c = first;
  if (key) st.bind(c++, key->Id);
  // The casts choose the wrapper's overload for C strings. The parameter layout is that of
  // BindShot, so the same SQL texts serve both.
  st.bind(c++, static_cast<const char*>(d.IdSubStep));
  st.bind(c++, d.fTemperature);
  st.bind(c++, d.fResult);
  st.bind(c++, d.fError);
  st.bind(c++, static_cast<int>(static_cast<short>(d.nModel)));
  st.bind(c++, static_cast<const char*>(d.strModel));
  st.bind(c++, d.dtDateTime);
  st.bind(c++, "05.03.2006 14:07:09");
  st.bind(c++, d.bIsothermal ? 1 : 0);
  st.bind(c++, static_cast<const char*>(d.strRemark));
}

void Cpp_Insert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("cpp-insert.db");
    std::vector<DShot> data;
    for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, 0));
    {
      CppDb cpp(path);
      state.ResumeTiming();
      cpp.db.exec("BEGIN IMMEDIATE");
      // Declared after the connection and in the same block, so the statement is finalized before
      // the connection closes.
      SQLite::Statement st(cpp.db, kInsertShot);
      for (int i = 0; i < kRows; ++i) {
        CppBindShot(st, 1, &Keys()[i], data[i]);
        st.exec();
        st.reset();
      }
      cpp.Commit();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void CppGetShots(SQLite::Statement& st) {
  DShot d;
  for (int i = 0; i < kRows; ++i) {
    st.bind(1, Keys()[i].Id);
    if (!st.executeStep()) throw std::runtime_error("cpp get");
    // The wrapper makes a Column object for each access, so this column is fetched twice: once for
    // the NULL test and once for the text.
    d.dwIdSubStepStatus = st.getColumn(1).isNull() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    d.IdSubStep = st.getColumn(1).getText();
    d.fTemperature = st.getColumn(2).getDouble();
    d.fResult = st.getColumn(3).getDouble();
    d.fError = st.getColumn(4).getDouble();
    d.nModel = st.getColumn(5).getInt();
    d.strModel = st.getColumn(6).getText();
    d.dtDateTime = st.getColumn(7).getDouble();
    benchmark::DoNotOptimize(st.getColumn(8).getText());
    d.bIsothermal = st.getColumn(9).getInt() != 0;
    d.strRemark = st.getColumn(10).getText();
    st.reset();
  }
  benchmark::DoNotOptimize(d.fResult);
}

void Cpp_Get(benchmark::State& state) {
  CppDb cpp(FilledFile());
  SQLite::Statement st(cpp.db, "SELECT * FROM Shot WHERE Id=?");
  // CppGetShots opens no transaction of its own. Here each key is therefore a read of its own,
  // while Cpp_GetTx wraps the same call in one transaction.
  for (auto _ : state) CppGetShots(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Cpp_GetTx(benchmark::State& state) {
  CppDb cpp(FilledFile());
  SQLite::Statement st(cpp.db, "SELECT * FROM Shot WHERE Id=?");
  for (auto _ : state) {
    cpp.db.exec("BEGIN IMMEDIATE");
    CppGetShots(st);
    cpp.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Cpp_Modify(benchmark::State& state) {
  CppDb cpp(FilledFile());
  std::vector<DShot> data;
  const int generation = NextGeneration();
  for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, generation));
  SQLite::Statement st(cpp.db,
                       "UPDATE Shot SET IdSubStep=?, fTemperature=?, fResult=?, fError=?, nModel=?, strModel=?, "
                       "dtDateTime=?, strDateTime=?, bIsothermal=?, strRemark=? WHERE Id=?");
  for (auto _ : state) {
    cpp.db.exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kRows; ++i) {
      CppBindShot(st, 1, nullptr, data[i]);
      st.bind(11, Keys()[i].Id);
      // exec returns the number of rows the statement changed, so anything but 1 means that the
      // key was not found.
      if (st.exec() != 1) throw std::runtime_error("cpp modify");
      st.reset();
    }
    cpp.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Cpp_GetKeys(benchmark::State& state) {
  CppDb cpp(FilledFile());
  SQLite::Statement st(cpp.db, "SELECT * FROM Shot");
  for (auto _ : state) {
    std::vector<KShot> keys;
    while (st.executeStep()) {
      keys.emplace_back();
      PutText(keys.back().Id, st.getColumn(0).getText());
    }
    // After the last row the wrapper wants a reset before the statement can be stepped again.
    st.reset();
    if (keys.size() != kRows) throw std::runtime_error("cpp keys");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Cpp_InsertCurves(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = NewFile("cpp-curves.db");
    {
      CppDb cpp(path);
      state.ResumeTiming();
      cpp.db.exec("BEGIN IMMEDIATE");
      SQLite::Statement st(cpp.db, "INSERT INTO Curve VALUES (?, ?, ?)");
      const int bytes = Curve().GetSize() * 8;
      for (int i = 0; i < kCurves; ++i) {
        st.bind(1, Keys()[i].Id);
        st.bind(2, bytes);
        st.bind(3, Curve().GetData(), bytes);
        st.exec();
        st.reset();
      }
      cpp.Commit();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}

void CppGetCurves(benchmark::State& state, bool inTransaction) {
  CppDb cpp(CurvesFile());
  SQLite::Statement st(cpp.db, "SELECT * FROM Curve WHERE Id=?");
  for (auto _ : state) {
    if (inTransaction) cpp.db.exec("BEGIN IMMEDIATE");
    float sum = 0;
    for (int i = 0; i < kCurves; ++i) {
      st.bind(1, Keys()[i].Id);
      if (!st.executeStep()) throw std::runtime_error("cpp curve");
      DbGen::CArrFltPoints curve;
      const SQLite::Column blob = st.getColumn(2);
      const int bytes = std::min(st.getColumn(1).getInt(), blob.getBytes());
      curve.SetSize(bytes / 8, -1);
      // The Column refers to memory of the current row, so the points are copied before the
      // statement is reset.
      std::memcpy(curve.GetData(), blob.getBlob(), std::size_t(bytes / 8) * 8);
      st.reset();
      sum += curve[kPoints - 1].y;
    }
    if (inTransaction) cpp.Commit();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
void Cpp_GetCurves(benchmark::State& state) { CppGetCurves(state, false); }
void Cpp_GetCurvesTx(benchmark::State& state) { CppGetCurves(state, true); }

#endif  // PYX_BENCH_SQLITECPP

// ---------------------------------------------------------------------------
// Each in a fresh process: this program run again with --pyx-child=<what>.

// A key of one identifier, as the data models' keys are.
struct KItem {
  DbGen::CID Id;
};

// The record of this table is a bare LONG, so the row needs no more than the key text and one
// number.
struct RowItem {
  char Id[41];
  LONG nValue;

  RowItem() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

  BEGIN_ACCESSOR_MAP(RowItem, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
      COLUMN_ENTRY_TYPE(2, DBTYPE_I4, nValue)
    END_ACCESSOR()
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
    END_ACCESSOR()
  END_ACCESSOR_MAP()

  BEGIN_PARAM_MAP(RowItem)
    SET_PARAM_TYPE(DBPARAMIO_INPUT)
    COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, Id)
  END_PARAM_MAP()

  static bool GetKeyCondition(DbGen::CRowSet<RowItem>& rs, const KItem& key, Aux::CStringEx& condition) {
    condition = "Id=?";
    // The identifier writes its text into the row's buffer, where the parameter map picks it up.
    // The keys of the Shot table are text already and are merely copied.
    key.Id.Get(rs.Id);
    return true;
  }
  static void ExchangeKey(RowItem& row, KItem& key, bool bFromRow) {
    // Converts between the text in the row and the identifier in the key, in the direction that
    // bFromRow gives. Listing keys here therefore includes a conversion for each row.
    DbGen::RowConv::ExchangeId(row.Id, key.Id, bFromRow);
  }
  static void ExchangeData(RowItem& row, LONG& d, bool bFromRow) {
    if (bFromRow) d = row.nValue;
    else row.nValue = d;
  }
  static void ReleaseBlob(DbGen::CRowSet<RowItem>&, bool) {}
};
using ItemTable = DbGen::CTable<DbGen::CTableInterface<KItem, LONG>, RowItem, KItem, LONG>;

// A file of `rows` items whose new identifiers go in in the random order of
// their values, made once per size.
std::string ItemsFile(int rows) {
  const std::string path = Folder() + "/items-" + std::to_string(rows) + ".db";
  // The file name holds the number of rows, so a size asked for twice is built once: both printed
  // tables use the one of 100 000 rows.
  if (std::filesystem::exists(path)) return path;
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  {
    // The block closes the provider's connection before the raw one opens the file to fill it.
    LibDb db(path);
    db.Exec("CREATE TABLE Item (Id varchar(40) NOT NULL PRIMARY KEY, nValue int NULL)");
  }
  RawDb raw(path);
  raw.Exec("BEGIN IMMEDIATE");
  sqlite3_stmt* stmt = raw.Prepare("INSERT INTO Item VALUES (?, ?)");
  for (int i = 0; i < rows; ++i) {
    const CAuxUUID id;  // a new one
    sqlite3_bind_text(stmt, 1, id.GetString(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, i);
    RawDb::Step(stmt);
  }
  sqlite3_finalize(stmt);
  raw.Commit();
  return path;
}

// The steady clock does not jump when the system time is set, so a difference cannot come out
// negative.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The resident set now, and at its peak since the peak was last reset.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The name is passed with its colon, so VmRSS: cannot match a longer name. For a line with
  // VmRSS:, a tab and 12345 kB, n is 6, the tab is skipped and atol stops after 12345.
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  // Reached when the file cannot be opened or has no such line.
  return -1;
}

// The growth of the resident set's peak over a span, less the pages of code
// and files that the span mapped in (a first call runs code for the first
// time; that is the process's, not the call's memory).
class PeakMeter {
 public:
  PeakMeter() {
    // The temporary stream is closed at the end of this line, so the peak has been reset before
    // the two starting values are read.
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak restarts from now
    m_rss = StatusKb("VmRSS:");
    m_file = StatusKb("RssFile:");
  }
  // The kernel reports kilobytes. With 10 000 at the start, a peak of 14 000 and 500 more of file
  // pages, the result is 3500 kB, or 3 584 000 bytes.
  long long Bytes() const { return (StatusKb("VmHWM:") - m_rss - (StatusKb("RssFile:") - m_file)) * 1024LL; }

 private:
  long m_rss, m_file;
};

// What a child reports: the time of its first call, the best of the calls
// after it, and the peak growth of the resident set during the first call
// (PeakMeter) with the size of that call's result (bytes; 0 when not
// measured).
struct ChildReport {
  // The best time stays 0 when there was a single call, because it covers the calls after the
  // first.
  double first = 0, best = 0;
  long long peak = 0, result = 0;
};

ChildReport RunLibKeys(const std::string& path, int calls) {
  ChildReport r;
  LibDb db(path);
  ItemTable table(&db.pSession, "Item", nullptr);
  for (int call = 0; call < calls; ++call) {
    ItemTable::KeyArray keys;
    // Made before the clock starts, because it reads and writes files under /proc. For the same
    // reason the time is taken before the meter is asked for its result.
    const PeakMeter meter;
    const auto start = std::chrono::steady_clock::now();
    const int n = table.GetKeys(&keys);
    const double t = Seconds(start);
    if (call == 0) {
      r.first = t;
      r.peak = meter.Bytes();
      // The size of the keys themselves, without spare capacity in the array, so the ratio of peak
      // to result shows the overhead of building it.
      r.result = static_cast<long long>(n) * static_cast<long long>(sizeof(KItem));
    } else if (call == 1 || t < r.best) {
      // Call 1 sets the value without comparing, because the starting 0 would beat any measured
      // time.
      r.best = t;
    }
  }
  return r;
}

// The raw side keeps each key's text, the least a caller can hold.
ChildReport RunRawKeys(const std::string& path, int calls) {
  ChildReport r;
  RawDb raw(path);
  for (int call = 0; call < calls; ++call) {
    std::vector<std::array<char, 41>> keys;
    const PeakMeter meter;
    const auto start = std::chrono::steady_clock::now();
    // Prepared and finalized inside the timed part of each call, so the first figure includes
    // compiling the statement.
    sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Item");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      keys.emplace_back();
      // PutText takes an array whose size it can see, while data() yields a bare pointer; the cast
      // gives the 41 bytes their array type back.
      PutText(*reinterpret_cast<char(*)[41]>(keys.back().data()), reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    const double t = Seconds(start);
    if (call == 0) {
      r.first = t;
      r.peak = meter.Bytes();
      // 41 bytes for each key, so 100 000 rows count as 4 100 000 bytes. The vector grows by
      // moving to larger blocks, so its peak can lie well above this.
      r.result = static_cast<long long>(keys.size() * sizeof(keys[0]));
    } else if (call == 1 || t < r.best) {
      r.best = t;
    }
  }
  return r;
}

ChildReport RunLibGet(const std::string& path, int calls) {
  ChildReport r;
  LibDb db(path);
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (int call = 0; call < calls; ++call) {
    DShot d;
    const auto start = std::chrono::steady_clock::now();
    // Each call asks for another key, so later calls do not repeat the same row. The number of
    // calls may not exceed kRows.
    if (!table.Get(Keys()[call], &d)) throw std::runtime_error("lib get");
    const double t = Seconds(start);
    if (call == 0) r.first = t;
    else if (call == 1 || t < r.best) r.best = t;
  }
  return r;
}

ChildReport RunRawGet(const std::string& path, int calls) {
  ChildReport r;
  RawDb raw(path);
  for (int call = 0; call < calls; ++call) {
    const auto start = std::chrono::steady_clock::now();
    // The statement is made anew for each call, so a call stands alone as it would in a program
    // that keeps no statements. Peak and result stay 0, since memory is not measured here.
    sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Shot WHERE Id=?");
    sqlite3_bind_text(stmt, 1, Keys()[call].Id, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("raw get");
    DShot d;
    d.IdSubStep = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    d.fResult = sqlite3_column_double(stmt, 3);
    sqlite3_finalize(stmt);
    const double t = Seconds(start);
    if (call == 0) r.first = t;
    else if (call == 1 || t < r.best) r.best = t;
  }
  return r;
}

// The child's side: runs one kind of call `calls` times on `path` and prints
// its report on one line.
int ChildMain(const std::string& what, const std::string& path, int calls) {
  ChildReport r;
  // An unknown name returns 2, which the parent sees as a failed child. A new kind of call needs a
  // branch here and its name in one of the printing functions.
  if (what == "lib-keys") r = RunLibKeys(path, calls);
  else if (what == "raw-keys") r = RunRawKeys(path, calls);
  else if (what == "lib-get") r = RunLibGet(path, calls);
  else if (what == "raw-get") r = RunRawGet(path, calls);
  else return 2;
  // The order of the four values is the one RunChild scans. Nine decimals keep the times to the
  // nanosecond.
  std::printf("%.9f %.9f %lld %lld\n", r.first, r.best, r.peak, r.result);
  return 0;
}

// The parent's side: runs the child and reads its report.
ChildReport RunChild(const std::string& what, const std::string& path, int calls) {
  // The parent's own process number is written out because popen starts a shell, in which
  // /proc/self would mean the shell. The quotes keep a path with spaces in one piece, so the child
  // gets exactly the three arguments that main looks for.
  const std::string command =
      "/proc/" + std::to_string(getpid()) + "/exe --pyx-child=" + what + " '" + path + "' " + std::to_string(calls);
  ChildReport r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  const int got = std::fscanf(pipe, "%lf %lf %lld %lld", &r.first, &r.best, &r.peak, &r.result);
  // pclose waits for the child to end and gives its exit status, so children run one after the
  // other. Both the status and the count of scanned values must be right.
  if (pclose(pipe) != 0 || got != 4) throw std::runtime_error("child failed: " + what);
  return r;
}

void PrintFirstCalls() {
  std::printf("\nfirst call in a fresh process against the best of the calls after it (us)\n");
  std::printf("%-14s %10s %10s %10s %10s %9s %9s\n", "call", "lib first", "lib best", "raw first", "raw best",
              "first", "best");
  // The files are built while this array is initialised, before a child starts. Four calls mean
  // one first call and three to take the best from; the much shorter Get is repeated 200 times.
  const struct {
    const char* name;
    const char* lib;
    const char* raw;
    std::string path;
    int calls;
  } calls[] = {{"GetKeys", "lib-keys", "raw-keys", ItemsFile(100000), 4},
               {"Get", "lib-get", "raw-get", FilledFile(), 200}};
  for (const auto& c : calls) {
    // The library's child has ended before the raw one starts, so the two do not compete for the
    // machine.
    const ChildReport lib = RunChild(c.lib, c.path, c.calls), raw = RunChild(c.raw, c.path, c.calls);
    std::printf("%-14s %10.1f %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", c.name, lib.first * 1e6, lib.best * 1e6,
                raw.first * 1e6, raw.best * 1e6, lib.first / raw.first, lib.best / raw.best);
  }
}

void PrintKeyScaling() {
  std::printf("\nGetKeys of identifier keys inserted in random order (best of 3 calls in a fresh process)\n");
  std::printf("%-10s %12s %12s %9s %14s %14s %9s %9s\n", "rows", "lib ns/key", "raw ns/key", "ratio", "peak (bytes)",
              "result (bytes)", "peak/res", "raw p/res");
  // PYX_BENCH_KEYS_MAX=<rows> leaves out the larger tables (a listing that
  // grows in quadratic time would take hours at a million keys).
  const char* max = getenv("PYX_BENCH_KEYS_MAX");
  for (int rows : {1000, 100000, 1000000}) {
    // An unset or empty variable leaves all three sizes in, and 100000 keeps the first two. A text
    // that is no number counts as 0 and leaves out all of them.
    if (max && *max && rows > std::atoi(max)) continue;
    const std::string path = ItemsFile(rows);
    const ChildReport lib = RunChild("lib-keys", path, 4), raw = RunChild("raw-keys", path, 4);
    // The best time is divided by the rows: 0.05 seconds over 100 000 rows are 500 ns for each
    // key. Steady figures down the column mean that the cost grows in proportion to the rows. The
    // memory ratios fall back to 0 when the result size is 0.
    std::printf("%-10d %12.1f %12.1f %8.2fx %14lld %14lld %8.2fx %8.2fx\n", rows, lib.best * 1e9 / rows,
                raw.best * 1e9 / rows, lib.best / raw.best, lib.peak, lib.result,
                lib.result ? double(lib.peak) / double(lib.result) : 0.0,
                raw.result ? double(raw.peak) / double(raw.result) : 0.0);
  }
}

}  // namespace

// The reporter keeps the fastest of the three repetitions and prints its figures as milliseconds,
// so the unit here must not change alone. Real time counts the waiting for the disk, which
// processor time would leave out.
#define PYX_CASE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime()
#ifdef PYX_BENCH_SQLITECPP
// Joins the side's prefix to the case name, and the reporter looks for the same prefixes. The last
// part has no semicolon, because the line that uses the macro supplies it.
#define PYX_CASES(c) PYX_CASE(Raw_##c); PYX_CASE(Cpp_##c); PYX_CASE(Lib_##c)
#else
#define PYX_CASES(c) PYX_CASE(Raw_##c); PYX_CASE(Lib_##c)
#endif
// Cases run in the order of registration. Get and GetTx come before Modify, so they read the rows
// as first filled, while GetKeys lists the file after it was rewritten.
PYX_CASES(Insert);
PYX_CASES(Get);
PYX_CASES(GetTx);
PYX_CASES(Modify);
PYX_CASES(GetKeys);
PYX_CASES(InsertCurves);
PYX_CASES(GetCurves);
PYX_CASES(GetCurvesTx);

int main(int argc, char** argv) {
  // Tested before the benchmark library sees the arguments, since it would refuse this one. The
  // prefix has 12 characters, so what follows is the name of the call.
  if (argc == 4 && std::strncmp(argv[1], "--pyx-child=", 12) == 0)
    return ChildMain(argv[1] + 12, argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A case is printed when both its Lib_ and Raw_ times exist, so a filter on the command line
  // shortens the table. A name missing from this list is run but gets no ratio.
  Bench::RatioReporter reporter(
      {"Insert", "Get", "GetTx", "Modify", "GetKeys", "InsertCurves", "GetCurves", "GetCurvesTx"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
#ifndef PYX_BENCH_SQLITECPP
  std::printf("(SQLiteCpp was not found when this program was built: no wrapper figures)\n");
#endif
  // PYX_BENCH_QUICK=1 leaves out the runs in fresh processes.
  const char* quick = getenv("PYX_BENCH_QUICK");
  // Any value that starts with 1 counts as set; an unset variable or 0 lets the children run.
  if (!(quick && *quick == '1')) {
    PrintFirstCalls();
    PrintKeyScaling();
  }
  benchmark::Shutdown();
  std::error_code ignored;
  // Comes after the last child has ended. The error code keeps a failed removal from turning a
  // finished run into an exception.
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
