// The generic table operations beside raw SQLite doing the same row work, in
// one binary, with the ratios printed at the end:
//
//   Insert        100 000 rows of a shot-like table in one parent transaction
//   Get           each of them by key, every column read
//   Modify        each of them rewritten with new values, in one parent transaction
//   GetKeys       the keys of all of them
//   InsertCurves  1 000 float point curves of 10 000 points (80 000-byte BLOBs)
//
// The raw side prepares each statement once and binds and steps it per row,
// with the provider's connection settings (rollback journal, full sync,
// foreign keys on). Both sides read and rewrite the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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
#include "dbgen/points.h"
#include "dbgen/table.h"
#include "platform/atl/atldbcli.h"
#include "platform/support/string_ex.h"
#include "platform/win/text.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCurves = 1000;
constexpr int kPoints = 10000;

const char* const kShotTable =
    "CREATE TABLE Shot (Id varchar(40) NOT NULL PRIMARY KEY, IdSubStep varchar(40) NULL, "
    "fTemperature float NULL, fResult float NULL, fError float NULL, nModel smallint NULL, "
    "strModel varchar(55) NULL, dtDateTime float NULL, strDateTime varchar(40) NULL, "
    "bIsothermal bit NOT NULL, strRemark varchar(50) NULL)";
const char* const kCurveTable =
    "CREATE TABLE Curve (Id varchar(40) NOT NULL PRIMARY KEY, nDataSize int NULL, blobData image NULL)";

template <std::size_t N>
void PutText(char (&column)[N], const char* text) {
  std::size_t n = 0;
  for (; n + 1 < N && text[n] != '\0'; ++n) column[n] = text[n];
  std::memset(column + n, 0, N - n);
}

// Identifiers in the text form of the data models, in a scattered order.
std::string KeyText(int i) {
  char text[41];
  const unsigned v = static_cast<unsigned>(i) * 2654435761u;
  std::snprintf(text, sizeof text, "{%08X-%04X-4000-8000-%012X}", v, static_cast<unsigned>(i & 0xFFFF),
                static_cast<unsigned>(i));
  return text;
}

struct KShot {
  char Id[41] = {};
};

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

DShot MakeShot(int i, int generation) {
  DShot d;
  d.IdSubStep = KeyText(i / 10).c_str();
  d.fTemperature = 20.0 + i * 0.01 + generation;
  d.fResult = 1.0 / (i + 1);
  d.fError = 0.001 * generation;
  d.nModel = i % 7;
  d.strModel = generation ? "Cowan with pulse correction" : "Parker";
  d.dtDateTime = 38781.5 + i / 86400.0;
  d.bIsothermal = (i & 1) != 0;
  d.strRemark = "benchmark row";
  return d;
}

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

  RowShot() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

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
    condition = "Id=?";
    PutText(rs.Id, key.Id);
    return true;
  }
  static void ExchangeKey(RowShot& row, KShot& key, bool bFromRow) {
    if (bFromRow) PutText(key.Id, row.Id);
    else PutText(row.Id, key.Id);
  }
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
      row.dwIdSubStepStatus = d.dwIdSubStepStatus;
      PutText(row.IdSubStep, d.IdSubStep);
      row.fTemperature = d.fTemperature;
      row.fResult = d.fResult;
      row.fError = d.fError;
      row.nModel = static_cast<short>(d.nModel);
      PutText(row.strModel, d.strModel);
      row.dtDateTime = d.dtDateTime;
      PutText(row.strDateTime, "05.03.2006 14:07:09");
      row.bIsothermal = d.bIsothermal ? 1 : 0;
      PutText(row.strRemark, d.strRemark);
    }
  }
  static void ReleaseBlob(DbGen::CRowSet<RowShot>&, bool) {}
};

struct RowCurve {
  char Id[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  RowCurve() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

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
  if (FAILED(hr)) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(hr));
}

// The library's side: a data source and a session on one file.
struct LibDb {
  explicit LibDb(const std::string& path) {
    const std::u16string init = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Win::AnsiToWide(path) + u";";
    Check(dataSource.OpenFromInitializationString(init.c_str()), "open");
    Check(session.Open(dataSource), "session");
    pSession = &session;
  }
  ~LibDb() {
    session.Close();
    dataSource.Close();
  }
  void Exec(const char* sql) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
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
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  LibDb db(path);
  db.Exec(kShotTable);
  db.Exec(kCurveTable);
  return path;
}

using Bench::RawDb;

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
  int c = first;
  if (key) sqlite3_bind_text(stmt, c++, key->Id, -1, SQLITE_STATIC);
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
    RawDb raw(p);
    raw.Exec("BEGIN IMMEDIATE");
    sqlite3_stmt* stmt = raw.Prepare(kInsertShot);
    for (int i = 0; i < kRows; ++i) {
      BindShot(stmt, 1, &Keys()[i], MakeShot(i, 0));
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    raw.Exec("COMMIT");
    return p;
  }();
  return path;
}

DbGen::CArrFltPoints& Curve() {
  static DbGen::CArrFltPoints curve = [] {
    DbGen::CArrFltPoints c;
    c.SetSize(kPoints, -1);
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
    for (int i = 0; i < kRows; ++i) data.push_back(MakeShot(i, 0));
    {
      LibDb db(path);
      ShotTable table(&db.pSession, "Shot", nullptr);
      state.ResumeTiming();
      DbGen::CTransaction parent(db.pSession, nullptr);
      for (int i = 0; i < kRows; ++i) table.Insert(Keys()[i], data[i], &parent);
      parent.Commit();
      state.PauseTiming();
    }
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
      sqlite3_stmt* stmt = raw.Prepare(kInsertShot);
      for (int i = 0; i < kRows; ++i) {
        BindShot(stmt, 1, &Keys()[i], data[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error("raw insert");
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      raw.Exec("COMMIT");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Lib_Get(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (auto _ : state) {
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
    benchmark::DoNotOptimize(d.fResult);
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Each run of either side rewrites every row with values that the file does
// not hold yet, so that no run only writes back what is there.
int NextGeneration() {
  static int generation = 0;
  return ++generation;
}

void Lib_Modify(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  std::vector<DShot> data;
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
  sqlite3_stmt* stmt = raw.Prepare(
      "UPDATE Shot SET IdSubStep=?, fTemperature=?, fResult=?, fError=?, nModel=?, strModel=?, "
      "dtDateTime=?, strDateTime=?, bIsothermal=?, strRemark=? WHERE Id=?");
  for (auto _ : state) {
    raw.Exec("BEGIN IMMEDIATE");
    for (int i = 0; i < kRows; ++i) {
      BindShot(stmt, 1, nullptr, data[i]);
      sqlite3_bind_text(stmt, 11, Keys()[i].Id, -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) != SQLITE_DONE || sqlite3_changes(raw.db) != 1) throw std::runtime_error("raw modify");
      sqlite3_reset(stmt);
    }
    raw.Exec("COMMIT");
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Lib_GetKeys(benchmark::State& state) {
  LibDb db(FilledFile());
  ShotTable table(&db.pSession, "Shot", nullptr);
  for (auto _ : state) {
    ShotTable::KeyArray keys;
    if (table.GetKeys(&keys) != kRows) throw std::runtime_error("lib keys");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void Raw_GetKeys(benchmark::State& state) {
  RawDb raw(FilledFile());
  sqlite3_stmt* stmt = raw.Prepare("SELECT * FROM Shot");
  for (auto _ : state) {
    std::vector<KShot> keys;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      keys.emplace_back();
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
      const int bytes = Curve().GetSize() * 8;
      for (int i = 0; i < kCurves; ++i) {
        sqlite3_bind_text(stmt, 1, Keys()[i].Id, -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, bytes);
        sqlite3_bind_blob(stmt, 3, Curve().GetData(), bytes, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE) throw std::runtime_error("raw curve");
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      raw.Exec("COMMIT");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}

}  // namespace

#define PYX_CASE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime()
PYX_CASE(Raw_Insert);
PYX_CASE(Lib_Insert);
PYX_CASE(Raw_Get);
PYX_CASE(Lib_Get);
PYX_CASE(Raw_Modify);
PYX_CASE(Lib_Modify);
PYX_CASE(Raw_GetKeys);
PYX_CASE(Lib_GetKeys);
PYX_CASE(Raw_InsertCurves);
PYX_CASE(Lib_InsertCurves);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Bench::RatioReporter reporter({"Insert", "Get", "Modify", "GetKeys", "InsertCurves"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
