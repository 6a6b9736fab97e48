/*
 * Drives the database accessor through a fixed piece of work, then inspects the file without it.
 * OpenFile must succeed before the storing, modifying and reading methods are used, and ModifyNote
 * needs a key such as StoreMeasurement returns. Rows are linked by keys from sample and
 * measurement down to the shot, and ReadBack follows the same links. Take shares no state with
 * Work: it opens its own SQLite connection and fills a Snapshot, which Describe turns into one
 * line.
 */
#include "faults/lfa_work.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "platform/support/mem_archiver.h"
#include "pyd/tables.h"

namespace FaultTest {

// No function below names this class or ShotRemark; the registration is what lets an archive
// create them by name when it loads a stored object.
IMPLEMENT_SERIAL(MeasurementNotes, DbGen::CI_Object, 1)

void MeasurementNotes::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  // The stream holds no field names, so both branches must keep the same field order, after the
  // base class part.
  if (ar.IsStoring())
    ar << m_strInstrument << m_strNote;
  else
    ar >> m_strInstrument >> m_strNote;
}

IMPLEMENT_SERIAL(ShotRemark, DbGen::CI_Object, 1)

void ShotRemark::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strText;
  else
    ar >> m_strText;
}

void Work::CreateSchema(const std::string& path) {
  Work work;
  DbGen::CI_DbOpenParams params;
  work.InitMsJetFile(path.c_str(), params);
}

void Work::OpenFile(const std::string& path) {
  DbGen::CI_DbOpenParams params;
  // Open is given no path, so this call, which is, has to come first and share its params.
  InitMsJetFile(path.c_str(), params);
  LONG hr = 0;
  // Open reports failure through its return value and hr; throwing here lets callers handle it
  // like a failure of InitMsJetFile.
  if (!Open(params, &hr)) DbGen::ThrowException(hr, false);
}

CAuxUUID Work::StoreMeasurement(int points) {
  // Each insert below is handed this transaction, and an exception from one of them leaves before
  // Commit is reached.
  DbGen::CI_Transaction transaction(*this, nullptr);
  const COleDateTime when(2006, 3, 5, 14, 7, 9);

  const CAuxUUID sample;
  Pyd::DSample sampleRecord;
  sampleRecord.strName = "Disc";
  Tab_Sample()->Insert(Pyd::KSample(sample), sampleRecord, &transaction);

  const CAuxUUID mment;
  Pyd::DMment record;
  record.strIdentity = "LFA-0001";
  record.nOriginType = Pyd::ORIGIN_ORIGINAL;
  record.nMmentMode = Pyd::MMENT_STEP_ISO;
  record.dtDateTime = when;
  // The status says whether the id beside it counts: the sample is linked, the series is null and
  // its id stays unset. ReadBack tests the same fields before it follows either id.
  record.dwIdSampleStatus = DBSTATUS_S_OK;
  record.IdSample = sample;
  record.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
  Tab_Mment()->Insert(Pyd::KMment(mment), record, &transaction);

  DbGen::CI_ObjectKeeper note;
  note.SetObject(new Note("first"), false);
  InsertBlobObject(mment, BLOB_Mment, note, &transaction);

  // Parents go in before the children that carry their keys. The nested loops make 2 steps, 4
  // sub-steps and 8 shots, with final temperatures of 25 and 125.
  for (int t = 0; t < 2; ++t) {
    const CAuxUUID tempStep;
    Pyd::DTempStep step;
    step.IdMment = mment;
    step.nIndex = t;
    step.fFinalTemperature = 25.0 + 100.0 * t;
    Tab_TempStep()->Insert(Pyd::KTempStep(tempStep), step, &transaction);
    for (int s = 0; s < 2; ++s) {
      const CAuxUUID subStep;
      Pyd::DSubStep sub;
      sub.IdTempStep = tempStep;
      sub.nIndex = s;
      sub.strAtmosphere = "Argon";
      Tab_SubStep()->Insert(Pyd::KSubStep(subStep), sub, &transaction);
      for (int n = 0; n < 2; ++n) {
        const CAuxUUID shot;
        Pyd::DShot shotRecord;
        shotRecord.dwIdSubStepStatus = DBSTATUS_S_OK;
        shotRecord.IdSubStep = subStep;
        shotRecord.strModel = "Adiabatic";
        shotRecord.dtDateTime = when;
        Tab_Shot()->Insert(Pyd::KShot(shot), shotRecord, &transaction);
        Pyd::DShotPoints curve;
        curve.SetSize(points, -1);
        // The float cast keeps the division from truncating to 0: with 50 points the second value
        // runs from 0 through 0.02 to 0.98.
        for (int i = 0; i < points; ++i) curve[i] = DbGen::CFltPoint(float(i), float(i) / points);
        Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, Pyd::POINTS_TYPE(1)), curve, &transaction);
        Pyd::DResultSet result;
        result.blobData.SetSize(16, -1);
        result.strVersion = "1.0";
        Tab_ResultSet()->Insert(Pyd::KResultSet(shot), result, &transaction);
      }
    }
  }
  transaction.Commit();
  return mment;
}

void Work::ModifyNote(const CAuxUUID& mment, const char* text) {
  const Note note(text);
  // No transaction is passed, unlike the inserts of StoreMeasurement.
  ModifyBlobObject(mment, BLOB_Mment, note, nullptr);
}

int Work::ReadBack() {
  int shots = 0;
  Pyd::CKeyArray<Pyd::KMment> mments;
  Tab_Mment()->GetKeys(&mments);
  for (int m = 0; m < mments.GetSize(); ++m) {
    Pyd::DMment mment;
    Tab_Mment()->Get(mments[m], &mment);
    DbGen::CI_ObjectKeeper keeper;
    // The object is not looked at: loading it is the check, and a damaged image raises here.
    GetBlobObject(mments[m].Id, BLOB_Mment, keeper);
    if (mment.dwIdSampleStatus == DBSTATUS_S_OK) {
      Pyd::DSample sample;
      Tab_Sample()->Get(Pyd::KSample(mment.IdSample), &sample);
      Pyd::CKeyArray<Pyd::KLayer> layers;
      Tab_Layer()->SearchBySample(mment.IdSample, &layers);
    }
    if (mment.dwIdMetaMmStatus == DBSTATUS_S_OK) {
      Pyd::DMetaMm series;
      Tab_MetaMm()->Get(Pyd::KMetaMm(mment.IdMetaMm), &series);
    }
    Pyd::CKeyArray<Pyd::KTempStep> steps;
    Tab_TempStep()->SearchByMment(mments[m].Id, &steps);
    for (int t = 0; t < steps.GetSize(); ++t) {
      Pyd::DTempStep step;
      Tab_TempStep()->Get(steps[t], &step);
      Pyd::CKeyArray<Pyd::KSubStep> subSteps;
      Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
      for (int s = 0; s < subSteps.GetSize(); ++s) {
        Pyd::DSubStep sub;
        Tab_SubStep()->Get(subSteps[s], &sub);
        Pyd::CKeyArray<Pyd::KShot> shotKeys;
        Tab_Shot()->SearchBySubStep(subSteps[s].Id, &shotKeys);
        for (int n = 0; n < shotKeys.GetSize(); ++n) {
          Pyd::DShot shot;
          Tab_Shot()->Get(shotKeys[n], &shot);
          const Pyd::CIID_Shot id(shotKeys[n].Id);
          DbGen::CArrFltPoints curve;
          GetShotPoints(id, Pyd::POINTS_TYPE(1), curve);
          DbGen::CArrBytes result;
          Aux::CStringEx version;
          GetShotResultSet(id, result, version);
          // Counted once all of the shot's parts have been read. The join below reads the shots
          // again without counting them, so one stored measurement gives 8.
          ++shots;
        }
      }
    }
    Pyd::CRowsetKeeper join(Pyd::ROWSET_SHOT);
    // Of the four filters just the measurement's key is set, which limits the join to this
    // measurement.
    OpenComplexRowset_Shot(join, nullptr, &mments[m].Id, nullptr, nullptr);
    for (;;) {
      Pyd::CIID_Shot shot;
      DbGen::CID tempStep, subStep;
      Pyd::_DShot dShot;
      Pyd::_DSubStep dSubStep;
      Pyd::_DTempStep dTempStep;
      Pyd::_DMment dMment;
      Pyd::_DSample dSample;
      DbGen::CI_ObjectKeeper object;
      if (!GetNextComplexRow_Shot(join, shot, tempStep, subStep, dShot, dSubStep, dTempStep, dMment, dSample,
                                  object))
        break;
    }
  }
  // Materials are not reached from a measurement, so they are read once, outside the loop.
  Pyd::CKeyArray<Pyd::KMaterial> materials;
  Tab_Material()->GetKeys(&materials);
  for (int i = 0; i < materials.GetSize(); ++i) {
    Pyd::DMaterial material;
    Tab_Material()->Get(materials[i], &material);
  }
  return shots;
}

namespace {

class FileDb {
 public:
  explicit FileDb(const std::string& path) {
    // Without the create flag a missing file is an error, not a new empty database. Write access
    // lets SQLite roll back a hot journal.
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, 5000);
  }
  // SQLite can hand out a handle even when the open fails, so it is closed in either case; closing
  // null does nothing.
  ~FileDb() { sqlite3_close_v2(db); }
  sqlite3* db = nullptr;
  int rc;
};

}  // namespace

Snapshot Take(const std::string& path) {
  Snapshot s;
  FileDb file(path);
  if (file.rc != SQLITE_OK) {
    // Takes the text from the code, as the handle may be null after a failed open.
    s.error = sqlite3_errstr(file.rc);
    return s;
  }
  auto each = [&](const std::string& sql, auto onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(file.db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
    // A failed prepare lands here too, since its code is not SQLITE_DONE. The first error is kept,
    // and later queries still run.
    if (rc != SQLITE_DONE && s.error.empty()) s.error = sql + ": " + sqlite3_errmsg(file.db);
    sqlite3_finalize(stmt);
  };
  auto text = [](sqlite3_stmt* stmt, int c) {
    const unsigned char* p = sqlite3_column_text(stmt, c);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
  };
  // A sound file gives the single row "ok"; otherwise the problems are joined with semicolons.
  each("PRAGMA integrity_check", [&](sqlite3_stmt* st) { s.integrity += (s.integrity.empty() ? "" : "; ") + text(st, 0); });
  each("PRAGMA foreign_key_check", [&](sqlite3_stmt*) { ++s.foreignKeyFaults; });
  std::vector<std::string> tables;
  each("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name",
       [&](sqlite3_stmt* st) { tables.push_back(text(st, 0)); });
  for (const std::string& t : tables)
    each("SELECT count(*) FROM \"" + t + "\"", [&](sqlite3_stmt* st) { s.rows[t] = sqlite3_column_int64(st, 0); });
  // A file without the schema lacks this table, and querying it would record an error for a file
  // that is merely empty.
  if (s.rows.count("BMment")) {
    each("SELECT blobData FROM BMment ORDER BY rowid LIMIT 1", [&](sqlite3_stmt* st) {
      Aux::CMemArchiver image;
      image.SetSize(sqlite3_column_bytes(st, 0), false);
      if (image.GetSize() > 0) std::memcpy(image.GetData(), sqlite3_column_blob(st, 0), size_t(image.GetSize()));
      // Starts as null so that the cast and the delete below hold even if ReadObject throws before
      // setting it. An image that does not load, or holds another class, leaves the note empty and
      // sets no error.
      CObject* object = nullptr;
      try {
        image.ReadObject(object);
      } catch (CException* e) {
        e->Delete();
      }
      if (auto* note = dynamic_cast<Note*>(object)) s.note = note->m_strText.GetString();
      delete object;
    });
  }
  return s;
}

std::string Describe(const Snapshot& s) {
  std::string out = "integrity " + s.integrity + ", fk faults " + std::to_string(s.foreignKeyFaults) + ", note '" +
                    s.note + "'";
  if (!s.error.empty()) out += ", error " + s.error;
  // Tables without rows are left out here but still count in the comparison, so two unequal
  // snapshots can read the same.
  for (const auto& [table, count] : s.rows)
    if (count) out += ", " + table + " " + std::to_string(count);
  return out;
}

}  // namespace FaultTest
