// The laser-flash model beside raw SQLite doing the same row work, in one
// binary, with the ratios printed at the end (the raw side builds no object
// of the library when it reads):
//
//   Store  one measurement of 50 temperature steps x 10 sub-steps x 10
//          shots, each shot with a curve of 2 000 float points and a result
//          block, in one host transaction
//   Read   the same measurement back: its temperature steps (SearchByMment),
//          their sub-steps (SearchByTempStep), their shots (SearchBySubStep),
//          each shot's record (Get) and curve (GetShotPoints)
//
// Both sides work on laser-flash files made by the library (same tables,
// keys, indexes and relations). The raw side prepares each statement once
// and binds and steps it per row, with the provider's connection settings
// (write-ahead log, extra sync, foreign keys on, a checkpoint after each
// write transaction).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/model_bench.h"
#include "bench/ratio_reporter.h"
#include "bench/raw_db.h"
#include "bench/temp_folder.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "pyd/database_accessor.h"

namespace {

// Times the storing and the reading of one measurement tree, once through the library's tables and
// once through plain SQLite statements. Data() builds the identifiers and records once, so
// LibStore and RawStore write the same rows, and parents go in before their children. The storing
// cases get a new file for each iteration, while Raw_Read and Lib_Read share the one file that
// StoredFile fills through the library. Both readers walk from steps to sub-steps to shots and
// throw unless they count 5000 shots. main must initialise the library before a case makes a file,
// and it removes the folder last.
constexpr int kTempSteps = 50;
constexpr int kSubSteps = 10;
constexpr int kShots = 10;
// Both readers take element kPoints - 1 of the curve they read, so a stored curve may not be
// shorter than this. RawStore also narrows the number to a short, which holds 2000 but nothing
// above 32767.
constexpr int kPoints = 2000;
constexpr int kResultBytes = 256;
// Part of the key of a curve row next to the shot's identifier, so storing and reading must use
// the same value.
constexpr Pyd::POINTS_TYPE kCurveType = Pyd::POINTS_TYPE(1);

// The folder is made at the first call and the same path comes back afterwards, so main can remove
// all files of the run with one call.
std::string& Folder() {
  static std::string folder = Bench::MakeTempFolder("pyx-bench-pyd");
  return folder;
}

// The host's accessor.
class Host : public Pyd::CDatabaseAccessor {
 public:
  using Pyd::CDatabaseAccessor::Open;
  using Pyd::CDatabaseAccessor::GetShotPoints;
  using Pyd::CDatabaseAccessor::Tab_Mment;
  using Pyd::CDatabaseAccessor::Tab_ResultSet;
  using Pyd::CDatabaseAccessor::Tab_Sample;
  using Pyd::CDatabaseAccessor::Tab_Shot;
  using Pyd::CDatabaseAccessor::Tab_ShotPoints;
  using Pyd::CDatabaseAccessor::Tab_SubStep;
  using Pyd::CDatabaseAccessor::Tab_TempStep;
};

// A new laser-flash file, made and closed by the library.
std::string NewFile(const std::string& name, DbGen::CI_DbOpenParams& params) {
  // The callers in this file pass empty parameters and then open the new file with them, while the
  // raw side uses the returned path. Both sides therefore start from a schema that the library
  // wrote.
  return Bench::NewModelFile<Host>(Folder() + "/" + name, params);
}

// The measurement's data, built once: identifiers, records, one curve and
// one result block.
struct Measurement {
  // The two constant identifiers are members declared first, so they already have their values
  // when this body copies sampleId into the measurement record.
  Measurement() {
    sample.strName = "Benchmark sample";
    mment.strIdentity = "BENCH-1";
    mment.nOriginType = Pyd::ORIGIN_ORIGINAL;
    mment.nMmentMode = Pyd::MMENT_STEP_ISO;
    mment.dtDateTime = COleDateTime(2006, 3, 5, 14, 7, 9);
    // The status goes with the value beside it: OK means that IdSample holds a real identifier,
    // while the null status two lines below marks a reference that is absent.
    mment.dwIdSampleStatus = DBSTATUS_S_OK;
    mment.IdSample = sampleId;
    mment.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
    // Each emplace_back constructs an identifier of its own. The three vectors are flat: sub-step
    // s of step t is at t * 10 + s, and shot n of it at (t * 10 + s) * 10 + n, so t = 3, s = 4, n
    // = 5 gives sub-step 34 and shot 345.
    for (int t = 0; t < kTempSteps; ++t) tempSteps.emplace_back();
    for (int s = 0; s < kTempSteps * kSubSteps; ++s) subSteps.emplace_back();
    for (int n = 0; n < kTempSteps * kSubSteps * kShots; ++n) shots.emplace_back();
    curve.SetSize(kPoints, -1);
    // The y values rise from 0 towards 1: point 0 is (0, 0), point 100 is about (0.1, 0.5) and the
    // last point, 1999, has a y of about 0.95.
    for (int i = 0; i < kPoints; ++i) curve[i] = DbGen::CFltPoint(i * 1e-3f, 1.0f - 1.0f / (1.0f + i * 0.01f));
    result.blobData.SetSize(kResultBytes, -1);
    for (int i = 0; i < kResultBytes; ++i) result.blobData[i] = static_cast<unsigned char>(i);
    result.strVersion = "1.0";
  }
  // Builds the record anew from its position in the tree. LibStore and RawStore both call it
  // inside their loops, so both pay for making it.
  Pyd::DShot Shot(int t, int s, int n) const {
    Pyd::DShot shot;
    shot.dwIdSubStepStatus = DBSTATUS_S_OK;
    shot.IdSubStep = subSteps[t * kSubSteps + s];
    shot.fTemperature = 25.0 + 10.0 * t;
    shot.nModel = 1;
    shot.strModel = "Adiabatic";
    shot.fResult = 1.5 - 0.01 * t;
    shot.fError = 0.01;
    // Shots are one second apart in storing order: t = 3, s = 4, n = 5 lies 345 seconds after the
    // measurement's start. No two shots share a time, which makes the order by dtDateTime in
    // Raw_Read unambiguous.
    shot.dtDateTime = COleDateTime(static_cast<DATE>(mment.dtDateTime) + ((t * kSubSteps + s) * kShots + n) / 86400.0);
    shot.bIsothermal = true;
    shot.strRemark = "benchmark shot";
    shot.nReductionFactor = 1;
    shot.fAcqDuration = 2.0;
    shot.nNbResponsePoints = kPoints;
    return shot;
  }

  const CAuxUUID sampleId, mmentId;
  Pyd::DSample sample;
  Pyd::DMment mment;
  std::vector<CAuxUUID> tempSteps, subSteps, shots;
  Pyd::DShotPoints curve;
  Pyd::DResultSet result;
};

// The static is constructed at the first call and is constant afterwards, so identifiers used for
// storing are the ones the readers search for.
const Measurement& Data() {
  static const Measurement data;
  return data;
}

// Inserts go from parent to child, since a row refers to the identifier of the row above it and
// foreign keys are on. The same transaction is handed to all inserts, so the rows become permanent
// together at the Commit after the loops.
void LibStore(Host& host) {
  const Measurement& m = Data();
  DbGen::CI_Transaction transaction(host, nullptr);
  host.Tab_Sample()->Insert(Pyd::KSample(m.sampleId), m.sample, &transaction);
  host.Tab_Mment()->Insert(Pyd::KMment(m.mmentId), m.mment, &transaction);
  for (int t = 0; t < kTempSteps; ++t) {
    Pyd::DTempStep step;
    step.IdMment = m.mmentId;
    step.nIndex = t;
    step.fFinalTemperature = 25.0 + 10.0 * t;
    host.Tab_TempStep()->Insert(Pyd::KTempStep(m.tempSteps[t]), step, &transaction);
    for (int s = 0; s < kSubSteps; ++s) {
      Pyd::DSubStep sub;
      sub.IdTempStep = m.tempSteps[t];
      sub.nIndex = s;
      sub.strAtmosphere = "Argon";
      sub.nNbShots = kShots;
      host.Tab_SubStep()->Insert(Pyd::KSubStep(m.subSteps[t * kSubSteps + s]), sub, &transaction);
      for (int n = 0; n < kShots; ++n) {
        const CAuxUUID& shot = m.shots[(t * kSubSteps + s) * kShots + n];
        host.Tab_Shot()->Insert(Pyd::KShot(shot), m.Shot(t, s, n), &transaction);
        host.Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, kCurveType), m.curve, &transaction);
        host.Tab_ResultSet()->Insert(Pyd::KResultSet(shot), m.result, &transaction);
      }
    }
  }
  transaction.Commit();
}

using Bench::RawDb;

using Bench::Date;
using Bench::Text;

// The same rows with every column the library writes.
void RawStore(RawDb& raw) {
  const Measurement& m = Data();
  // IMMEDIATE takes the write lock here instead of at the first insert, and the rows that follow
  // share one commit.
  raw.Exec("BEGIN IMMEDIATE");
  // These inserts name no columns, so the count of question marks must equal the table's column
  // count and the bind numbers follow the table's column order. A column added to the schema makes
  // the prepare fail.
  sqlite3_stmt* sample = raw.Prepare("INSERT INTO Sample VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* mment =
      raw.Prepare("INSERT INTO Mment VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* step = raw.Prepare("INSERT INTO TempStep VALUES (?,?,?,?,?,?,?,?)");
  sqlite3_stmt* sub = raw.Prepare("INSERT INTO SubStep VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* shot = raw.Prepare("INSERT INTO Shot VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* points = raw.Prepare("INSERT INTO ShotPoints VALUES (?,?,?,?)");
  sqlite3_stmt* result = raw.Prepare("INSERT INTO ResultSet VALUES (?,?,?,?)");

  Text(sample, 1, m.sampleId.GetString());
  Text(sample, 2, m.sample.strName);
  // Unused texts are bound as empty strings and unused numbers as zero. A parameter left unbound
  // would be stored as NULL, which is a different row.
  for (int c = 3; c <= 4; ++c) Text(sample, c, "");
  for (int c = 5; c <= 13; ++c) sqlite3_bind_double(sample, c, 0.0);
  RawDb::Step(sample);

  Text(mment, 1, m.mmentId.GetString());
  sqlite3_bind_int(mment, 2, m.mment.nOriginType);
  Text(mment, 3, m.mment.IdSample.GetString());
  Text(mment, 4, m.mment.strIdentity);
  for (int c = 5; c <= 8; ++c) Text(mment, c, "");
  sqlite3_bind_double(mment, 9, m.mment.dtDateTime);
  Date(mment, 10, m.mment.dtDateTime);
  // One loop covers nine integer columns: column 11 gets the measurement mode and 12 to 19 get
  // zero.
  for (int c = 11; c <= 19; ++c) sqlite3_bind_int(mment, c, c == 11 ? m.mment.nMmentMode : 0);
  Text(mment, 20, "");
  sqlite3_bind_int(mment, 21, 0);
  Text(mment, 22, "");
  sqlite3_bind_null(mment, 23);
  sqlite3_bind_int(mment, 24, 0);
  RawDb::Step(mment);

  // A point is two floats of 4 bytes, so 2000 points make 16000 bytes. The number is stored in its
  // own column and is also the length of the BLOB.
  const int curveBytes = m.curve.GetSize() * 8;
  for (int t = 0; t < kTempSteps; ++t) {
    Text(step, 1, m.tempSteps[t].GetString());
    Text(step, 2, m.mmentId.GetString());
    sqlite3_bind_int(step, 3, t);
    sqlite3_bind_double(step, 4, 25.0 + 10.0 * t);
    for (int c = 5; c <= 8; ++c) sqlite3_bind_double(step, c, 0.0);
    RawDb::Step(step);
    for (int s = 0; s < kSubSteps; ++s) {
      Text(sub, 1, m.subSteps[t * kSubSteps + s].GetString());
      Text(sub, 2, m.tempSteps[t].GetString());
      sqlite3_bind_int(sub, 3, s);
      Text(sub, 4, "Argon");
      for (int c = 5; c <= 10; ++c) sqlite3_bind_double(sub, c, 0.0);
      sqlite3_bind_int(sub, 11, 0);
      sqlite3_bind_double(sub, 12, 0.0);
      sqlite3_bind_double(sub, 13, 0.0);
      sqlite3_bind_int(sub, 14, kShots);
      RawDb::Step(sub);
      for (int n = 0; n < kShots; ++n) {
        // The same flat index as in LibStore, so a shot has the same identifier in both files.
        const CAuxUUID& id = m.shots[(t * kSubSteps + s) * kShots + n];
        const Pyd::DShot d = m.Shot(t, s, n);
        Text(shot, 1, id.GetString());
        Text(shot, 2, d.IdSubStep.GetString());
        sqlite3_bind_double(shot, 3, d.fTemperature);
        sqlite3_bind_double(shot, 4, d.fResult);
        sqlite3_bind_double(shot, 5, d.fError);
        sqlite3_bind_int(shot, 6, d.nModel);
        Text(shot, 7, d.strModel);
        sqlite3_bind_double(shot, 8, d.dtDateTime);
        Date(shot, 9, d.dtDateTime);
        sqlite3_bind_int(shot, 10, d.bIsothermal ? 1 : 0);
        Text(shot, 11, d.strRemark);
        Text(shot, 12, d.strImportedFile);
        sqlite3_bind_int(shot, 13, 0);
        sqlite3_bind_int(shot, 14, 0);
        sqlite3_bind_int(shot, 15, d.nReductionFactor);
        sqlite3_bind_double(shot, 16, d.fAcqDuration);
        sqlite3_bind_int(shot, 17, static_cast<short>(d.nNbResponsePoints));
        RawDb::Step(shot);

        Text(points, 1, id.GetString());
        sqlite3_bind_int(points, 2, kCurveType);
        sqlite3_bind_int(points, 3, curveBytes);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the 16000 bytes at each bind.
        sqlite3_bind_blob(points, 4, m.curve.GetData(), curveBytes, SQLITE_TRANSIENT);
        RawDb::Step(points);

        Text(result, 1, id.GetString());
        sqlite3_bind_int(result, 2, kResultBytes);
        sqlite3_bind_blob(result, 3, m.result.blobData.GetData(), kResultBytes, SQLITE_TRANSIENT);
        Text(result, 4, m.result.strVersion);
        RawDb::Step(result);
      }
    }
  }
  // sqlite3_close refuses to close a connection that still has statements, so they are finalized
  // while the connection is open.
  for (sqlite3_stmt* stmt : {sample, mment, step, sub, shot, points, result}) sqlite3_finalize(stmt);
  raw.Commit();
}

// One file holding the measurement, shared by the reading cases.
const std::string& StoredFile(DbGen::CI_DbOpenParams& params) {
  // The open parameters must outlive the lambda that fills them, because later callers get a copy
  // of them without the file being made again. The lambda's Host is gone before the path is handed
  // out.
  static DbGen::CI_DbOpenParams stored;
  static std::string path = [] {
    const std::string p = NewFile("stored.db", stored);
    Host host;
    if (!host.Open(stored, nullptr)) throw std::runtime_error("open failed");
    LibStore(host);
    return p;
  }();
  params = stored;
  return path;
}

// ---------------------------------------------------------------------------
// The cases

void Lib_Store(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DbGen::CI_DbOpenParams params;
    // A new file for each iteration keeps the inserts going into empty tables and the identifiers
    // from meeting their own earlier rows. Making and opening it happens with the clock stopped.
    NewFile("lib-store.db", params);
    {
      Host host;
      if (!host.Open(params, nullptr)) throw std::runtime_error("open failed");
      state.ResumeTiming();
      LibStore(host);
      state.PauseTiming();
    }
    // The inner block has ended, so the connection is gone before the clock restarts. The
    // benchmark loop expects a running timer at the end of an iteration.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTempSteps * kSubSteps * kShots);
}

void Raw_Store(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DbGen::CI_DbOpenParams params;
    // The library makes this file too, and only its path is needed, because RawDb opens it by
    // itself with its settings applied before the clock runs.
    const std::string path = NewFile("raw-store.db", params);
    {
      RawDb raw(path);
      state.ResumeTiming();
      RawStore(raw);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTempSteps * kSubSteps * kShots);
}

void Lib_Read(benchmark::State& state) {
  DbGen::CI_DbOpenParams params;
  // Called before the loop, so that filling the file, if this is the first reader to run, is not
  // timed.
  StoredFile(params);
  Host host;
  if (!host.Open(params, nullptr)) throw std::runtime_error("open failed");
  for (auto _ : state) {
    int shots = 0;
    double sum = 0;
    Pyd::CKeyArray<Pyd::KTempStep> steps;
    host.Tab_TempStep()->SearchByMment(Data().mmentId, &steps);
    for (int t = 0; t < steps.GetSize(); ++t) {
      Pyd::CKeyArray<Pyd::KSubStep> subSteps;
      host.Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
      for (int s = 0; s < subSteps.GetSize(); ++s) {
        Pyd::CKeyArray<Pyd::KShot> keys;
        host.Tab_Shot()->SearchBySubStep(subSteps[s].Id, &keys);
        for (int n = 0; n < keys.GetSize(); ++n) {
          Pyd::DShot shot;
          if (!host.Tab_Shot()->Get(keys[n], &shot)) throw std::runtime_error("lib get");
          DbGen::CArrFltPoints curve;
          host.GetShotPoints(Pyd::CIID_Shot(keys[n].Id), kCurveType, curve);
          // One value of the record and one of the curve go into the sum, which is then given to
          // DoNotOptimize so that the reads have a visible result.
          sum += shot.fResult + curve[kPoints - 1].y;
          ++shots;
        }
      }
    }
    if (shots != kTempSteps * kSubSteps * kShots) throw std::runtime_error("lib read");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTempSteps * kSubSteps * kShots);
}

using Bench::CopyText;
using Bench::Keys;

// The raw side's own records.
struct RawShot {
  // Kept apart from the text because a NULL reference and an empty one would look the same in the
  // array.
  bool IdSubStepIsNull;
  char IdSubStep[41];
  double fTemperature, fResult, fError;
  int nModel;
  char strModel[56];
  double dtDateTime;
  bool bIsothermal;
  char strRemark[51];
  char strImportedFile[256];
  bool bDeleted, bCloaked;
  short nReductionFactor;
  double fAcqDuration;
  int nNbResponsePoints;
};
// Must stay two floats without padding, 8 bytes, because the BLOB is copied straight over an array
// of these.
struct RawPoint {
  float x, y;
};

void Raw_Read(benchmark::State& state) {
  DbGen::CI_DbOpenParams params;
  RawDb raw(StoredFile(params));
  sqlite3_stmt* steps = raw.Prepare("SELECT * FROM TempStep WHERE IdMment=? ORDER BY nIndex");
  sqlite3_stmt* subSteps = raw.Prepare("SELECT * FROM SubStep WHERE IdTempStep=? ORDER BY nIndex");
  sqlite3_stmt* shots = raw.Prepare("SELECT * FROM Shot WHERE IdSubStep=? ORDER BY dtDateTime");
  // The shot is fetched again by its key although the listing above already visited its row, as
  // the library's side also searches first and then calls Get.
  sqlite3_stmt* shot = raw.Prepare("SELECT * FROM Shot WHERE Id=?");
  sqlite3_stmt* points = raw.Prepare("SELECT * FROM ShotPoints WHERE IdShot=? AND nType=?");
  for (auto _ : state) {
    int count = 0;
    double sum = 0;
    for (const std::string& t : Keys(steps, Data().mmentId.GetString())) {
      for (const std::string& s : Keys(subSteps, t.c_str())) {
        for (const std::string& n : Keys(shots, s.c_str())) {
          sqlite3_bind_text(shot, 1, n.c_str(), -1, SQLITE_TRANSIENT);
          if (sqlite3_step(shot) != SQLITE_ROW) throw std::runtime_error("raw get");
          // Every column into a plain record of its own (no library object):
          // what a program on raw SQLite would keep.
          RawShot d;
          // The type is asked before the text is read, because SQLite leaves it undefined after a
          // conversion. Result columns count from 0 and parameters from 1, so column 1 here is
          // parameter 2 in RawStore.
          d.IdSubStepIsNull = sqlite3_column_type(shot, 1) == SQLITE_NULL;
          CopyText(d.IdSubStep, shot, 1);
          d.fTemperature = sqlite3_column_double(shot, 2);
          d.fResult = sqlite3_column_double(shot, 3);
          d.fError = sqlite3_column_double(shot, 4);
          d.nModel = sqlite3_column_int(shot, 5);
          CopyText(d.strModel, shot, 6);
          d.dtDateTime = sqlite3_column_double(shot, 7);
          d.bIsothermal = sqlite3_column_int(shot, 9) != 0;
          CopyText(d.strRemark, shot, 10);
          CopyText(d.strImportedFile, shot, 11);
          d.bDeleted = sqlite3_column_int(shot, 12) != 0;
          d.bCloaked = sqlite3_column_int(shot, 13) != 0;
          d.nReductionFactor = static_cast<short>(sqlite3_column_int(shot, 14));
          d.fAcqDuration = sqlite3_column_double(shot, 15);
          d.nNbResponsePoints = sqlite3_column_int(shot, 16);
          // A statement must be reset before new values can be bound to it for the next shot.
          sqlite3_reset(shot);

          sqlite3_bind_text(points, 1, n.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(points, 2, kCurveType);
          if (sqlite3_step(points) != SQLITE_ROW) throw std::runtime_error("raw points");
          // The smaller of the recorded length and the real BLOB size is used, so the copy cannot
          // run past the BLOB. Here both are 16000, which gives 2000 points.
          const int bytes = std::min(sqlite3_column_int(points, 2), sqlite3_column_bytes(points, 3));
          std::vector<RawPoint> curve(static_cast<std::size_t>(bytes) / sizeof(RawPoint));
          // The BLOB's memory belongs to the statement and is valid until the reset below, so the
          // points are copied first.
          std::memcpy(curve.data(), sqlite3_column_blob(points, 3), curve.size() * sizeof(RawPoint));
          sqlite3_reset(points);
          sum += d.fResult + curve[kPoints - 1].y;
          ++count;
        }
      }
    }
    if (count != kTempSteps * kSubSteps * kShots) throw std::runtime_error("raw read");
    benchmark::DoNotOptimize(sum);
  }
  for (sqlite3_stmt* stmt : {steps, subSteps, shots, shot, points}) sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kTempSteps * kSubSteps * kShots);
}

}  // namespace

// Three repetitions of one iteration give the reporter three times to choose the fastest from.
// Real time includes waiting for the disk, and the millisecond unit has to agree with the headings
// that the reporter prints.
#define PYX_CASE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime()
PYX_CASE(Raw_Store);
PYX_CASE(Lib_Store);
PYX_CASE(Raw_Read);
PYX_CASE(Lib_Read);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!DbGen::Init()) return 1;
  // The reporter puts Lib_ and Raw_ before these names to find the times, so they must match the
  // function names registered above.
  Bench::RatioReporter reporter({"Store", "Read"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  DbGen::Exit();
  benchmark::Shutdown();
  std::error_code ignored;
  // If a filter left out all cases, Folder() makes the folder here and it is removed at once. The
  // error code keeps a failed removal from throwing.
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
