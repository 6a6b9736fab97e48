#include "lfa_run.h"

#include <sqlite3.h>

#include <exception>

#include "dbgen/object_keeper.h"
#include "dbgen/transaction.h"
#include "platform/oledb/oledb.h"

namespace PydTest {

namespace {

constexpr const char* kSample = "Reference disc";
constexpr const char* kMaterial = "Reference material";
constexpr const char* kSeries = "Series";
constexpr int kTempSteps = 2;
constexpr int kShots = 2;
constexpr int kCurvePoints = 50;
constexpr Pyd::POINTS_TYPE kCurve = Pyd::POINTS_TYPE(1);

CAuxUUID FindOrAddSample(Accessor& db, const DbGen::CTransaction& transaction) {
  Pyd::CKeyArray<Pyd::KSample> found;
  if (db.Tab_Sample()->SearchByName(kSample, &found)) return found[0].Id;

  const CAuxUUID cp;
  Pyd::DMatData table;
  table.nType = Pyd::MATDATA_CP;
  table.strFileName = "cp.txt";
  table.dtDateTime = Date();
  db.Tab_MatData()->Insert(Pyd::KMatData(cp), table, &transaction);
  Pyd::DMatDataPoints points;
  for (int i = 0; i < 8; ++i) points.Add(DbGen::CDblPoint(25.0 * i, 0.8 + 0.01 * i));
  db.Tab_MatDataPoints()->Insert(Pyd::KMatDataPoints(cp), points, &transaction);

  const CAuxUUID material;
  Pyd::DMaterial record;
  record.strName = kMaterial;
  record.dwIdCpMatDataStatus = DBSTATUS_S_OK;
  record.IdCpMatData = cp;
  record.dwIdDensMatDataStatus = DBSTATUS_S_ISNULL;
  record.dwIdThExpMatData0Status = DBSTATUS_S_ISNULL;
  record.dwIdThExpMatData1Status = DBSTATUS_S_ISNULL;
  record.dwIdThExpMatData2Status = DBSTATUS_S_ISNULL;
  db.Tab_Material()->Insert(Pyd::KMaterial(material), record, &transaction);

  const CAuxUUID sample;
  Pyd::DSample disc;
  disc.strName = kSample;
  disc.strMaterial = kMaterial;
  db.Tab_Sample()->Insert(Pyd::KSample(sample), disc, &transaction);
  for (int i = 0; i < 2; ++i) {
    Pyd::DLayer layer;
    layer.dwIdMaterialStatus = DBSTATUS_S_OK;
    layer.IdMaterial = material;
    layer.fThickness = 1.0 + i;
    db.Tab_Layer()->Insert(Pyd::KLayer(sample, i), layer, &transaction);
  }
  return sample;
}

CAuxUUID FindOrAddSeries(Accessor& db, const DbGen::CTransaction& transaction) {
  Pyd::CKeyArray<Pyd::KMetaMm> found;
  if (db.Tab_MetaMm()->SearchByName(kSeries, &found)) return found[0].Id;
  const CAuxUUID series;
  Pyd::DMetaMm record;
  record.strName = kSeries;
  record.dtDateTime = Date();
  db.Tab_MetaMm()->Insert(Pyd::KMetaMm(series), record, &transaction);
  return series;
}

std::string RawText(sqlite3* db, const std::string& sql) {
  std::string text;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "(" + sql + " refused)";
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* value = sqlite3_column_text(stmt, i);
      text += value != nullptr ? reinterpret_cast<const char*>(value) : "NULL";
      text += i + 1 < sqlite3_column_count(stmt) ? "|" : "\n";
    }
  }
  if (rc != SQLITE_DONE) text += std::string("(error: ") + sqlite3_errmsg(db) + ")";
  sqlite3_finalize(stmt);
  return text;
}

// The file opened directly, as another program would open it next.
class RawFile {
 public:
  explicit RawFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
    }
    if (m_db != nullptr) sqlite3_busy_timeout(m_db, 5000);
  }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile() { sqlite3_close(m_db); }
  sqlite3* get() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace

void StoreMeasurement(Accessor& db, const char* identity) {
  DbGen::CI_Transaction transaction(db, nullptr);
  const CAuxUUID sample = FindOrAddSample(db, transaction);
  const CAuxUUID series = FindOrAddSeries(db, transaction);

  const CAuxUUID mment;
  Pyd::DMment record;
  record.strIdentity = identity;
  record.nOriginType = Pyd::ORIGIN_ORIGINAL;
  record.nMmentMode = Pyd::MMENT_STEP_ISO;
  record.dtDateTime = Date();
  record.dwIdSampleStatus = DBSTATUS_S_OK;
  record.IdSample = sample;
  record.dwIdMetaMmStatus = DBSTATUS_S_OK;
  record.IdMetaMm = series;
  db.Tab_Mment()->Insert(Pyd::KMment(mment), record, &transaction);
  DbGen::CI_ObjectKeeper note;
  note.SetObject(new Note(identity), false);
  db.InsertBlobObject(mment, Pyd::CDatabaseAccessor::BLOB_Mment, note, &transaction);

  int second = 0;
  for (int t = 0; t < kTempSteps; ++t) {
    const CAuxUUID tempStep;
    Pyd::DTempStep step;
    step.IdMment = mment;
    step.nIndex = t;
    step.fFinalTemperature = 25.0 + 100.0 * t;
    db.Tab_TempStep()->Insert(Pyd::KTempStep(tempStep), step, &transaction);
    const CAuxUUID subStep;
    Pyd::DSubStep sub;
    sub.IdTempStep = tempStep;
    sub.strAtmosphere = "Argon";
    sub.nNbShots = kShots;
    db.Tab_SubStep()->Insert(Pyd::KSubStep(subStep), sub, &transaction);
    for (int n = 0; n < kShots; ++n) {
      const CAuxUUID shot;
      Pyd::DShot row;
      row.dwIdSubStepStatus = DBSTATUS_S_OK;
      row.IdSubStep = subStep;
      row.dtDateTime = Date(second++);
      row.fTemperature = step.fFinalTemperature;
      db.Tab_Shot()->Insert(Pyd::KShot(shot), row, &transaction);
      Pyd::DShotPoints curve;
      curve.SetSize(kCurvePoints, -1);
      for (int i = 0; i < kCurvePoints; ++i) curve[i] = DbGen::CFltPoint(float(i), float(i) / kCurvePoints);
      db.Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, kCurve), curve, &transaction);
      Pyd::DResultSet result;
      result.blobData.SetSize(16, -1);
      result.strVersion = "1.0";
      db.Tab_ResultSet()->Insert(Pyd::KResultSet(shot), result, &transaction);
    }
  }
  transaction.Commit();
}

bool ReadsBackWhole(Accessor& db, const char* identity) {
  Pyd::CKeyArray<Pyd::KMment> found;
  db.Tab_Mment()->SearchByIdentity(identity, &found);
  if (found.GetSize() != 1) return false;
  const CAuxUUID mment = found[0].Id;
  DbGen::CI_ObjectKeeper keeper;
  db.GetBlobObject(mment, Pyd::CDatabaseAccessor::BLOB_Mment, keeper);
  const auto* note = dynamic_cast<const Note*>(keeper.GetObject());
  if (note == nullptr || note->m_strText != identity) return false;

  Pyd::CKeyArray<Pyd::KTempStep> steps;
  db.Tab_TempStep()->SearchByMment(mment, &steps);
  if (steps.GetSize() != kTempSteps) return false;
  for (int t = 0; t < steps.GetSize(); ++t) {
    Pyd::CKeyArray<Pyd::KSubStep> subSteps;
    db.Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
    if (subSteps.GetSize() != 1) return false;
    Pyd::CKeyArray<Pyd::KShot> shots;
    db.Tab_Shot()->SearchBySubStep(subSteps[0].Id, &shots);
    if (shots.GetSize() != kShots) return false;
    for (int n = 0; n < shots.GetSize(); ++n) {
      Pyd::DShotPoints curve;
      if (!db.Tab_ShotPoints()->Get(Pyd::KShotPoints(shots[n].Id, kCurve), &curve)) return false;
      if (curve.GetSize() != kCurvePoints) return false;
      Pyd::DResultSet result;
      if (!db.Tab_ResultSet()->Get(Pyd::KResultSet(shots[n].Id), &result) || result.blobData.GetSize() != 16)
        return false;
    }
  }
  Pyd::CKeyArray<Pyd::KSample> samples;
  db.Tab_Sample()->SearchByName(kSample, &samples);
  Pyd::CKeyArray<Pyd::KMaterial> materials;
  db.Tab_Material()->SearchByName(kMaterial, &materials);
  Pyd::CKeyArray<Pyd::KMetaMm> series;
  db.Tab_MetaMm()->SearchByName(kSeries, &series);
  return samples.GetSize() == 1 && materials.GetSize() == 1 && series.GetSize() == 1;
}

RunReport Report(const std::function<void()>& work) {
  RunReport report;
  try {
    work();
    report.ok = true;
  } catch (DbGen::CException* e) {
    report.hr = e->m_hr;
    e->Delete();
  } catch (::CException* e) {
    report.other = "a framework exception";
    e->Delete();
  } catch (const std::exception& e) {
    report.other = e.what();
  } catch (...) {
    report.other = "an unknown exception";
  }
  return report;
}

RunReport HostRun(const std::string& path, const std::function<void(Accessor&)>& action) {
  LONG refused = S_OK;
  RunReport report = Report([&] {
    Accessor db;
    DbGen::CI_DbOpenParams params;
    db.InitMsJetFile(path.c_str(), params);
    if (!db.Open(params, &refused)) return;
    refused = S_OK;
    if (action) action(db);
  });
  if (report.ok && refused != S_OK) {
    report.ok = false;
    report.hr = refused;
  }
  return report;
}

std::string FileProblems(const std::string& path) {
  RawFile file(path);
  if (file.get() == nullptr) return "the file does not open";
  std::string problems;
  const std::string integrity = RawText(file.get(), "PRAGMA integrity_check");
  if (integrity != "ok\n") problems += "integrity_check: " + integrity;
  const std::string keys = RawText(file.get(), "PRAGMA foreign_key_check");
  if (!keys.empty()) problems += "foreign_key_check: " + keys;
  return problems;
}

std::string FileState(const std::string& path) {
  RawFile file(path);
  if (file.get() == nullptr) return "the file does not open";
  std::string state;
  const std::string tables =
      RawText(file.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  std::size_t at = 0;
  while (at < tables.size()) {
    const std::size_t end = tables.find('\n', at);
    const std::string name = tables.substr(at, end - at);
    at = end + 1;
    state += name + "=" + RawText(file.get(), "SELECT count(*) FROM \"" + name + "\"");
    if (name[0] == 'B')  // the side tables: their images too
      state += RawText(file.get(), "SELECT group_concat(h, ',') FROM (SELECT hex(blobData) AS h FROM \"" + name +
                                       "\" ORDER BY h)");
  }
  return state;
}

}  // namespace PydTest
