// The laser-flash shot join beside raw SQLite doing the same row work, in one
// binary, with the ratios printed at the end:
//
//   Shot        one measurement of 10 temperature steps x 10 sub-steps x 50
//               shots (5 000 shots), each shot with a host object, read whole
//               through OpenComplexRowset_Shot / GetNextComplexRow_Shot: the
//               shot's identifier, its parents' identifiers, five records and
//               the host object of every row
//   Lookup1k    1 000 shot joins filtered by one shot's identifier, in a file
//   Lookup100k  of 1 000 and of 100 000 shots: a call costs the same in both
//   HwShot      the hot-wire shot join of the same tree of 5 000 shots with
//               host objects, read whole
//
// The raw side prepares a hand-written chain of LEFT JOINs once, steps it,
// reads every column into the same records and reads the host object from
// the BLOB, with the provider's connection settings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/raw_db.h"
#include "bench/temp_folder.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "platform/support/mem_archiver.h"
#include "hxd/database_accessor.h"
#include "hxd/rowset_keeper.h"
#include "pyd/database_accessor.h"

namespace JoinBench {

// The host object of a shot: a remark and a value.
class ShotRemark : public DbGen::CI_Object {
  // MFC serialization writes the class name into the archive and builds the object from it on
  // reading, which is why this macro needs the default constructor below.
  DECLARE_SERIAL(ShotRemark)
 public:
  ShotRemark() = default;
  ShotRemark(const char* text, double value) : m_strText(text), m_fValue(value) {}
  ShotRemark(const ShotRemark& other) : DbGen::CI_Object(other), m_strText(other.m_strText), m_fValue(other.m_fValue) {}
  // Returns a new heap object of the derived type, so a copy made through a base pointer keeps the
  // text and the value.
  Aux::CObj* Clone() const override { return new ShotRemark(*this); }
  // Stores or loads, depending on the archive's direction. The base part goes first and the fields
  // follow in one order both ways; the archive carries no field names, so a changed order would
  // load wrong data.
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring())
      ar << m_strText << m_fValue;
    else
      ar >> m_strText >> m_fValue;
  }

  CString m_strText;
  double m_fValue = 0;
};
// The last argument is the schema number that MFC stores with the class and compares on reading;
// images written under another number are refused.
IMPLEMENT_SERIAL(ShotRemark, DbGen::CI_Object, 1)

}  // namespace JoinBench

namespace {

using JoinBench::ShotRemark;

constexpr int kTempSteps = 10;
constexpr int kSubSteps = 10;
constexpr int kShotsPerSubStep = 50;
// 10 x 10 x 50 = 5 000. The whole-file benchmarks compare their row count with this, so the tree
// built by MakeFile and StoredHw and the check stay in step.
constexpr int kShots = kTempSteps * kSubSteps * kShotsPerSubStep;
constexpr int kLookups = 1000;

// The folder is made on the first call and shared from then on; main removes it with whatever the
// benchmarks left in it.
std::string& Folder() {
  static std::string folder = Bench::MakeTempFolder("pyx-bench-joins");
  return folder;
}

// The using-declarations make these members callable from the free functions below, whatever
// access they have in the base class.
class Host : public Pyd::CDatabaseAccessor {
 public:
  using Pyd::CDatabaseAccessor::GetNextComplexRow_Shot;
  using Pyd::CDatabaseAccessor::InsertBlobObject;
  using Pyd::CDatabaseAccessor::Open;
  using Pyd::CDatabaseAccessor::OpenComplexRowset_Shot;
  using Pyd::CDatabaseAccessor::Tab_Mment;
  using Pyd::CDatabaseAccessor::Tab_Sample;
  using Pyd::CDatabaseAccessor::Tab_Shot;
  using Pyd::CDatabaseAccessor::Tab_SubStep;
  using Pyd::CDatabaseAccessor::Tab_TempStep;
};

// A laser-flash file holding one measurement with `subStepShots` shots per
// sub-step, each with a host object; made by the library and closed.
// Returns the shots' identifiers.
std::vector<CAuxUUID> MakeFile(const std::string& name, int subStepShots, DbGen::CI_DbOpenParams& params) {
  const std::string path = Folder() + "/" + name;
  std::filesystem::remove(path);
  // Leaves an empty file at the path. The stream is a temporary that closes at the end of the
  // statement, so the file is no longer held open when the library gets it.
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  Host host;
  std::vector<CAuxUUID> shots;
  try {
    // The caller's params pass through this call and then serve to open the file, here and again
    // in each library benchmark; that is why Stored keeps them beside the path.
    host.InitMsJetFile(path.c_str(), params);
    if (!host.Open(params, nullptr)) throw std::runtime_error("open failed");
    // One transaction spans the whole tree, so even 100 000 shots with their objects need a single
    // commit.
    DbGen::CI_Transaction transaction(host, nullptr);
    // The code relies on a default-constructed CAuxUUID being a new identifier. The keys in the
    // loops are declared inside the loop body for that reason: each pass gets its own.
    const CAuxUUID sample, mment;
    Pyd::DSample s;
    s.strName = "Benchmark sample";
    s.strMaterial = "Graphite";
    s.fLength = 2.0;
    host.Tab_Sample()->Insert(Pyd::KSample(sample), s, &transaction);
    Pyd::DMment m;
    m.strIdentity = "BENCH-1";
    m.strOperator = "Operator";
    m.nOriginType = Pyd::ORIGIN_ORIGINAL;
    m.nMmentMode = Pyd::MMENT_STEP_ISO;
    m.dtDateTime = COleDateTime(2006, 3, 5, 14, 7, 9);
    // A link column comes as a status and a value. DBSTATUS_S_OK says that the identifier set
    // beside it counts; DBSTATUS_S_ISNULL stores NULL, as for the meta measurement two lines down.
    m.dwIdSampleStatus = DBSTATUS_S_OK;
    m.IdSample = sample;
    m.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
    host.Tab_Mment()->Insert(Pyd::KMment(mment), m, &transaction);
    // Numbers the shots across all sub-steps without restarting, so both the time stamp and the
    // host object's value differ from shot to shot.
    int n = 0;
    for (int t = 0; t < kTempSteps; ++t) {
      const CAuxUUID tempStep;
      Pyd::DTempStep step;
      step.IdMment = mment;
      step.nIndex = t;
      // Runs from 25 at t = 0 to 475 at t = 9.
      step.fFinalTemperature = 25.0 + 50.0 * t;
      host.Tab_TempStep()->Insert(Pyd::KTempStep(tempStep), step, &transaction);
      for (int u = 0; u < kSubSteps; ++u) {
        const CAuxUUID subStep;
        Pyd::DSubStep sub;
        sub.IdTempStep = tempStep;
        sub.nIndex = u;
        sub.strAtmosphere = "Argon";
        sub.fLaserVoltage = 2000.0 + u;
        host.Tab_SubStep()->Insert(Pyd::KSubStep(subStep), sub, &transaction);
        for (int k = 0; k < subStepShots; ++k, ++n) {
          const CAuxUUID shot;
          Pyd::DShot d;
          d.dwIdSubStepStatus = DBSTATUS_S_OK;
          d.IdSubStep = subStep;
          d.fTemperature = step.fFinalTemperature;
          d.nModel = 1;
          d.strModel = "Adiabatic";
          d.fResult = 1.5 - 0.01 * t;
          // A DATE counts days, so n / 86400 adds n seconds. Shot 4999 lies 1 h 23 min 19 s after
          // the measurement's 14:07:09, at 15:30:28.
          d.dtDateTime = COleDateTime(static_cast<DATE>(m.dtDateTime) + n / 86400.0);
          d.strRemark = "benchmark shot";
          d.nNbResponsePoints = 2000;
          host.Tab_Shot()->Insert(Pyd::KShot(shot), d, &transaction);
          DbGen::CI_ObjectKeeper keeper;
          keeper.SetObject(new ShotRemark("checked by the operator", n), false);
          // The object is stored under the shot's own identifier, which is the column kRawJoin
          // matches BShot on.
          host.InsertBlobObject(shot, Pyd::CDatabaseAccessor::BLOB_Shot, keeper, &transaction);
          // Kept in insertion order; LookupOrder later picks from this list by position.
          shots.push_back(shot);
        }
      }
    }
    transaction.Commit();
  } catch (DbGen::CException* e) {
    // The code is copied out first because Delete releases the exception object. The error then
    // goes on as a std::runtime_error, the type the other failures here use; the one thrown after
    // Open is not caught by this handler and passes straight through.
    const LONG hr = e->m_hr;
    e->Delete();
    throw std::runtime_error("building the file failed: " + std::to_string(hr));
  }
  return shots;
}

// What the benchmarks need to reach one stored file: params for the library side, path for the raw
// side, shots for the lookups. An empty path means that the file has not been built yet.
struct File {
  DbGen::CI_DbOpenParams params;
  std::string path;
  std::vector<CAuxUUID> shots;
};

// The files, built once: 5 000 shots, 1 000 shots, 100 000 shots.
const File& Stored(int which) {
  static File files[3];
  // Shots per sub-step for each file. With 10 x 10 sub-steps, 50 gives 5 000 shots, 10 gives 1 000
  // and 1000 gives 100 000.
  static const int perSubStep[3] = {kShotsPerSubStep, 10, 1000};
  static const char* names[3] = {"shots-5k.db", "shots-1k.db", "shots-100k.db"};
  File& f = files[which];
  // Builds on first use, so a run filtered to one benchmark does not pay for the other files. The
  // path is set after MakeFile has returned: if building throws, the entry still counts as not
  // built and the next call tries again.
  if (f.path.empty()) {
    f.shots = MakeFile(names[which], perSubStep[which], f.params);
    f.path = Folder() + "/" + names[which];
  }
  return f;
}

// The outputs of one row, as the library's reader hands them out.
struct Outputs {
  Pyd::CIID_Shot shot;
  DbGen::CID tempStep, subStep;
  Pyd::_DShot dShot;
  Pyd::_DSubStep dSubStep;
  Pyd::_DTempStep dTempStep;
  Pyd::_DMment dMment;
  Pyd::_DSample dSample;
  DbGen::CI_ObjectKeeper object;

  // Takes something from each record and from the object, so the work of reading them has a
  // visible result. The cast yields null for a missing object or one of another class, which then
  // adds 0. The first shot of the 5k file gives 1.5 + 2000 + 25 + 2 + 0 + 7 = 2035.5, the 7 being
  // the length of "BENCH-1".
  double Sum() const {
    const auto* remark = dynamic_cast<const ShotRemark*>(object.GetObject());
    return dShot.fResult + dSubStep.fLaserVoltage + dTempStep.fFinalTemperature + dSample.fLength +
           (remark ? remark->m_fValue : 0) + dMment.strIdentity.GetLength();
  }
};

// --- The library side ---------------------------------------------------------

int LibWalk(Host& host, const CAuxUUID* shotId, double& sum) {
  // The rowset's keeper lives for one call, so each walk includes opening a new rowset. That is a
  // small share of a 5 000-row walk but a large one of a single lookup.
  Pyd::CRowsetKeeper keeper(Pyd::ROWSET_SHOT);
  // A null filter leaves the rowset unrestricted: with a null shotId the walk returns every shot
  // of the file, otherwise the one with that identifier.
  host.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, shotId);
  // One set of outputs serves all rows and is overwritten by each fetch, as in RawWalk; Sum has to
  // be taken before the next fetch.
  Outputs o;
  int rows = 0;
  while (host.GetNextComplexRow_Shot(keeper, o.shot, o.tempStep, o.subStep, o.dShot, o.dSubStep, o.dTempStep,
                                     o.dMment, o.dSample, o.object)) {
    sum += o.Sum();
    ++rows;
  }
  return rows;
}

// --- The raw side -------------------------------------------------------------

constexpr const char* kRawJoin =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Shot "
    "LEFT JOIN BShot ON Shot.Id = BShot.Id "
    "LEFT JOIN SubStep ON SubStep.Id = Shot.IdSubStep "
    "LEFT JOIN TempStep ON TempStep.Id = SubStep.IdTempStep "
    "LEFT JOIN Mment ON Mment.Id = TempStep.IdMment "
    "LEFT JOIN Sample ON Sample.Id = Mment.IdSample";

// SQLite returns a null pointer for a NULL column; callers get "" instead and can assign or
// measure it without a test. The pointer lasts only until the next step or reset, so its text must
// be copied before then.
const char* Text(sqlite3_stmt* s, int c) {
  const unsigned char* t = sqlite3_column_text(s, c);
  return t ? reinterpret_cast<const char*>(t) : "";
}
// SQLite turns NULL into 0 here and in Int, so a shot whose parent is missing from the LEFT JOIN
// fills its records with zeros.
double Real(sqlite3_stmt* s, int c) { return sqlite3_column_double(s, c); }
int Int(sqlite3_stmt* s, int c) { return sqlite3_column_int(s, c); }
// Puts the stored day number straight into the object and marks it valid by hand, with no calendar
// conversion on the way.
COleDateTime Date(sqlite3_stmt* s, int c) {
  COleDateTime d;
  d.m_dt = Real(s, c);
  d.m_status = COleDateTime::valid;
  return d;
}

// Reads the columns that no output takes (ids, links, date texts), as the
// library's fetch reads every column.
void ReadRest(sqlite3_stmt* s, std::initializer_list<int> columns) {
  // The write to a volatile keeps the compiler from dropping the reads below as unused.
  [[maybe_unused]] static volatile std::size_t sink;
  std::size_t n = 0;
  for (int c : columns) {
    // Reads each value in the type it is stored in, so SQLite does no conversion for numbers. Text
    // and BLOB share the default branch, where strlen also walks over the characters.
    switch (sqlite3_column_type(s, c)) {
      case SQLITE_INTEGER: n += std::size_t(sqlite3_column_int64(s, c)); break;
      case SQLITE_FLOAT: n += std::size_t(sqlite3_column_double(s, c)); break;
      case SQLITE_NULL: break;
      default: n += std::strlen(Text(s, c));
    }
  }
  sink = n;
}

// The host object from the image in column c; a row without one keeps the
// keeper's object.
void ReadObject(sqlite3_stmt* s, int c, DbGen::CI_ObjectKeeper& keeper) {
  // The size is 0 for NULL, which is what the LEFT JOIN yields for a shot that has no BShot row;
  // the archiver is not set up for those.
  const int bytes = sqlite3_column_bytes(s, c);
  if (bytes <= 0) return;
  Aux::CMemArchiver image;
  image.SetSize(bytes, false);
  // The bytes belong to SQLite and stay valid only until the statement moves on, so the archiver
  // works on its own copy.
  std::memcpy(image.GetData(), sqlite3_column_blob(s, c), static_cast<std::size_t>(bytes));
  CObject* object = nullptr;
  image.ReadObject(object);
  // The cast is unchecked. It holds for the files built here, whose images are written from
  // ShotRemark, a CI_Object. This function does not delete the object but leaves it to the keeper.
  keeper.SetObject(static_cast<DbGen::CI_Object*>(object), false);
}

// Every column of one row of the chain into the outputs (0-based columns:
// Shot 0-16, SubStep 17-30, TempStep 31-38, Mment 39-62, Sample 63-75,
// BShot 76-78).
void RawRow(sqlite3_stmt* s, Outputs& o) {
  // Positions follow the SELECT list of kRawJoin, not the order of its joins: BShot is joined
  // first but its columns come last. A column added to one table shifts the index of everything
  // after it.
  o.shot = Pyd::CIID_Shot(CAuxUUID(Text(s, 0)));
  o.subStep = DbGen::CID(Text(s, 17));
  o.tempStep = DbGen::CID(Text(s, 31));
  Pyd::_DShot& a = o.dShot;
  a.fTemperature = Real(s, 2);
  a.fResult = Real(s, 3);
  a.fError = Real(s, 4);
  a.nModel = Int(s, 5);
  a.strModel = Text(s, 6);
  // The date comes from the numeric column 7; column 8 has no output and is left to ReadRest.
  a.dtDateTime = Date(s, 7);
  a.bIsothermal = Int(s, 9) != 0;
  a.strRemark = Text(s, 10);
  a.strImportedFile = Text(s, 11);
  a.bDeleted = Int(s, 12) != 0;
  a.bCloaked = Int(s, 13) != 0;
  // The record holds a short while SQLite delivers an int, hence the narrowing here and for the
  // other small counters and type codes.
  a.nReductionFactor = static_cast<short>(Int(s, 14));
  a.fAcqDuration = Real(s, 15);
  a.nNbResponsePoints = static_cast<short>(Int(s, 16));
  Pyd::_DSubStep& b = o.dSubStep;
  // The sub-step's columns begin at 17 with its identifier, read above, and the link to its parent
  // at 18, so the record's own fields start at 19.
  b.nIndex = static_cast<short>(Int(s, 19));
  b.strAtmosphere = Text(s, 20);
  b.fGasFlowRate = Real(s, 21);
  b.fPressure = Real(s, 22);
  b.fLaserVoltage = Real(s, 23);
  b.fPulseDuration = Real(s, 24);
  b.fIrisShutter = Real(s, 25);
  b.fAmplification = Real(s, 26);
  b.bPreAmplification = Int(s, 27) != 0;
  b.fAnalogFilter = Real(s, 28);
  b.fAcqTime = Real(s, 29);
  b.nNbShots = static_cast<short>(Int(s, 30));
  Pyd::_DTempStep& c = o.dTempStep;
  // The same layout again: identifier at 31, parent link at 32, fields from 33.
  c.nIndex = static_cast<short>(Int(s, 33));
  c.fFinalTemperature = Real(s, 34);
  c.fHeatingRate = Real(s, 35);
  c.fStartPulsesTemp = Real(s, 36);
  c.fPulsesTimeDistance = Real(s, 37);
  c.fPulsesTempDistance = Real(s, 38);
  Pyd::_DMment& d = o.dMment;
  // Goes through short before becoming the enum, so the value is cut to 16 bits first. Columns 39
  // and 41 are left to ReadRest.
  d.nOriginType = static_cast<Pyd::ORIGIN_TYPE>(static_cast<short>(Int(s, 40)));
  d.strIdentity = Text(s, 42);
  d.strOperator = Text(s, 43);
  d.strCustomer = Text(s, 44);
  d.strLaboratory = Text(s, 45);
  d.strRemark = Text(s, 46);
  d.dtDateTime = Date(s, 47);
  d.nMmentMode = static_cast<Pyd::MMENT_MODE>(static_cast<short>(Int(s, 49)));
  d.nSensorType = static_cast<short>(Int(s, 50));
  d.nFurnaceType = static_cast<short>(Int(s, 51));
  d.nSampleHolderType = static_cast<short>(Int(s, 52));
  d.nLaserType = static_cast<short>(Int(s, 53));
  d.nCenterConeType = static_cast<short>(Int(s, 54));
  d.nFurnaceTCType = static_cast<short>(Int(s, 55));
  d.nSampleTCType = static_cast<short>(Int(s, 56));
  d.bRecalculationNeeded = Int(s, 57) != 0;
  d.strOrigIdentity = Text(s, 58);
  d.bDeleted = Int(s, 59) != 0;
  d.strTempCalibFilePath = Text(s, 60);
  Pyd::_DSample& e = o.dSample;
  // Column 63 is the sample's identifier, for which Outputs has no place, so the fields start at
  // 64.
  e.strName = Text(s, 64);
  e.strMaterial = Text(s, 65);
  e.strCoating = Text(s, 66);
  e.nShapeType = static_cast<short>(Int(s, 67));
  e.fLength = Real(s, 68);
  e.fDiameter = Real(s, 69);
  e.fDim1 = Real(s, 70);
  e.fDim2 = Real(s, 71);
  e.fDim3 = Real(s, 72);
  e.fDim4 = Real(s, 73);
  e.fDim5 = Real(s, 74);
  e.fDim6 = Real(s, 75);
  // These twelve columns, the ones assigned above and the BLOB at 78 cover 0 to 78 with none left
  // out or read twice. Keep it so when the schema changes, or the two sides no longer do the same
  // row work.
  ReadRest(s, {1, 8, 18, 32, 39, 41, 48, 61, 62, 63, 76, 77});
  ReadObject(s, 78, o.object);
}

int RawWalk(sqlite3_stmt* stmt, const CAuxUUID* shotId, double& sum) {
  // Only the lookup statement has a parameter, so whole-file walks pass null. SQLITE_TRANSIENT
  // makes SQLite take its own copy of the text, which therefore need not outlive the call.
  if (shotId != nullptr) sqlite3_bind_text(stmt, 1, shotId->GetString(), -1, SQLITE_TRANSIENT);
  Outputs o;
  int rows = 0;
  // An error ends this loop just as the end of the rows does; the callers notice it by comparing
  // the returned count.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    RawRow(stmt, o);
    sum += o.Sum();
    ++rows;
  }
  // Without the reset the statement could not take the next identifier: SQLite refuses to bind to
  // a statement that is still in use.
  sqlite3_reset(stmt);
  return rows;
}

// --- The hot-wire shot join -----------------------------------------------------

class HwHost : public Hxd::CDatabaseAccessor {
 public:
  using Hxd::CDatabaseAccessor::GetNextComplexRow_Shot;
  using Hxd::CDatabaseAccessor::InsertBlobObject;
  using Hxd::CDatabaseAccessor::Open;
  using Hxd::CDatabaseAccessor::OpenComplexRowset_Shot;
  using Hxd::CDatabaseAccessor::Tab_Mment;
  using Hxd::CDatabaseAccessor::Tab_Sample;
  using Hxd::CDatabaseAccessor::Tab_Shot;
  using Hxd::CDatabaseAccessor::Tab_SubStep;
  using Hxd::CDatabaseAccessor::Tab_TempStep;
};

// A hot-wire file of kShots shots in the same tree, each with a host object.
const File& StoredHw() {
  static File f;
  if (!f.path.empty()) return f;
  f.path = Folder() + "/hw-shots-5k.db";
  std::filesystem::remove(f.path);
  std::ofstream(f.path, std::ios::binary | std::ios::trunc);
  HwHost host;
  try {
    host.InitMsJetFile(f.path.c_str(), f.params);
    if (!host.Open(f.params, nullptr)) throw std::runtime_error("open failed");
    DbGen::CI_Transaction transaction(host, nullptr);
    const CAuxUUID sample, mment;
    Hxd::DSample s;
    s.strName = "Benchmark sample";
    s.fLength = 2.0;
    host.Tab_Sample()->Insert(Hxd::KSample(sample), s, &transaction);
    Hxd::DMment m;
    m.strIdentity = "BENCH-HW";
    m.strOperator = "Operator";
    m.dtDateTime = COleDateTime(2006, 3, 5, 14, 7, 9);
    m.fHotWireDiameter = 0.15;
    m.dwIdSampleStatus = DBSTATUS_S_OK;
    m.IdSample = sample;
    // Two links stay empty in this file, the wire material and the meta measurement; the sample is
    // the one parent that is set.
    m.dwIdHotWireMaterialStatus = DBSTATUS_S_ISNULL;
    m.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
    host.Tab_Mment()->Insert(Hxd::KMment(mment), m, &transaction);
    // As in the laser-flash file, the number runs on across sub-steps and feeds both the time
    // stamp and the object's value.
    int n = 0;
    for (int t = 0; t < kTempSteps; ++t) {
      const CAuxUUID tempStep;
      Hxd::DTempStep step;
      step.IdMment = mment;
      step.nIndex = t;
      step.fFinalTemp = 25.0 + 50.0 * t;
      host.Tab_TempStep()->Insert(Hxd::KTempStep(tempStep), step, &transaction);
      for (int u = 0; u < kSubSteps; ++u) {
        const CAuxUUID subStep;
        Hxd::DSubStep sub;
        sub.IdTempStep = tempStep;
        sub.nIndex = u;
        host.Tab_SubStep()->Insert(Hxd::KSubStep(subStep), sub, &transaction);
        for (int k = 0; k < kShotsPerSubStep; ++k, ++n) {
          const CAuxUUID shot;
          Hxd::DShot d;
          d.dwIdSubStepStatus = DBSTATUS_S_OK;
          d.IdSubStep = subStep;
          d.fAvgTemp = step.fFinalTemp;
          // Varies within a sub-step, from 0 to 0.49, and repeats in the next one.
          d.fDtaMeasured = 0.01 * k;
          d.dtDateTime = COleDateTime(static_cast<DATE>(m.dtDateTime) + n / 86400.0);
          d.strRemark = "benchmark shot";
          d.nAcqPoints = 2000;
          host.Tab_Shot()->Insert(Hxd::KShot(shot), d, &transaction);
          DbGen::CI_ObjectKeeper keeper;
          keeper.SetObject(new ShotRemark("checked by the operator", n), false);
          host.InsertBlobObject(shot, Hxd::CDatabaseAccessor::BLOB_Shot, keeper, &transaction);
          f.shots.push_back(shot);
        }
      }
    }
    transaction.Commit();
  } catch (DbGen::CException* e) {
    const LONG hr = e->m_hr;
    e->Delete();
    throw std::runtime_error("building the hot-wire file failed: " + std::to_string(hr));
  }
  return f;
}

struct HwOutputs {
  Hxd::CIID_Shot shot;
  Hxd::_DShot dShot;
  Hxd::_DSubStep dSubStep;
  Hxd::_DTempStep dTempStep;
  Hxd::_DMment dMment;
  Hxd::_DSample dSample;
  DbGen::CI_ObjectKeeper object;

  // The counterpart of Outputs::Sum for this schema. For the first shot it gives 25 + 0 + 25 + 2 +
  // 0.15 + 0 + 8 = 60.15, the 8 being the length of "BENCH-HW".
  double Sum() const {
    const auto* remark = dynamic_cast<const ShotRemark*>(object.GetObject());
    return dShot.fAvgTemp + dSubStep.nIndex + dTempStep.fFinalTemp + dSample.fLength + dMment.fHotWireDiameter +
           (remark ? remark->m_fValue : 0) + dMment.strIdentity.GetLength();
  }
};

// Every column of one row of the hot-wire chain (0-based: Shot 0-24,
// SubStep 25-30, TempStep 31-41, Mment 42-79, Sample 80-89, BShot 90-92).
void RawHwRow(sqlite3_stmt* s, HwOutputs& o) {
  // The same kRawJoin text serves both schemas because the tables and their link columns share
  // names; only the column positions differ, so they need a reader of their own.
  o.shot = Hxd::CIID_Shot(CAuxUUID(Text(s, 0)));
  Hxd::_DShot& a = o.dShot;
  a.fAvgTemp = Real(s, 2);
  a.fTempDiffProgrammed = Real(s, 3);
  a.fTempStabilityProgrammed = Real(s, 4);
  a.fDtaProgrammed = Real(s, 5);
  a.fDtaStabilityProgrammed = Real(s, 6);
  a.fTempDiffMeasured = Real(s, 7);
  a.fTempStabilityMeasured = Real(s, 8);
  a.fDtaMeasured = Real(s, 9);
  a.fDtaStabilityMeasured = Real(s, 10);
  a.bHotWireClipped = Int(s, 11) != 0;
  a.fAvgHotWirePowerBaseline = Real(s, 12);
  a.fAvgDtaBaseline = Real(s, 13);
  a.fAvgHotWirePower = Real(s, 14);
  a.dtDateTime = Date(s, 15);
  a.strRemark = Text(s, 17);
  a.bDeleted = Int(s, 18) != 0;
  a.bHidden = Int(s, 19) != 0;
  a.fAcqDuration = Real(s, 20);
  a.nAcqPoints = static_cast<short>(Int(s, 21));
  a.fReserved1 = Real(s, 22);
  a.fReserved2 = Real(s, 23);
  a.fReserved3 = Real(s, 24);
  Hxd::_DSubStep& b = o.dSubStep;
  b.nIndex = static_cast<short>(Int(s, 27));
  b.fReserved1 = Real(s, 28);
  b.fReserved2 = Real(s, 29);
  b.fReserved3 = Real(s, 30);
  Hxd::_DTempStep& c = o.dTempStep;
  c.nIndex = static_cast<short>(Int(s, 33));
  c.fFinalTemp = Real(s, 34);
  c.fHeatingRate = Real(s, 35);
  c.fHotWirePower = Real(s, 36);
  c.fTempDiffThreshold = Real(s, 37);
  c.fDtaThreshold = Real(s, 38);
  c.fReserved1 = Real(s, 39);
  c.fReserved2 = Real(s, 40);
  c.fReserved3 = Real(s, 41);
  Hxd::_DMment& d = o.dMment;
  d.strIdentity = Text(s, 43);
  d.strOperator = Text(s, 44);
  d.strCustomer = Text(s, 45);
  d.strLaboratory = Text(s, 46);
  d.strRemark = Text(s, 47);
  d.dtDateTime = Date(s, 48);
  d.fEmergencyTemp = Real(s, 51);
  d.bKeepTempAfterFinish = Int(s, 52) != 0;
  d.fFurnaceXp = Real(s, 53);
  d.fSampleXp = Real(s, 54);
  d.fFurnaceTn = Real(s, 55);
  d.fSampleTn = Real(s, 56);
  d.fHotWireDistance = Real(s, 57);
  d.fHotWireDiameter = Real(s, 58);
  d.fHotWireCrossSection = Real(s, 59);
  d.fHotWireLength = Real(s, 60);
  d.nController = static_cast<short>(Int(s, 62));
  d.nFurnace = static_cast<short>(Int(s, 63));
  d.nFurnaceTC = static_cast<short>(Int(s, 64));
  d.nSampleHolder = static_cast<short>(Int(s, 65));
  d.nSampleTC = static_cast<short>(Int(s, 66));
  d.nTempLimitDevice = static_cast<short>(Int(s, 67));
  d.bRecalculationNeeded = Int(s, 68) != 0;
  d.bDeleted = Int(s, 69) != 0;
  d.bMmentInProgress = Int(s, 70) != 0;
  d.nOriginType = static_cast<Hxd::ORIGIN_TYPE>(static_cast<short>(Int(s, 71)));
  d.nInstrumentType = static_cast<Hxd::INSTRUMENT_TYPE>(static_cast<short>(Int(s, 72)));
  d.nInstrumentSubtype = static_cast<short>(Int(s, 73));
  d.nMmentMode = static_cast<Hxd::MMENT_MODE>(static_cast<short>(Int(s, 74)));
  d.fReserved1 = Real(s, 77);
  d.fReserved2 = Real(s, 78);
  d.fReserved3 = Real(s, 79);
  Hxd::_DSample& e = o.dSample;
  e.strName = Text(s, 81);
  e.strPreparation = Text(s, 82);
  e.strArrangement = Text(s, 83);
  e.fLength = Real(s, 84);
  e.fWidth = Real(s, 85);
  e.fHeight = Real(s, 86);
  e.fReserved1 = Real(s, 87);
  e.fReserved2 = Real(s, 88);
  e.fReserved3 = Real(s, 89);
  // These fifteen columns, the assignments above and the BLOB at 92 cover 0 to 92 once each.
  // Columns 25 and 31 are here because HwOutputs, unlike Outputs, has no place for the parents'
  // identifiers.
  ReadRest(s, {1, 16, 25, 26, 31, 32, 42, 49, 50, 61, 75, 76, 80, 90, 91});
  ReadObject(s, 92, o.object);
}

// One walk of the whole hot-wire shot join (the profiles toggle on *LibWalk*
// and *RawWalk*).
[[gnu::noinline]] int HwLibWalk(HwHost& host, double& sum) {
  Hxd::CRowsetKeeper keeper(Hxd::ROWSET_SHOT);
  // No filter is set, so the walk covers the whole file.
  host.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  HwOutputs o;
  int rows = 0;
  while (host.GetNextComplexRow_Shot(keeper, o.shot, o.dShot, o.dSubStep, o.dTempStep, o.dMment, o.dSample,
                                     o.object)) {
    sum += o.Sum();
    ++rows;
  }
  return rows;
}

// Kept out of line so that it stays a function of its own, by whose name a profile can be switched
// on and off.
[[gnu::noinline]] int HwRawWalk(sqlite3_stmt* stmt, double& sum) {
  HwOutputs o;
  int rows = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    RawHwRow(stmt, o);
    sum += o.Sum();
    ++rows;
  }
  // Rewinds the statement, so the next iteration starts again at the first row.
  sqlite3_reset(stmt);
  return rows;
}

void Lib_HwShot(benchmark::State& state) {
  // Building the file and opening the connection happen before the loop and are not timed; an
  // iteration covers opening the rowset, reading it and closing it.
  const File& f = StoredHw();
  HwHost host;
  if (!host.Open(f.params, nullptr)) throw std::runtime_error("open failed");
  for (auto _ : state) {
    double sum = 0;
    // A walk that stopped early would look fast, so a wrong row count aborts the run instead of
    // being reported as a time.
    if (HwLibWalk(host, sum) != kShots) throw std::runtime_error("lib hot-wire walk");
    benchmark::DoNotOptimize(sum);
  }
  // Gives shots per second rather than walks per second.
  state.SetItemsProcessed(state.iterations() * kShots);
}

void Raw_HwShot(benchmark::State& state) {
  Bench::RawDb raw(StoredHw().path);
  // Prepared once outside the loop, so the timed part is stepping and reading.
  sqlite3_stmt* stmt = raw.Prepare(kRawJoin);
  for (auto _ : state) {
    double sum = 0;
    if (HwRawWalk(stmt, sum) != kShots) throw std::runtime_error("raw hot-wire walk");
    benchmark::DoNotOptimize(sum);
  }
  // The statement has to go while its connection is still open; raw lives to the end of the
  // function.
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kShots);
}

// --- The cases ----------------------------------------------------------------

void Lib_Shot(benchmark::State& state) {
  const File& f = Stored(0);
  Host host;
  if (!host.Open(f.params, nullptr)) throw std::runtime_error("open failed");
  for (auto _ : state) {
    double sum = 0;
    if (LibWalk(host, nullptr, sum) != kShots) throw std::runtime_error("lib walk");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kShots);
}

void Raw_Shot(benchmark::State& state) {
  Bench::RawDb raw(Stored(0).path);
  sqlite3_stmt* stmt = raw.Prepare(kRawJoin);
  for (auto _ : state) {
    double sum = 0;
    if (RawWalk(stmt, nullptr, sum) != kShots) throw std::runtime_error("raw walk");
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kShots);
}

// kLookups shots of the file, in a fixed random order.
std::vector<CAuxUUID> LookupOrder(const File& f) {
  std::vector<CAuxUUID> order;
  // The fixed seed gives the library and the raw side the same sequence of positions. Draws may
  // repeat, so in the 1 000-shot file some shots are looked up more than once and others not at
  // all.
  std::mt19937 random(7);
  for (int i = 0; i < kLookups; ++i) order.push_back(f.shots[random() % f.shots.size()]);
  return order;
}

// kLookups walks of one shot each through `walkOne(id, sum)`.
template <class WalkOne>
void Lookups(benchmark::State& state, const File& f, WalkOne&& walkOne) {
  // The order is drawn before timing starts, so choosing identifiers does not count towards a
  // call.
  const std::vector<CAuxUUID> order = LookupOrder(f);
  for (auto _ : state) {
    double sum = 0;
    for (const CAuxUUID& id : order)
      if (walkOne(&id, sum) != 1) throw std::runtime_error("lookup");
    benchmark::DoNotOptimize(sum);
  }
  // The rate is calls per second and kInvert turns it into seconds per call: 3 iterations are 3
  // 000 calls, and if they take 0.06 s the counter is 0.00002, that is 20 us.
  state.counters["us_per_call"] =
      benchmark::Counter(double(state.iterations()) * kLookups, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LibLookup(benchmark::State& state, int which) {
  const File& f = Stored(which);
  Host host;
  if (!host.Open(f.params, nullptr)) throw std::runtime_error("open failed");
  // The connection stays open across the calls, but each one opens its own filtered rowset through
  // LibWalk.
  Lookups(state, f, [&](const CAuxUUID* id, double& sum) { return LibWalk(host, id, sum); });
}

void RawLookup(benchmark::State& state, int which) {
  const File& f = Stored(which);
  Bench::RawDb raw(f.path);
  // The filter is the statement's single parameter. It is compiled once, and each call then binds,
  // steps and resets.
  sqlite3_stmt* stmt = raw.Prepare((std::string(kRawJoin) + " WHERE Shot.Id=?").c_str());
  Lookups(state, f, [&](const CAuxUUID* id, double& sum) { return RawWalk(stmt, id, sum); });
  sqlite3_finalize(stmt);
}

// The argument is the index into Stored: 1 is the file of 1 000 shots, 2 the one of 100 000. The
// number of calls is the same, so a difference between the two cases comes from the file's size.
void Lib_Lookup1k(benchmark::State& state) { LibLookup(state, 1); }
void Raw_Lookup1k(benchmark::State& state) { RawLookup(state, 1); }
void Lib_Lookup100k(benchmark::State& state) { LibLookup(state, 2); }
void Raw_Lookup100k(benchmark::State& state) { RawLookup(state, 2); }

}  // namespace

// Iterations are fixed so that both sides do equal work, and each case is repeated seven times.
// Wall-clock time is used, so waiting for the disk counts as well as processor time.
#define PYX_CASE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->UseRealTime()
PYX_CASE(Raw_Shot);
PYX_CASE(Lib_Shot);
PYX_CASE(Raw_Lookup1k);
PYX_CASE(Lib_Lookup1k);
PYX_CASE(Raw_Lookup100k);
PYX_CASE(Lib_Lookup100k);
PYX_CASE(Raw_HwShot);
PYX_CASE(Lib_HwShot);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Must come before the benchmarks run, since they use the library; Exit follows after the last
  // of them. The registrations above only enter the functions in a list.
  if (!DbGen::Init()) return 1;
  // The names are the parts that follow Raw_ and Lib_ in the function names, so a renamed case has
  // to be changed here too.
  Bench::RatioReporter reporter({"Shot", "Lookup1k", "Lookup100k", "HwShot"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  DbGen::Exit();
  benchmark::Shutdown();
  std::error_code ignored;
  // The error_code form does not throw, so a folder that cannot be removed does not turn a
  // finished run into a failure. If no case asked for the folder, this call makes it and removes
  // it again.
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
