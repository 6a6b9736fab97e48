// A small laser-flash host: it creates a laser-flash database file (or opens
// an existing one), stores one measurement with everything that belongs to
// it, reads the measurement back through the lookups and searches, and prints
// a summary; then it reads every shot back once more with its parents and
// host object in one walk over the shot join.
//
//   pyx_lfa_host <database file>
//
// A missing or empty file becomes a new database. Each run stores one more
// measurement of the series "Demo series" (LFA-0001, LFA-0002, ...).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "host_support.h"

#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "platform/mfc/coledatetime.h"
#include "platform/format/format_info.h"
#include "platform/oledb/oledb.h"
#include "platform/win/error_info.h"
#include "platform/win/text.h"
#include "platform/win/ui.h"
#include "pyd/database_accessor.h"

namespace LfaDemo {

// The host's own data of a measurement, kept in the measurement's side
// table: the instrument that recorded it and the operator's note.
class MeasurementNotes : public DbGen::CI_Object {
  // In MFC serialization an archive identifies an object by its run-time class, so the reader can
  // create the right type before its data is loaded. That is why the class also needs a default
  // constructor.
  DECLARE_SERIAL(MeasurementNotes)
 public:
  MeasurementNotes() = default;
  MeasurementNotes(const char* instrument, const char* note) : m_strInstrument(instrument), m_strNote(note) {}
  // Clone relies on this copy, so a new field has to be added to this list as well as to both
  // branches of Serialize.
  MeasurementNotes(const MeasurementNotes& other)
      : DbGen::CI_Object(other), m_strInstrument(other.m_strInstrument), m_strNote(other.m_strNote) {}
  // The caller receives a new heap object of the full derived type, independent of this one.
  Aux::CObj* Clone() const override { return new MeasurementNotes(*this); }
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    // One function serves both directions. The fields carry no names in the archive, so they must
    // be read in exactly the order in which they are written, after the base class part.
    if (ar.IsStoring())
      ar << m_strInstrument << m_strNote;
    else
      ar >> m_strInstrument >> m_strNote;
  }

  CString m_strInstrument;
  CString m_strNote;
};
// The 1 is the MFC schema number, which is stored with the object and compared on loading. A
// change to the stored fields changes the format that this number stands for.
IMPLEMENT_SERIAL(MeasurementNotes, DbGen::CI_Object, 1)

// The host's remark on a single shot, kept in the shot's side table.
class ShotRemark : public DbGen::CI_Object {
  DECLARE_SERIAL(ShotRemark)
 public:
  // Loading starts from this empty remark, which Serialize then fills.
  ShotRemark() = default;
  explicit ShotRemark(const char* text) : m_strText(text) {}
  // Used by Clone; the base part is copied explicitly, since a derived copy constructor would
  // otherwise default-construct it.
  ShotRemark(const ShotRemark& other) : DbGen::CI_Object(other), m_strText(other.m_strText) {}
  Aux::CObj* Clone() const override { return new ShotRemark(*this); }
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    // Storing and loading must stay mirror images, as in MeasurementNotes.
    if (ar.IsStoring())
      ar << m_strText;
    else
      ar >> m_strText;
  }

  CString m_strText;
};
IMPLEMENT_SERIAL(ShotRemark, DbGen::CI_Object, 1)

}  // namespace LfaDemo

namespace {

using LfaDemo::MeasurementNotes;
using LfaDemo::ShotRemark;

using HostSupport::DescribeFailure;

// These counts drive both the storing loops and the checks on reading back: 3 temperature steps x
// 2 sub-steps x 3 shots make 18 shots a measurement. Changing one here keeps both sides in step.
constexpr int kTempSteps = 3;
constexpr int kSubSteps = 2;
constexpr int kShots = 3;
// Must be at least 2, because StoreShot divides by kCurvePoints - 1 to space the points.
constexpr int kCurvePoints = 500;
// Part of the key under which a curve is stored, so StoreShot and PrintSummary have to use the
// same value to meet the same row.
constexpr Pyd::POINTS_TYPE kDetectorCurve = Pyd::POINTS_TYPE(1);
// This name and the two below are search keys as well as display data. A later run finds the
// existing rows by them, so a changed name leads to new rows instead of reuse.
const char kSeries[] = "Demo series";
const char kSampleName[] = "Glass-ceramic reference disc";
const char kMaterialName[] = "Glass-ceramic GC-1";

// The result block of one shot as the host packs it: the diffusivity and
// the half-rise time, little-endian doubles.
void PackResult(DbGen::CArrBytes& bytes, double diffusivity, double halfTime) {
  // The diffusivity must stay first, because UnpackDiffusivity reads the leading 8 bytes of this
  // 16-byte block.
  const double values[2] = {diffusivity, halfTime};
  bytes.SetSize(sizeof values, -1);
  std::memcpy(bytes.GetData(), values, sizeof values);
}
// Takes the first double of a block made by PackResult. A block shorter than 8 bytes gives 0
// instead of being read past its end, and bytes after the first double are ignored.
double UnpackDiffusivity(const DbGen::CArrBytes& bytes) {
  double value = 0;
  if (bytes.GetSize() >= static_cast<int>(sizeof value)) std::memcpy(&value, bytes.GetData(), sizeof value);
  return value;
}

// OpenFile has to succeed before the other methods are used, since they all work on the tables of
// the open database. StoreMeasurement returns the identity text that the three Print methods take
// to find the measurement again. Those methods only read, so they can run in any order once the
// measurement is committed.
class LfaHost : public Pyd::CDatabaseAccessor {
 public:
  // Makes `file` a laser-flash database (creating the structure in a new or
  // empty file) and opens it.
  bool OpenFile(const char* file) {
    DbGen::CI_DbOpenParams params;
    // Has to come before Open, which takes the same params to reach the file prepared here.
    InitMsJetFile(file, params);
    // Receives the failure code of Open, which DescribeFailure turns into text for the message.
    LONG hr = 0;
    if (!Open(params, &hr)) {
      std::printf("The file could not be opened (%s).\n", DescribeFailure(hr).c_str());
      return false;
    }
    std::printf("Database id: %s\n", GetDatabaseId().GetString());
    return true;
  }

  // Stores one measurement of the series in one transaction and returns its
  // identity.
  std::string StoreMeasurement() {
    // This one transaction is handed to each insert below, including those in the helper methods,
    // so the sample, series, measurement and shots belong to one unit of work.
    DbGen::CI_Transaction transaction(*this, nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();

    // The sample and the series come first because the measurement record refers to both by
    // identifier.
    const CAuxUUID sample = FindOrAddSample(transaction);
    const CAuxUUID series = FindOrAddSeries(transaction, now);
    // The measurement's number follows those already in the series.
    Pyd::CKeyArray<Pyd::KMment> inSeries;
    // Runs before the new measurement is inserted, so the count covers the earlier ones alone. An
    // empty series gives 0 + 1, hence LFA-0001; with 12 stored the next is LFA-0013. Four digits
    // are a minimum width, so 10000 is written in full.
    Tab_Mment()->SearchByMetaMm(series, &inSeries);
    char identity[32];
    std::snprintf(identity, sizeof identity, "LFA-%04d", static_cast<int>(inSeries.GetSize()) + 1);

    // Declared ahead of the insert because the measurement's key, its side-table object and the
    // temperature steps all use this identifier.
    const CAuxUUID mment;
    Pyd::DMment record;
    record.strIdentity = identity;
    record.nOriginType = Pyd::ORIGIN_ORIGINAL;
    record.strOperator = "J. Doe";
    record.strCustomer = "Materials lab";
    record.strLaboratory = "Thermal analysis";
    record.strRemark = "Sample host demonstration";
    record.dtDateTime = now;
    record.nMmentMode = Pyd::MMENT_STEP_ISO;
    record.bRecalculationNeeded = false;
    record.bDeleted = false;
    // In OLE DB a status accompanies a column value: DBSTATUS_S_OK says that the identifier set
    // next to it is a real value and not NULL.
    record.dwIdSampleStatus = DBSTATUS_S_OK;
    record.IdSample = sample;
    record.dwIdMetaMmStatus = DBSTATUS_S_OK;
    record.IdMetaMm = series;
    Tab_Mment()->Insert(Pyd::KMment(mment), record, &transaction);

    // The measurement's record goes in first, then the host object under the same identifier.
    // PrintSummary fetches it with the same BLOB_Mment selector.
    DbGen::CI_ObjectKeeper notes;
    notes.SetObject(new MeasurementNotes("LFA bench unit 2", "Graphite-coated, argon purge"), false);
    InsertBlobObject(mment, BLOB_Mment, notes, &transaction);

    // Runs on through all steps and sub-steps without a reset, from 0 to 17. StoreShot uses it
    // both as a time offset and to pick the shots that get a remark.
    int second = 0;
    for (int t = 0; t < kTempSteps; ++t) {
      // Gives 25, 200 and 375 degrees for t = 0, 1 and 2.
      const double temperature = 25.0 + 175.0 * t;
      const CAuxUUID tempStep;
      Pyd::DTempStep step;
      step.IdMment = mment;
      step.nIndex = t;
      step.fFinalTemperature = temperature;
      step.fHeatingRate = 10.0;
      step.fStartPulsesTemp = temperature - 1.0;
      step.fPulsesTimeDistance = 60.0;
      step.fPulsesTempDistance = 0.5;
      // Each parent row is inserted before its children, so a sub-step never names a temperature
      // step that has not been written yet.
      Tab_TempStep()->Insert(Pyd::KTempStep(tempStep), step, &transaction);

      for (int s = 0; s < kSubSteps; ++s) {
        const CAuxUUID subStep;
        Pyd::DSubStep sub;
        sub.IdTempStep = tempStep;
        sub.nIndex = s;
        sub.strAtmosphere = "Argon";
        sub.fGasFlowRate = 100.0;
        sub.fPressure = 1013.0;
        // 2000 V for the first sub-step and 2100 V for the second, which lets the two be told
        // apart in the printed output.
        sub.fLaserVoltage = 2000.0 + 100.0 * s;
        sub.fPulseDuration = 0.5;
        sub.fIrisShutter = 1.0;
        sub.fAmplification = 250.0;
        sub.bPreAmplification = true;
        sub.fAnalogFilter = 10.0;
        sub.fAcqTime = 2.0;
        // States the number of shots that the loop below stores, so both use kShots.
        sub.nNbShots = kShots;
        Tab_SubStep()->Insert(Pyd::KSubStep(subStep), sub, &transaction);

        // The factor 1 + 0.01 * (n - 1) gives -1 %, 0 and +1 % for the three shots; the second
        // sub-step adds another 0.3 %. The mean of a sub-step is therefore that of its middle
        // shot.
        for (int n = 0; n < kShots; ++n) {
          // Diffusivity falls with temperature; each shot scatters a little.
          const double diffusivity = 1.9 / (1.0 + temperature / 400.0) * (1.0 + 0.01 * (n - 1) + 0.003 * s);
          // The half-rise time is 0.1388 * L^2 / diffusivity with L = 2 mm, hence the 4.0. For the
          // middle shot at 25 C in sub-step 0 the diffusivity is 1.9 / 1.0625 = 1.788 mm2/s, which
          // gives about 0.31 s.
          const double halfTime = 0.1388 * 4.0 / diffusivity;  // 2 mm thick, in seconds
          StoreShot(subStep, transaction, now, second++, temperature, diffusivity, halfTime);
        }
      }
    }
    // Comes after the last insert. An exception on the way here skips the commit, so the
    // measurement is not confirmed in part.
    transaction.Commit();
    // The text is copied into the returned string, so it outlives the local buffer.
    return identity;
  }

  // Reads the measurement of `identity` back and prints what it holds.
  // False when the file does not hold all that StoreMeasurement stored.
  bool PrintSummary(const char* identity) {
    Pyd::CKeyArray<Pyd::KMment> found;
    // A true result is what makes found[0] usable below; the other Print methods rely on the same
    // rule.
    if (!Tab_Mment()->SearchByIdentity(identity, &found)) {
      std::printf("Measurement %s not found.\n", identity);
      return false;
    }
    // Collects all checks of this method. A failed check does not end the summary, so the rest is
    // still printed and the caller learns of the mismatch from the return value. Two measurements
    // with the same identity also count as a mismatch, though the first is still shown.
    bool complete = found.GetSize() == 1;
    const Pyd::KMment key = found[0];
    Pyd::DMment mment;
    Tab_Mment()->Get(key, &mment);
    Pyd::DSample sample;
    Tab_Sample()->Get(Pyd::KSample(mment.IdSample), &sample);
    Pyd::CKeyArray<Pyd::KLayer> layers;
    Tab_Layer()->SearchBySample(mment.IdSample, &layers);
    std::printf("Measurement %s (%s) of sample \"%s\" (%d layers), operator %s\n", mment.strIdentity.GetString(),
                mment.dtDateTime.Format("%d.%m.%Y %H:%M:%S").GetString(), sample.strName.GetString(),
                static_cast<int>(layers.GetSize()), mment.strOperator.GetString());

    // FindOrAddSample gives a new sample two layers, the coating and the substrate.
    complete = complete && layers.GetSize() == 2;

    DbGen::CI_ObjectKeeper keeper;
    GetBlobObject(key.Id, BLOB_Mment, keeper);
    // The cast gives null both when the keeper holds no object and when the object is of another
    // class, so one test covers both cases.
    const auto* notes = dynamic_cast<const MeasurementNotes*>(keeper.GetObject());
    if (notes != nullptr)
      std::printf("  host object: instrument \"%s\", note \"%s\"\n", notes->m_strInstrument.GetString(),
                  notes->m_strNote.GetString());
    complete = complete && notes != nullptr;

    Pyd::CKeyArray<Pyd::KTempStep> steps;
    Tab_TempStep()->SearchByMment(key.Id, &steps);
    // The loop below runs over the steps actually found, so a short or long list is reported here
    // without causing an index out of range.
    complete = complete && steps.GetSize() == kTempSteps;
    int shotCount = 0;
    for (int t = 0; t < steps.GetSize(); ++t) {
      Pyd::DTempStep step;
      Tab_TempStep()->Get(steps[t], &step);
      Pyd::CKeyArray<Pyd::KSubStep> subSteps;
      Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
      std::printf("  temperature step %d: %.1f C, %d sub-steps\n", step.nIndex, step.fFinalTemperature,
                  static_cast<int>(subSteps.GetSize()));
      complete = complete && subSteps.GetSize() == kSubSteps;
      for (int s = 0; s < subSteps.GetSize(); ++s) {
        Pyd::DSubStep sub;
        Tab_SubStep()->Get(subSteps[s], &sub);
        Pyd::CKeyArray<Pyd::KShot> shots;
        Tab_Shot()->SearchBySubStep(subSteps[s].Id, &shots);
        double sum = 0;
        // Adds up over all shots of the sub-step, so the expected total is 3 * 500 = 1500 points.
        int points = 0;
        for (int n = 0; n < shots.GetSize(); ++n) {
          const Pyd::CIID_Shot shot(shots[n].Id);
          DbGen::CArrBytes result;
          Aux::CStringEx version;
          GetShotResultSet(shot, result, version);
          // Two doubles as written by PackResult, 16 bytes. A shorter block would add 0 to the
          // sum, so the size is tested separately.
          complete = complete && result.GetSize() == 2 * static_cast<int>(sizeof(double));
          sum += UnpackDiffusivity(result);
          DbGen::CArrFltPoints curve;
          GetShotPoints(shot, kDetectorCurve, curve);
          points += static_cast<int>(curve.GetSize());
        }
        shotCount += static_cast<int>(shots.GetSize());
        complete = complete && shots.GetSize() == kShots && points == kShots * kCurvePoints;
        // The mean is replaced by 0.0 when no shots were found, which avoids a division by zero.
        std::printf("    sub-step %d (%s, %.0f V): %d shots, %d curve points, mean diffusivity %.3f mm2/s\n",
                    sub.nIndex, sub.strAtmosphere.GetString(), sub.fLaserVoltage, static_cast<int>(shots.GetSize()),
                    points, shots.GetSize() > 0 ? sum / shots.GetSize() : 0.0);
      }
    }

    // The lookups by position and by material-data table.
    const Pyd::CIID_Mment iid(key.Id);
    // Positions count from 0 like the stored nIndex, so 1 is the 200-degree step. The next lookup
    // asks for step 2, sub-step 1, the last one stored. Both identifiers are printed and do not
    // affect the result.
    const CAuxUUID second = GetIdTempStep(Pyd::CIID_TempStep(iid, 1));
    const CAuxUUID lastSub = GetIdSubStep(Pyd::CIID_SubStep(iid, kTempSteps - 1, kSubSteps - 1));
    std::printf("  step 1 is %s; sub-step %d of step %d is %s\n", second.GetString(), kSubSteps - 1,
                kTempSteps - 1, lastSub.GetString());
    // The sample, its material and the series exist once however many
    // measurements were stored.
    Pyd::CKeyArray<Pyd::KSample> samples;
    Tab_Sample()->SearchByName(kSampleName, &samples);
    Pyd::CKeyArray<Pyd::KMetaMm> series;
    Tab_MetaMm()->SearchByName(kSeries, &series);
    Pyd::CKeyArray<Pyd::KMaterial> materials;
    Tab_Material()->SearchByName(kMaterialName, &materials);
    complete = complete && samples.GetSize() == 1 && series.GetSize() == 1 && materials.GetSize() == 1;
    // Guards materials[0]; with no material the check above has already made the result false.
    if (materials.GetSize() > 0) {
      Pyd::DMaterial material;
      Tab_Material()->Get(materials[0], &material);
      CArrMaterialIds users;
      // Goes the opposite way of the link: from the Cp table back to the materials that use it.
      // AddMaterial links its table to one material, so one user is expected.
      GetMaterialIdsForMatData(Pyd::CIID_MatData(material.IdCpMatData), Pyd::MATDATA_CP, users, 0);
      Pyd::DMatDataPoints cp;
      Tab_MatDataPoints()->Get(Pyd::KMatDataPoints(material.IdCpMatData), &cp);
      std::printf("  material \"%s\": Cp table of %d points, used by %d material(s)\n", material.strName.GetString(),
                  static_cast<int>(cp.GetSize()), static_cast<int>(users.GetSize()));
      // 16 is the number of points AddMaterial writes, i = 0 to 15; the two must be changed
      // together.
      complete = complete && cp.GetSize() == 16 && users.GetSize() == 1;
    }
    Pyd::CKeyArray<Pyd::KMment> all;
    // Counts the measurements of the whole database, not just those of this series.
    std::printf("  %d shots in this measurement; %d measurements in the database\n", shotCount,
                Tab_Mment()->GetKeys(&all));
    return complete;
  }

  // The display texts of the measurement of `identity`, its shots and its
  // sample's materials, as a host fills its tables and reports: each value
  // through its record's formatter in the user's language (the library's
  // string table, or the configured language library), with units. Texts
  // are 8-bit Windows-1252 (the degree sign is one byte); the terminal gets
  // UTF-8.
  void PrintDisplayTexts(const char* identity) {
    Pyd::CKeyArray<Pyd::KMment> found;
    if (!Tab_Mment()->SearchByIdentity(identity, &found)) return;
    const Util::CFormatInfo display;
    // Buffers for the formatters, each of which takes one to work in. They are declared once and
    // used again by the later printf calls.
    Aux::CStringEx a, b, c, d, e, f;
    // Returns the converted text by value. The temporary lives until the end of the whole printf
    // statement, so the c_str() pointers taken from it stay valid during the call.
    const auto out = [](const Aux::CStringEx& text) { return Win::AnsiToUtf8(text.GetString()); };

    Pyd::DMment mment;
    Tab_Mment()->Get(found[0], &mment);
    std::printf("Display texts of measurement %s (%s)\n", out(mment.GetFmtVal_Identity(a, display)).c_str(),
                out(mment.GetFmtVal_DateTime(b, display)).c_str());
    std::printf("  origin: %s; mode: %s; deleted: %s\n", out(mment.GetFmtVal_OriginType(a, display)).c_str(),
                out(mment.GetFmtVal_MmentMode(b, display)).c_str(), out(mment.GetFmtVal_Deleted(c, display)).c_str());
    std::printf("  operator: %s; customer: %s; laboratory: %s; calibration file: %s\n",
                out(mment.GetFmtVal_Operator(a, display)).c_str(), out(mment.GetFmtVal_Customer(b, display)).c_str(),
                out(mment.GetFmtVal_Laboratory(c, display)).c_str(),
                out(mment.GetFmtVal_TempCalibFilePath(d, display)).c_str());

    Pyd::CKeyArray<Pyd::KTempStep> steps;
    Tab_TempStep()->SearchByMment(found[0].Id, &steps);
    for (int t = 0; t < steps.GetSize(); ++t) {
      Pyd::DTempStep step;
      Tab_TempStep()->Get(steps[t], &step);
      Pyd::CKeyArray<Pyd::KSubStep> subSteps;
      Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
      for (int s = 0; s < subSteps.GetSize(); ++s) {
        Pyd::DSubStep sub;
        Tab_SubStep()->Get(subSteps[s], &sub);
        Pyd::CKeyArray<Pyd::KShot> shots;
        Tab_Shot()->SearchBySubStep(subSteps[s].Id, &shots);
        for (int n = 0; n < shots.GetSize(); ++n) {
          Pyd::DShot shot;
          Tab_Shot()->Get(shots[n], &shot);
          // The shot number is the loop position counted from 1, while the step and sub-step
          // numbers are the formatted index fields of their records.
          std::printf("  shot %d of step %s.%s: %s, %s, diffusivity %s (error %s), %s points in %s, deleted: %s\n",
                      n + 1,
                      out(step.GetFmtVal_Index(a, display)).c_str(), out(sub.GetFmtVal_Index(b, display)).c_str(),
                      out(shot.GetFmtVal_Temperature(c, display)).c_str(),
                      out(shot.GetFmtVal_Isothermal(d, display)).c_str(),
                      out(shot.GetFmtVal_Result(e, display)).c_str(), out(shot.GetFmtVal_Error(f, display)).c_str(),
                      out(shot.GetFmtVal_NbResponsePoints(a, display)).c_str(),
                      out(shot.GetFmtVal_AcqDuration(b, display)).c_str(),
                      out(shot.GetFmtVal_Deleted(c, display)).c_str());
        }
      }
    }

    Pyd::CKeyArray<Pyd::KLayer> layers;
    Tab_Layer()->SearchBySample(mment.IdSample, &layers);
    for (int i = 0; i < layers.GetSize(); ++i) {
      Pyd::DLayer layer;
      Tab_Layer()->Get(layers[i], &layer);
      Pyd::DMaterial material;
      // The status is tested first, so the material is looked up only when the layer has a link. A
      // layer without a link or without a stored material is left out of the output.
      if (layer.dwIdMaterialStatus != DBSTATUS_S_OK || !Tab_Material()->Get(Pyd::KMaterial(layer.IdMaterial), &material))
        continue;
      std::printf("  layer %d: %s of %s, density %s\n", i + 1, out(layer.GetFmtVal_Thickness(a, display)).c_str(),
                  out(material.GetFmtVal_Name(b, display)).c_str(),
                  out(material.GetFmtVal_RefTempDensity(c, display)).c_str());
      Pyd::DMatData cp;
      // The same pattern for the optional Cp link: without it, or without its record, the layer
      // line stands alone.
      if (material.dwIdCpMatDataStatus == DBSTATUS_S_OK &&
          Tab_MatData()->Get(Pyd::KMatData(material.IdCpMatData), &cp))
        std::printf("    Cp table %s (source %s): %s to %s\n", out(cp.GetFmtVal_FileName(a, display)).c_str(),
                    out(cp.GetFmtVal_Source(b, display)).c_str(), out(cp.GetFmtVal_MinTemp(c, display)).c_str(),
                    out(cp.GetFmtVal_MaxTemp(d, display)).c_str());
    }
  }

  // Reads the measurement of `identity` back in one walk over the shot join:
  // every shot with its sub-step, temperature step, measurement and sample,
  // and the shot's own host object, one line a shot. True when every shot
  // of the measurement came back.
  bool PrintShotJoin(const char* identity) {
    Pyd::CKeyArray<Pyd::KMment> found;
    if (!Tab_Mment()->SearchByIdentity(identity, &found)) return false;
    // The keeper carries the open row set from one call to the next; its type has to match the
    // _Shot functions used with it.
    Pyd::CRowsetKeeper keeper(Pyd::ROWSET_SHOT);
    // Of the filter pointers only the measurement's identifier is given. It points into found,
    // which stays alive and unchanged through the whole walk.
    OpenComplexRowset_Shot(keeper, nullptr, &found[0].Id, nullptr, nullptr);
    std::printf("Shots of %s read back through the shot join:\n", identity);
    int count = 0, remarks = 0;
    for (;;) {
      // The row variables are declared inside the loop so that each row starts with fresh records
      // and nothing is carried over from the previous shot.
      Pyd::CIID_Shot shot;
      DbGen::CID tempStep, subStep;
      Pyd::_DShot dShot;
      Pyd::_DSubStep dSubStep;
      Pyd::_DTempStep dTempStep;
      Pyd::_DMment dMment;
      Pyd::_DSample dSample;
      DbGen::CI_ObjectKeeper object;  // one per row: the shot's own object or none
      if (!GetNextComplexRow_Shot(keeper, shot, tempStep, subStep, dShot, dSubStep, dTempStep, dMment, dSample,
                                  object))
        break;
      ++count;
      std::printf("  %s %s, \"%s\", step %d (%.0f C), sub-step %d (%s, %.0f V): %.3f mm2/s at %.1f C",
                  dShot.dtDateTime.Format("%H:%M:%S").GetString(), dMment.strIdentity.GetString(),
                  dSample.strName.GetString(), dTempStep.nIndex, dTempStep.fFinalTemperature, dSubStep.nIndex,
                  dSubStep.strAtmosphere.GetString(), dSubStep.fLaserVoltage, dShot.fResult, dShot.fTemperature);
      // Shots without a host object, or with one of another class, give null here and get no
      // remark. StoreShot marks the first shot of each sub-step, so 6 of the 18 lines should carry
      // one.
      if (const auto* remark = dynamic_cast<const ShotRemark*>(object.GetObject())) {
        std::printf(" [%s]", remark->m_strText.GetString());
        ++remarks;
      }
      std::printf("\n");
    }
    std::printf("  %d shots, %d with a remark\n", count, remarks);
    // Compares with 3 * 2 * 3 = 18. The number of remarks is printed but does not affect the
    // result.
    return count == kTempSteps * kSubSteps * kShots;
  }

 private:
  // Stores a remark as the shot's host object.
  void AddShotRemark(const CAuxUUID& shot, const DbGen::CTransaction& transaction, const char* text) {
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new ShotRemark(text), false);
    // The shot's identifier is the key, so StoreShot calls this after it has inserted the shot
    // itself.
    InsertBlobObject(shot, BLOB_Shot, keeper, &transaction);
  }

  CAuxUUID FindOrAddSample(const DbGen::CTransaction& transaction) {
    Pyd::CKeyArray<Pyd::KSample> found;
    // A sample found by name is taken as it is; its material and layers are neither checked nor
    // added again. From the second run on this is the normal path.
    if (Tab_Sample()->SearchByName(kSampleName, &found)) return found[0].Id;

    const CAuxUUID material = AddMaterial(transaction);
    const CAuxUUID sample;
    Pyd::DSample record;
    record.strName = kSampleName;
    record.strMaterial = kMaterialName;
    record.strCoating = "Graphite";
    record.nShapeType = 1;
    // The sample thickness in mm: the layers below add up to it (0.005 + 1.995), and
    // StoreMeasurement uses the same 2 mm for the half-rise time.
    record.fLength = 2.0;
    record.InPlane_Set(12.7, 0.0, 0.0);
    Tab_Sample()->Insert(Pyd::KSample(sample), record, &transaction);
    // A coating layer and the substrate, both of the material.
    const double thickness[2] = {0.005, 1.995};
    for (int i = 0; i < 2; ++i) {
      Pyd::DLayer layer;
      layer.dwIdMaterialStatus = DBSTATUS_S_OK;
      layer.IdMaterial = material;
      layer.fThickness = thickness[i];
      layer.fDim1 = 12.7;
      // The layer's key is the sample together with the position i, so the layers need no
      // identifiers of their own.
      Tab_Layer()->Insert(Pyd::KLayer(sample, i), layer, &transaction);
    }
    return sample;
  }

  // The material with its specific-heat table.
  CAuxUUID AddMaterial(const DbGen::CTransaction& transaction) {
    // One identifier serves as key for both the description of the table and its points, which is
    // how PrintSummary gets from IdCpMatData straight to the points.
    const CAuxUUID table;
    Pyd::DMatData data;
    data.nType = Pyd::MATDATA_CP;
    data.strSource = "Handbook";
    data.strFileName = "glass_ceramic_cp.txt";
    data.dtDateTime = COleDateTime::GetCurrentTime();
    data.fMinTemp = 25.0;
    data.fMaxTemp = 400.0;
    Tab_MatData()->Insert(Pyd::KMatData(table), data, &transaction);
    Pyd::DMatDataPoints points;
    // 16 points from 25 to 400 degrees, matching fMinTemp and fMaxTemp above. The value rises from
    // 0.8 to 0.8 + 0.0006 * 375 = 1.025.
    for (int i = 0; i <= 15; ++i) points.Add(DbGen::CDblPoint(25.0 + 25.0 * i, 0.8 + 0.0006 * 25.0 * i));
    Tab_MatDataPoints()->Insert(Pyd::KMatDataPoints(table), points, &transaction);

    const CAuxUUID material;
    Pyd::DMaterial record;
    record.strName = kMaterialName;
    record.fRefTempDensity = 2.6;
    record.nThExpNumber = 0;
    // The Cp link is set, and its table is already inserted at this point. The four statuses below
    // mark the other links as NULL, so no identifier is needed for them.
    record.dwIdCpMatDataStatus = DBSTATUS_S_OK;
    record.IdCpMatData = table;
    record.dwIdDensMatDataStatus = DBSTATUS_S_ISNULL;
    record.dwIdThExpMatData0Status = DBSTATUS_S_ISNULL;
    record.dwIdThExpMatData1Status = DBSTATUS_S_ISNULL;
    record.dwIdThExpMatData2Status = DBSTATUS_S_ISNULL;
    Tab_Material()->Insert(Pyd::KMaterial(material), record, &transaction);
    return material;
  }

  CAuxUUID FindOrAddSeries(const DbGen::CTransaction& transaction, const COleDateTime& now) {
    Pyd::CKeyArray<Pyd::KMetaMm> found;
    // Reuses the series of an earlier run, which is what lets the measurement numbers continue.
    if (Tab_MetaMm()->SearchByName(kSeries, &found)) return found[0].Id;
    const CAuxUUID series;
    Pyd::DMetaMm record;
    record.strName = kSeries;
    record.strRemark = "Measurements of the sample host";
    record.dtDateTime = now;
    record.nLastMmentUsed = 0;
    Tab_MetaMm()->Insert(Pyd::KMetaMm(series), record, &transaction);
    return series;
  }

  void StoreShot(const CAuxUUID& subStep, const DbGen::CTransaction& transaction, const COleDateTime& start,
                 int second, double temperature, double diffusivity, double halfTime) {
    const CAuxUUID shot;
    Pyd::DShot record;
    record.dwIdSubStepStatus = DBSTATUS_S_OK;
    record.IdSubStep = subStep;
    record.fTemperature = temperature;
    record.nModel = 1;
    record.strModel = "Adiabatic";
    record.fResult = diffusivity;
    record.fError = 0.02 * diffusivity;
    // An OLE date counts in days, so seconds are divided by 86400. The divisor is a double because
    // integer division would give 0 for all 18 offsets. The shots end up one second apart.
    record.dtDateTime = COleDateTime(static_cast<DATE>(start) + second / 86400.0);
    record.bIsothermal = true;
    record.nReductionFactor = 1;
    // Ten half-rise times are recorded, so the curve comes close to its plateau: 1 - exp(-6.93) is
    // about 0.999. With a half-rise time of 0.31 s this is 3.1 s, stored as about 3100 ms.
    const double acquisition = 10.0 * halfTime;  // seconds
    record.fAcqDuration = 1000.0 * acquisition;  // stored in ms
    record.nNbResponsePoints = kCurvePoints;
    Tab_Shot()->Insert(Pyd::KShot(shot), record, &transaction);
    // The counter runs in groups of kShots, so the remainder is 0 for the first shot of each
    // sub-step: 0, 3, 6, 9, 12 and 15.
    if (second % kShots == 0) AddShotRemark(shot, transaction, "first shot after the furnace settled");

    // The detector signal: the rise of the rear face after the pulse.
    Pyd::DShotPoints curve;
    // Sized in advance because the loop assigns by index instead of appending.
    curve.SetSize(kCurvePoints, -1);
    for (int i = 0; i < kCurvePoints; ++i) {
      // Dividing by kCurvePoints - 1 puts the first point at 0 and the last exactly at the end of
      // the acquisition.
      const double t = acquisition * i / (kCurvePoints - 1);
      // 0.693 is about ln 2, so the signal reaches one half at t = halfTime, in line with the
      // stored half-rise time.
      curve[i] = DbGen::CFltPoint(static_cast<float>(t), static_cast<float>(1.0 - std::exp(-0.693 * t / halfTime)));
    }
    Tab_ShotPoints()->Insert(Pyd::KShotPoints(shot, kDetectorCurve), curve, &transaction);

    Pyd::DResultSet result;
    PackResult(result.blobData, diffusivity, halfTime);
    result.strVersion = "1.0";
    // Keyed by the shot alone, while a curve's key also holds its POINTS_TYPE.
    Tab_ResultSet()->Insert(Pyd::KResultSet(shot), result, &transaction);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return HostSupport::RunHost(argc, argv, "laser-flash", [](const char* file) {
    LfaHost host;
    // Nothing is stored when the file cannot be opened; OpenFile has already printed the reason.
    if (!host.OpenFile(file)) return 1;
    int status = 0;
    const std::string identity = host.StoreMeasurement();
    std::printf("Stored measurement %s: %d temperature steps x %d sub-steps x %d shots, curves of %d points\n",
                identity.c_str(), kTempSteps, kSubSteps, kShots, kCurvePoints);
    // A failed check sets the status but does not stop the run, so the display texts and the join
    // are still printed for comparison.
    if (!host.PrintSummary(identity.c_str())) {
      std::printf("What was stored does not read back complete.\n");
      status = 1;
    }
    host.PrintDisplayTexts(identity.c_str());
    if (!host.PrintShotJoin(identity.c_str())) {
      std::printf("The shot join does not give back every shot stored.\n");
      status = 1;
    }
    return status;
  });
}
