// A small hot-wire host: it creates a hot-wire database file (or opens an
// existing one), stores one measurement with everything that belongs to it,
// and prints what it reads back through the searches and lookups; then it
// reads every shot back once more with its parents in one walk over the
// shot join.
//
//   pyx_hw_host <database file>
//
// A missing or empty file becomes a new database. Each run stores one more
// measurement of the series "Hot-wire series" (HW-0001, HW-0002, ...).
#include "host_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "dbgen/transaction.h"
#include "hxd/database_accessor.h"
#include "hxd/enum_texts.h"
#include "hxd/rowset_keeper.h"
#include "platform/format/format_info.h"
#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "platform/win/ui.h"

namespace HwDemo {

// The host's own data of a measurement, kept in the measurement's side
// table: the probe used and the operator's note.
class ProbeNotes : public DbGen::CI_Object {
  DECLARE_SERIAL(ProbeNotes)
 public:
  ProbeNotes() = default;
  ProbeNotes(const char* probe, const char* note) : m_strProbe(probe), m_strNote(note) {}
  ProbeNotes(const ProbeNotes& other) : DbGen::CI_Object(other), m_strProbe(other.m_strProbe), m_strNote(other.m_strNote) {}
  Aux::CObj* Clone() const override { return new ProbeNotes(*this); }
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring())
      ar << m_strProbe << m_strNote;
    else
      ar >> m_strProbe >> m_strNote;
  }

  CString m_strProbe;
  CString m_strNote;
};
IMPLEMENT_SERIAL(ProbeNotes, DbGen::CI_Object, 1)

}  // namespace HwDemo

namespace {

using HostSupport::DescribeFailure;
using HwDemo::ProbeNotes;

constexpr int kTempSteps = 3;
constexpr int kSubSteps = 2;
constexpr int kShots = 3;
constexpr int kCurvePoints = 500;
constexpr Hxd::POINTS_TYPE kTemperatureRise = Hxd::POINTS_TYPE(1);
const char kSeries[] = "Hot-wire series";
const char kSampleName[] = "Refractory brick pair";
const char kWireName[] = "Platinum wire";
const char kBrickName[] = "Fireclay";

// The result block of one shot as the host packs it: the conductivity, a
// little-endian double.
void PackResult(DbGen::CArrBytes& bytes, double conductivity) {
  bytes.SetSize(sizeof conductivity, -1);
  std::memcpy(bytes.GetData(), &conductivity, sizeof conductivity);
}
double UnpackConductivity(const DbGen::CArrBytes& bytes) {
  double value = 0;
  if (bytes.GetSize() >= static_cast<int>(sizeof value)) std::memcpy(&value, bytes.GetData(), sizeof value);
  return value;
}

class HwHost : public Hxd::CDatabaseAccessor {
 public:
  // Makes `file` a hot-wire database (creating the structure in a new or
  // empty file) and opens it.
  bool OpenFile(const char* file) {
    DbGen::CI_DbOpenParams params;
    InitMsJetFile(file, params);
    LONG hr = 0;
    if (!Open(params, &hr)) {
      std::printf("The file could not be opened as a hot-wire database (%s).\n", DescribeFailure(hr).c_str());
      return false;
    }
    std::printf("Database id: %s\n", GetDatabaseId().GetString());
    return true;
  }

  // Stores one measurement of the series in one transaction and returns its
  // identity.
  std::string StoreMeasurement() {
    DbGen::CI_Transaction transaction(*this, nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();

    const CAuxUUID wire = FindOrAddMaterial(transaction, kWireName, 21.45, true);
    const CAuxUUID sample = FindOrAddSample(transaction);
    const CAuxUUID series = FindOrAddSeries(transaction, now);
    Hxd::CKeyArray<Hxd::KMment> inSeries;
    Tab_Mment()->SearchByMetaMm(series, &inSeries);
    char identity[32];
    std::snprintf(identity, sizeof identity, "HW-%04d", static_cast<int>(inSeries.GetSize()) + 1);

    const CAuxUUID mment;
    Hxd::DMment record;
    record.strIdentity = identity;
    record.strOperator = "J. Doe";
    record.strCustomer = "Refractories lab";
    record.strLaboratory = "Thermal analysis";
    record.strRemark = "Sample host demonstration";
    record.dtDateTime = now;
    record.fEmergencyTemp = 1250.0;
    record.fHotWireDistance = 15.0;
    record.fHotWireDiameter = 0.35;
    record.fHotWireCrossSection = 0.0962;
    record.fHotWireLength = 200.0;
    record.nOriginType = Hxd::ORIGIN_ORIGINAL;
    record.nInstrumentType = Hxd::INSTRUMENT_HOX_310;
    record.dwIdSampleStatus = DBSTATUS_S_OK;
    record.IdSample = sample;
    record.dwIdHotWireMaterialStatus = DBSTATUS_S_OK;
    record.IdHotWireMaterial = wire;
    record.dwIdMetaMmStatus = DBSTATUS_S_OK;
    record.IdMetaMm = series;
    Tab_Mment()->Insert(Hxd::KMment(mment), record, &transaction);

    DbGen::CI_ObjectKeeper notes;
    notes.SetObject(new ProbeNotes("Cross-wire probe 3", "Bricks ground flat, wire in a groove"), false);
    InsertBlobObject(mment, BLOB_Mment, notes, &transaction);

    int second = 0;
    for (int t = 0; t < kTempSteps; ++t) {
      const double temperature = 200.0 + 400.0 * t;
      const CAuxUUID tempStep;
      Hxd::DTempStep step;
      step.IdMment = mment;
      step.nIndex = t;
      step.fFinalTemp = temperature;
      step.fHeatingRate = 5.0;
      step.fHotWirePower = 12.0 + 2.0 * t;
      step.fTempDiffThreshold = 0.1;
      step.fDtaThreshold = 0.05;
      Tab_TempStep()->Insert(Hxd::KTempStep(tempStep), step, &transaction);
      for (int s = 0; s < kSubSteps; ++s) {
        const CAuxUUID subStep;
        Hxd::DSubStep sub;
        sub.IdTempStep = tempStep;
        sub.nIndex = s;
        Tab_SubStep()->Insert(Hxd::KSubStep(subStep), sub, &transaction);
        for (int n = 0; n < kShots; ++n) {
          // The conductivity of fireclay rises gently with temperature.
          const double conductivity = (0.9 + 0.0004 * temperature) * (1.0 + 0.01 * (n - 1) + 0.002 * s);
          StoreShot(subStep, transaction, now, second++, temperature, conductivity);
        }
      }
    }
    transaction.Commit();
    return identity;
  }

  // Reads the measurement of `identity` back and prints what it holds.
  // False when the file does not hold all that StoreMeasurement stored.
  bool PrintSummary(const char* identity) {
    Hxd::CKeyArray<Hxd::KMment> found;
    if (!Tab_Mment()->SearchByIdentity(identity, &found)) {
      std::printf("Measurement %s not found.\n", identity);
      return false;
    }
    bool complete = found.GetSize() == 1;
    const Hxd::KMment key = found[0];
    Hxd::DMment mment;
    Tab_Mment()->Get(key, &mment);
    Hxd::DSample sample;
    Tab_Sample()->Get(Hxd::KSample(mment.IdSample), &sample);
    Hxd::CKeyArray<Hxd::KLayer> layers;
    Tab_Layer()->SearchBySample(mment.IdSample, &layers);
    Hxd::DMaterial wire;
    Tab_Material()->Get(Hxd::KMaterial(mment.IdHotWireMaterial), &wire);
    const Util::CFormatInfo display;
    Aux::CStringEx instrument, origin;
    Hxd::GetEnumString(instrument, mment.nInstrumentType, display);
    Hxd::GetEnumString(origin, mment.nOriginType, display);
    std::printf("Measurement %s (%s) on %s (%s) of sample \"%s\" (%d layers), hot wire of %s, operator %s\n",
                mment.strIdentity.GetString(), mment.dtDateTime.Format("%d.%m.%Y %H:%M:%S").GetString(),
                instrument.GetString(), origin.GetString(), sample.strName.GetString(),
                static_cast<int>(layers.GetSize()), wire.strName.GetString(), mment.strOperator.GetString());
    complete = complete && layers.GetSize() == 2 && wire.strName == kWireName;

    DbGen::CI_ObjectKeeper keeper;
    GetBlobObject(key.Id, BLOB_Mment, keeper);
    const auto* notes = dynamic_cast<const ProbeNotes*>(keeper.GetObject());
    if (notes != nullptr)
      std::printf("  host object: probe \"%s\", note \"%s\"\n", notes->m_strProbe.GetString(),
                  notes->m_strNote.GetString());
    complete = complete && notes != nullptr;

    Hxd::CKeyArray<Hxd::KTempStep> steps;
    Tab_TempStep()->SearchByMment(key.Id, &steps);
    complete = complete && steps.GetSize() == kTempSteps;
    int shotCount = 0;
    for (int t = 0; t < steps.GetSize(); ++t) {
      Hxd::DTempStep step;
      Tab_TempStep()->Get(steps[t], &step);
      Hxd::CKeyArray<Hxd::KSubStep> subSteps;
      Tab_SubStep()->SearchByTempStep(steps[t].Id, &subSteps);
      std::printf("  temperature step %d: %.1f C, wire power %.1f W, %d sub-steps\n", step.nIndex, step.fFinalTemp,
                  step.fHotWirePower, static_cast<int>(subSteps.GetSize()));
      complete = complete && subSteps.GetSize() == kSubSteps;
      for (int s = 0; s < subSteps.GetSize(); ++s) {
        Hxd::CKeyArray<Hxd::KShot> shots;
        Tab_Shot()->SearchBySubStep(subSteps[s].Id, &shots);
        double sum = 0;
        int points = 0;
        for (int n = 0; n < shots.GetSize(); ++n) {
          const Hxd::CIID_Shot shot(shots[n].Id);
          DbGen::CArrBytes result;
          Aux::CStringEx version;
          GetShotResultSet(shot, result, version);
          complete = complete && result.GetSize() == static_cast<int>(sizeof(double));
          sum += UnpackConductivity(result);
          DbGen::CArrFltPoints curve;
          GetShotPoints(shot, kTemperatureRise, curve);
          points += static_cast<int>(curve.GetSize());
        }
        shotCount += static_cast<int>(shots.GetSize());
        complete = complete && shots.GetSize() == kShots && points == kShots * kCurvePoints;
        std::printf("    sub-step %d: %d shots, %d curve points, mean conductivity %.3f W/(m K)\n", s,
                    static_cast<int>(shots.GetSize()), points, shots.GetSize() > 0 ? sum / shots.GetSize() : 0.0);
      }
    }

    // The lookups by position, by hot-wire material and by material-data
    // table.
    const Hxd::CIID_Mment iid(key.Id);
    const CAuxUUID second = GetIdTempStep(Hxd::CIID_TempStep(iid, 1));
    const CAuxUUID lastSub = GetIdSubStep(Hxd::CIID_SubStep(iid, kTempSteps - 1, kSubSteps - 1));
    std::printf("  step 1 is %s; sub-step %d of step %d is %s\n", second.GetString(), kSubSteps - 1, kTempSteps - 1,
                lastSub.GetString());
    Hxd::CKeyArray<Hxd::KMment> withWire;
    Tab_Mment()->SearchByHotWireMaterial(mment.IdHotWireMaterial, &withWire);
    CArrMaterialIds users;
    GetMaterialIdsForMatData(Hxd::CIID_MatData(wire.IdSpecResistMatData), Hxd::MATDATA_SPECRESIST, users);
    Hxd::DMatDataPoints resistance;
    Tab_MatDataPoints()->Get(Hxd::KMatDataPoints(wire.IdSpecResistMatData), &resistance);
    std::printf("  material \"%s\": specific-resistance table of %d points, used by %d material(s), "
                "hot wire of %d measurement(s)\n",
                wire.strName.GetString(), static_cast<int>(resistance.GetSize()), static_cast<int>(users.GetSize()),
                static_cast<int>(withWire.GetSize()));
    Hxd::CKeyArray<Hxd::KSample> samples;
    Tab_Sample()->SearchByName(kSampleName, &samples);
    Hxd::CKeyArray<Hxd::KMetaMm> series;
    Tab_MetaMm()->SearchByName(kSeries, &series);
    complete = complete && resistance.GetSize() == 12 && users.GetSize() == 1 && samples.GetSize() == 1 &&
               series.GetSize() == 1 && withWire.GetSize() >= 1;
    Hxd::CKeyArray<Hxd::KMment> all;
    std::printf("  %d shots in this measurement; %d measurements in the database\n", shotCount,
                Tab_Mment()->GetKeys(&all));
    return complete;
  }

  // Reads the measurement of `identity` back in one walk over the shot join:
  // every shot with its sub-step, temperature step, measurement and sample,
  // and the shot's own host object, one line a shot. True when every shot
  // of the measurement came back.
  bool PrintShotJoin(const char* identity) {
    Hxd::CKeyArray<Hxd::KMment> found;
    if (!Tab_Mment()->SearchByIdentity(identity, &found)) return false;
    Hxd::CRowsetKeeper keeper(Hxd::ROWSET_SHOT);
    OpenComplexRowset_Shot(keeper, nullptr, &found[0].Id, nullptr, nullptr);
    std::printf("Shots of %s read back through the shot join:\n", identity);
    int count = 0;
    for (;;) {
      Hxd::CIID_Shot shot;
      Hxd::_DShot dShot;
      Hxd::_DSubStep dSubStep;
      Hxd::_DTempStep dTempStep;
      Hxd::_DMment dMment;
      Hxd::_DSample dSample;
      DbGen::CI_ObjectKeeper object;  // one per row: the shot's own object or none
      if (!GetNextComplexRow_Shot(keeper, shot, dShot, dSubStep, dTempStep, dMment, dSample, object)) break;
      ++count;
      std::printf("  %s %s, \"%s\", step %d (%.0f C), sub-step %d: %.1f C, %.1f W, %.0f s, %s\n",
                  dShot.dtDateTime.Format("%H:%M:%S").GetString(), dMment.strIdentity.GetString(),
                  dSample.strName.GetString(), dTempStep.nIndex, dTempStep.fFinalTemp, dSubStep.nIndex,
                  dShot.fAvgTemp, dShot.fAvgHotWirePower, dShot.fAcqDuration,
                  object.IsObject() ? "with a host object" : "no host object");
    }
    std::printf("  %d shots\n", count);
    return count == kTempSteps * kSubSteps * kShots;
  }

 private:
  // A material with its thermal-expansion and specific-resistance tables.
  CAuxUUID FindOrAddMaterial(const DbGen::CTransaction& transaction, const char* name, double density, bool wire) {
    Hxd::CKeyArray<Hxd::KMaterial> found;
    if (Tab_Material()->SearchByName(name, &found)) return found[0].Id;
    const CAuxUUID expansion = AddTable(transaction, Hxd::MATDATA_THEXP, name, 1.0e-5);
    const CAuxUUID resistance = AddTable(transaction, Hxd::MATDATA_SPECRESIST, name, wire ? 0.106 : 0.0);
    const CAuxUUID material;
    Hxd::DMaterial record;
    record.strName = name;
    record.fDensity = density;
    record.fRefTemperature = 20.0;
    record.dwIdThExpMatDataStatus = DBSTATUS_S_OK;
    record.IdThExpMatData = expansion;
    record.dwIdSpecResistMatDataStatus = wire ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    record.IdSpecResistMatData = resistance;
    Tab_Material()->Insert(Hxd::KMaterial(material), record, &transaction);
    return material;
  }

  CAuxUUID AddTable(const DbGen::CTransaction& transaction, Hxd::MATDATA_TYPE type, const char* name, double slope) {
    const CAuxUUID table;
    Hxd::DMatData data;
    data.nType = type;
    data.strSource = "Handbook";
    data.strFileName = (std::string(name) + (type == Hxd::MATDATA_THEXP ? "_dl.txt" : "_rho.txt")).c_str();
    data.dtDateTime = COleDateTime::GetCurrentTime();
    data.fMinTemp = 20.0;
    data.fMaxTemp = 1200.0;
    Tab_MatData()->Insert(Hxd::KMatData(table), data, &transaction);
    Hxd::DMatDataPoints points;
    for (int i = 0; i < 12; ++i) points.Add(DbGen::CDblPoint(20.0 + 100.0 * i, slope * (1.0 + 0.0039 * 100.0 * i)));
    Tab_MatDataPoints()->Insert(Hxd::KMatDataPoints(table), points, &transaction);
    return table;
  }

  // The sample: two bricks of one material with the wire between them.
  CAuxUUID FindOrAddSample(const DbGen::CTransaction& transaction) {
    Hxd::CKeyArray<Hxd::KSample> found;
    if (Tab_Sample()->SearchByName(kSampleName, &found)) return found[0].Id;
    const CAuxUUID brick = FindOrAddMaterial(transaction, kBrickName, 2.1, false);
    const CAuxUUID sample;
    Hxd::DSample record;
    record.strName = kSampleName;
    record.strPreparation = "Ground flat";
    record.strArrangement = "Wire between two bricks";
    record.fLength = 230.0;
    record.fWidth = 114.0;
    record.fHeight = 64.0;
    Tab_Sample()->Insert(Hxd::KSample(sample), record, &transaction);
    for (int i = 0; i < 2; ++i) {
      Hxd::DLayer layer;
      layer.dwIdMaterialStatus = DBSTATUS_S_OK;
      layer.IdMaterial = brick;
      Tab_Layer()->Insert(Hxd::KLayer(sample, i), layer, &transaction);
    }
    return sample;
  }

  CAuxUUID FindOrAddSeries(const DbGen::CTransaction& transaction, const COleDateTime& now) {
    Hxd::CKeyArray<Hxd::KMetaMm> found;
    if (Tab_MetaMm()->SearchByName(kSeries, &found)) return found[0].Id;
    const CAuxUUID series;
    Hxd::DMetaMm record;
    record.strName = kSeries;
    record.strRemark = "Measurements of the sample host";
    record.dtDateTime = now;
    Tab_MetaMm()->Insert(Hxd::KMetaMm(series), record, &transaction);
    return series;
  }

  void StoreShot(const CAuxUUID& subStep, const DbGen::CTransaction& transaction, const COleDateTime& start,
                 int second, double temperature, double conductivity) {
    const CAuxUUID shot;
    Hxd::DShot record;
    record.dwIdSubStepStatus = DBSTATUS_S_OK;
    record.IdSubStep = subStep;
    record.fAvgTemp = temperature;
    record.fTempDiffMeasured = 0.02;
    record.fAvgHotWirePower = 12.0;
    record.dtDateTime = COleDateTime(static_cast<DATE>(start) + second / 86400.0);
    record.fAcqDuration = 240.0;
    record.nAcqPoints = kCurvePoints;
    Tab_Shot()->Insert(Hxd::KShot(shot), record, &transaction);

    // The wire's temperature rise: logarithmic in time once the start-up
    // has passed.
    Hxd::DShotPoints curve;
    curve.SetSize(kCurvePoints, -1);
    for (int i = 0; i < kCurvePoints; ++i) {
      const double t = 240.0 * (i + 1) / kCurvePoints;
      curve[i] = DbGen::CFltPoint(static_cast<float>(t), static_cast<float>(12.0 / (4.0 * M_PI * 0.2 * conductivity) *
                                                                            std::log(1.0 + t)));
    }
    Tab_ShotPoints()->Insert(Hxd::KShotPoints(shot, kTemperatureRise), curve, &transaction);

    Hxd::DResultSet result;
    PackResult(result.blobData, conductivity);
    result.strVersion = "1.0";
    Tab_ResultSet()->Insert(Hxd::KResultSet(shot), result, &transaction);
  }
};

}  // namespace

int main(int argc, char** argv) {
  return HostSupport::RunHost(argc, argv, "hot-wire", [](const char* file) {
    HwHost host;
    if (!host.OpenFile(file)) return 1;
    int status = 0;
    const std::string identity = host.StoreMeasurement();
    std::printf("Stored measurement %s: %d temperature steps x %d sub-steps x %d shots, curves of %d points\n",
                identity.c_str(), kTempSteps, kSubSteps, kShots, kCurvePoints);
    if (!host.PrintSummary(identity.c_str())) {
      std::printf("What was stored does not read back complete.\n");
      status = 1;
    }
    if (!host.PrintShotJoin(identity.c_str())) {
      std::printf("The shot join does not give back every shot stored.\n");
      status = 1;
    }
    return status;
  });
}
