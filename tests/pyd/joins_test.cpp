// The laser-flash join row sets on one measurement tree with missing
// partners in the middle of each walk and orphan rows (written behind the
// library's back with the relations off): every join unfiltered and by each
// identifier argument, every output against the stored rows, the keeper's
// object and Init rules, the keeper types, bad casts, closed accessors,
// failing opens, and a damaged host object in the middle of a walk.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "dbgen/temp_db.h"
#include "lfa_db.h"
#include "platform/mfc/cexception.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/xtype.h"
#include "platform/win/text.h"
#include "common/join_layout.h"
#include "pyd/join_rows.h"
#include "pyd/rowset_keeper.h"

namespace PydJoinTest {

// A host object that remembers the records its Init was given.
class Tracker : public DbGen::CI_Object {
  // The archive builds a Tracker through its run-time class when it reads one back from a stored
  // blob, so the class needs this macro, its IMPLEMENT_SERIAL partner and a default constructor
  // together.
  DECLARE_SERIAL(Tracker)
 public:
  Tracker() = default;
  explicit Tracker(const char* name) : m_strName(name) {}
  // The copy takes the remembered Init calls along with the name, so a clone reports the same
  // history as the object it came from.
  Tracker(const Tracker& other) : DbGen::CI_Object(other), m_strName(other.m_strName), m_inits(other.m_inits) {}
  Aux::CObj* Clone() const override { return new Tracker(*this); }
  // The base part goes first in both directions, so reading consumes the archive in the order in
  // which it was written. The list of Init calls is deliberately not archived: a Tracker read from
  // the database starts with an empty list, and whatever the list holds later was added after
  // loading.
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring())
      ar << m_strName;
    else
      ar >> m_strName;
  }
  // The run-time type of the record decides which branch runs, and the entry joins that type with
  // one identifying field, for example "Mment LFA-2". A record of a type not tested here leaves
  // "?", so an unexpected Init call still shows up in the comparison.
  void Init(const DbGen::_Data& data) override {
    if (const auto* m = dynamic_cast<const Pyd::_DMment*>(&data))
      m_inits.push_back(std::string("Mment ") + m->strIdentity.GetString());
    else if (const auto* m = dynamic_cast<const Pyd::_DMaterial*>(&data))
      m_inits.push_back(std::string("Material ") + m->strName.GetString());
    else if (const auto* m = dynamic_cast<const Pyd::_DMatData*>(&data))
      m_inits.push_back(std::string("MatData ") + m->strFileName.GetString());
    else
      m_inits.push_back("?");
  }

  CString m_strName;
  // One entry per Init call in call order, so a test can check the number of calls as well as the
  // records passed.
  std::vector<std::string> m_inits;
};
// The schema number 1 is written with the class in the archive and checked on reading, so a
// changed Serialize layout calls for a new number here.
IMPLEMENT_SERIAL(Tracker, DbGen::CI_Object, 1)

}  // namespace PydJoinTest

namespace {

using namespace Pyd;
using PydJoinTest::Tracker;
using PydTest::Accessor;
using PydTest::Note;

// ---------------------------------------------------------------------------
// Records and outputs as text, field by field.

class Out {
 public:
  // Each call appends one field and returns the same object, so a record becomes one chained
  // expression. Equal texts then mean equal fields, and a failed comparison prints both records in
  // readable form.
  Out& operator()(double v) { return Put(v); }
  Out& operator()(int v) { return Put(v); }
  Out& operator()(short v) { return Put(v); }
  // Without an overload of its own a bool would be promoted to int and print as 1 or 0, which a
  // reader could not tell from a number column.
  Out& operator()(bool v) { return Put(v ? "true" : "false"); }
  // The quotes keep an empty string visible and show leading or trailing blanks.
  Out& operator()(const CString& v) { return Put('"' + std::string(v.GetString()) + '"'); }
  // The status is part of the text, so two dates with the same number but a different validity
  // differ. Six decimals of a day are fine enough for the seeds: one second is about 0.0000116 of
  // a day.
  Out& operator()(const COleDateTime& v) { return Put(std::to_string(v.m_dt) + "/" + std::to_string(v.m_status)); }
  // The identifier classes of the join outputs are passed here too, so an identifier prints the
  // same way whether it came from a join or from a plain CAuxUUID in the expected text.
  Out& operator()(const CAuxUUID& v) { return Put(std::string("id ") + v.GetString()); }
  Out& operator()(const DbGen::CArrBytes& v) {
    std::string bytes;
    for (int i = 0; i < v.GetSize(); ++i) bytes += std::to_string(v[i]) + ",";
    return Put("bytes[" + bytes + "]");
  }
  // A stream is used instead of std::to_string so that quarter steps print briefly, as in
  // "1:-0.75,".
  Out& operator()(const DbGen::CArrFltPoints& v) {
    std::ostringstream points;
    for (int i = 0; i < v.GetSize(); ++i) points << v[i].x << ":" << v[i].y << ",";
    return Put("points[" + points.str() + "]");
  }
  // The keeper is shown by what it holds, not by its address. A held object that is neither a Note
  // nor a Tracker gives "object?", and an empty keeper gives "no object", the text with which the
  // walks below start their expectation.
  Out& operator()(const DbGen::CI_ObjectKeeper& keeper) {
    if (const auto* note = dynamic_cast<const Note*>(keeper.GetObject())) return Put(std::string("note ") + note->m_strText.GetString());
    if (const auto* tracker = dynamic_cast<const Tracker*>(keeper.GetObject())) return Put(std::string("tracker ") + tracker->m_strName.GetString());
    return Put(keeper.IsObject() ? "object?" : "no object");
  }
  // The conversion is implicit, which lets the Text functions return the chain directly. Where two
  // texts are joined with +, the callers write std::string(...) around the chain, because
  // operator+ does not apply the conversion by itself.
  operator std::string() const { return m_out.str(); }

 private:
  template <class T>
  Out& Put(const T& v) {
    // The bar after each field keeps neighbours apart: 1 and 23 give "1|23|", while 12 and 3 give
    // "12|3|".
    m_out << v << '|';
    return *this;
  }
  std::ostringstream m_out;
};

// These functions take the base record, the part that the joins deliver, so a full table record
// can be passed too. The link to the sub-step and its status are left out here; the walks check
// the parents through the identifier outputs instead.
std::string Text(const _DShot& d) {
  return Out()(d.fTemperature)(d.nModel)(d.strModel)(d.fResult)(d.fError)(d.dtDateTime)(d.bIsothermal)(d.strRemark)(
      d.strImportedFile)(d.bDeleted)(d.bCloaked)(d.nReductionFactor)(d.fAcqDuration)(d.nNbResponsePoints);
}
std::string Text(const _DSubStep& d) {
  return Out()(d.nIndex)(d.strAtmosphere)(d.fGasFlowRate)(d.fPressure)(d.fLaserVoltage)(d.fPulseDuration)(
      d.fIrisShutter)(d.fAmplification)(d.bPreAmplification)(d.fAnalogFilter)(d.fAcqTime)(d.nNbShots);
}
std::string Text(const _DTempStep& d) {
  return Out()(d.nIndex)(d.fFinalTemperature)(d.fHeatingRate)(d.fStartPulsesTemp)(d.fPulsesTimeDistance)(
      d.fPulsesTempDistance);
}
// The two enum columns are cast to int to pick the number overload. The link to the sample is not
// part of the text, so a measurement with a NULL link and one with a set link compare by their own
// columns alone.
std::string Text(const _DMment& d) {
  return Out()(d.strIdentity)(int(d.nOriginType))(d.strOperator)(d.strCustomer)(d.strLaboratory)(d.strRemark)(
      d.dtDateTime)(int(d.nMmentMode))(d.nSensorType)(d.nFurnaceType)(d.nSampleHolderType)(d.nLaserType)(
      d.nCenterConeType)(d.nFurnaceTCType)(d.nSampleTCType)(d.bRecalculationNeeded)(d.strOrigIdentity)(d.bDeleted)(
      d.strTempCalibFilePath);
}
std::string Text(const _DSample& d) {
  return Out()(d.strName)(d.strMaterial)(d.strCoating)(d.nShapeType)(d.fLength)(d.fDiameter)(d.fDim1)(d.fDim2)(
      d.fDim3)(d.fDim4)(d.fDim5)(d.fDim6);
}
std::string Text(const _DResultSet& d) { return Out()(d.blobData)(d.strVersion); }
std::string Text(const _DMaterial& d) { return Out()(d.strName)(d.fRefTempDensity)(d.nThExpNumber); }
std::string Text(const _DMatData& d) {
  return Out()(int(d.nType))(d.strSource)(d.strFileName)(d.strFilePath)(d.dtDateTime)(d.fMinTemp)(d.fMaxTemp);
}
std::string Text(const _DLayer& d) { return Out()(d.fThickness)(d.fDim1)(d.fDim2)(d.fDim3); }

// ---------------------------------------------------------------------------
// Records with every field set from a seed, so that each row differs from
// the one before it in every column.

COleDateTime When(int seed) { return COleDateTime(2006, 3, 5, 14, seed % 60, seed % 50); }
CString Name(const char* prefix, int seed) { return CString((std::string(prefix) + std::to_string(seed)).c_str()); }

// The eight lengths of one record are all different, 1.5 to 8.5 for seed 1, so two swapped columns
// show as a mismatch. Halves are exact in binary, so they come back from the database without
// rounding.
DSample SampleRecord(int s) {
  DSample d;
  d.strName = Name("sample ", s);
  d.strMaterial = Name("graphite ", s);
  d.strCoating = Name("coat ", s);
  d.nShapeType = s;
  d.fLength = s + 0.5;
  d.fDiameter = s + 1.5;
  d.fDim1 = s + 2.5;
  d.fDim2 = s + 3.5;
  d.fDim3 = s + 4.5;
  d.fDim4 = s + 5.5;
  d.fDim5 = s + 6.5;
  d.fDim6 = s + 7.5;
  return d;
}

// A null `sample` stores a measurement without a sample. The column is then governed by its
// status, and IdSample is left as the constructor made it.
DMment MmentRecord(int s, const CAuxUUID* sample) {
  DMment d;
  d.strIdentity = Name("LFA-", s);
  d.nOriginType = ORIGIN_ORIGINAL;
  d.strOperator = Name("op ", s);
  d.strCustomer = Name("customer ", s);
  d.strLaboratory = Name("lab ", s);
  d.strRemark = Name("remark ", s);
  d.dtDateTime = When(s);
  d.nMmentMode = MMENT_DYNAMIC;
  // The addition yields an int, hence the casts. For seed 1 the seven type columns hold 2 to 8, so
  // a column bound to its neighbour's field cannot pass unnoticed.
  d.nSensorType = short(s + 1);
  d.nFurnaceType = short(s + 2);
  d.nSampleHolderType = short(s + 3);
  d.nLaserType = short(s + 4);
  d.nCenterConeType = short(s + 5);
  d.nFurnaceTCType = short(s + 6);
  d.nSampleTCType = short(s + 7);
  d.bRecalculationNeeded = true;
  d.strOrigIdentity = Name("orig ", s);
  d.bDeleted = true;
  d.strTempCalibFilePath = Name("/calib/", s);
  // The status decides whether the link is stored as NULL, so it has to be set in both cases and
  // must agree with whether IdSample is filled on the next line.
  d.dwIdSampleStatus = sample ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
  if (sample) d.IdSample = *sample;
  d.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
  return d;
}

// `mment` must be a stored measurement at the time of the insert, as the relations are enforced on
// the library's own connection. The seed is also the step's index; seed 2 gives index 2 and a
// final temperature of 225.
DTempStep TempStepRecord(int s, const CAuxUUID& mment) {
  DTempStep d;
  d.IdMment = mment;
  d.nIndex = s;
  d.fFinalTemperature = 100.0 * s + 25;
  d.fHeatingRate = s + 0.25;
  d.fStartPulsesTemp = s + 0.75;
  d.fPulsesTimeDistance = s + 60;
  d.fPulsesTempDistance = s + 0.5;
  return d;
}

// The parent is a required argument here, unlike in ShotRecord: a sub-step without a temperature
// step can only be made afterwards by raw SQL, as SetUp does.
DSubStep SubStepRecord(int s, const CAuxUUID& tempStep) {
  DSubStep d;
  d.IdTempStep = tempStep;
  d.nIndex = s;
  d.strAtmosphere = Name("argon ", s);
  d.fGasFlowRate = s + 100;
  d.fPressure = s + 1013;
  d.fLaserVoltage = s + 2000;
  d.fPulseDuration = s + 0.5;
  d.fIrisShutter = s + 1.0;
  d.fAmplification = s + 250;
  d.bPreAmplification = true;
  d.fAnalogFilter = s + 10;
  d.fAcqTime = s + 2;
  d.nNbShots = s + 3;
  return d;
}

// A null `subStep` gives a shot that belongs to no sub-step, which is how shot B is made.
// Otherwise the sub-step must already be stored.
DShot ShotRecord(int s, const CAuxUUID* subStep) {
  DShot d;
  d.dwIdSubStepStatus = subStep ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
  if (subStep) d.IdSubStep = *subStep;
  d.fTemperature = 300.0 + s;
  d.nModel = s + 1;
  d.strModel = Name("model ", s);
  // The divisors are doubles on purpose. With integer division the seeds 1 to 5 would all give 0
  // here and in fError; as written, seed 3 gives a result of 1.375 and an error of 0.03.
  d.fResult = 1.0 + s / 8.0;
  d.fError = s / 100.0;
  // The minute and the second both move with the seed, so seed 3 gives 14:03:03 and no two shots
  // of the fixture share a time.
  d.dtDateTime = When(s);
  d.bIsothermal = true;
  d.strRemark = Name("shot ", s);
  d.strImportedFile = Name("/import/", s);
  d.bDeleted = true;
  d.bCloaked = true;
  d.nReductionFactor = short(s + 2);
  d.fAcqDuration = s + 0.125;
  d.nNbResponsePoints = s + 1000;
  return d;
}

// A CAuxUUID text that names no row.
const CAuxUUID kNowhere("{0BADF00D-0000-4000-8000-000000000001}");

// ---------------------------------------------------------------------------
// The fixture:
//
//   sample S ─ mment M1 (note "m1") ─ temp step T0 (note "t0") ─ sub-step U0 (note "u0") ─ shot A (note "a")
//                                   └ temp step T1 ─ sub-step U1 ─ shot C
//   mment M2 (no sample) ─ temp step T2 ─ sub-step U2 ─ shot D (note "d")
//   shot B: no sub-step
//   orphans: shot E (sub-step missing), temp step TX (mment missing) with sub-step UX,
//            sub-step UY (temp step missing),
//            a curve of a missing shot, a layer of a missing sample
//
// The shots are stored in the order A, B, C, D, E, so every walk meets a row
// with missing partners right after a complete one.
class JoinTest : public PydTest::LfaTest {
 protected:
  // Rows are inserted parents first, because the library's connection refuses a child whose parent
  // is missing. The rows that end up as orphans are therefore stored with a valid parent and
  // redirected at the end with raw SQL. A new row here changes the expected sets of many tests
  // below.
  void SetUp() override {
    LfaTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the check is needed to
    // avoid working on a database that did not open.
    if (HasFatalFailure()) return;
    S = Add(db.Tab_Sample(), SampleRecord(1));
    S2 = Add(db.Tab_Sample(), SampleRecord(2));
    M1 = Add(db.Tab_Mment(), MmentRecord(1, &S));
    M2 = Add(db.Tab_Mment(), MmentRecord(2, nullptr));
    T0 = Add(db.Tab_TempStep(), TempStepRecord(0, M1));
    T1 = Add(db.Tab_TempStep(), TempStepRecord(1, M1));
    T2 = Add(db.Tab_TempStep(), TempStepRecord(2, M2));
    // M2 is a temporary parent. Once the link is redirected below, a walk filtered by M2 must find
    // T2 and not this step.
    TX = Add(db.Tab_TempStep(), TempStepRecord(3, M2));
    U0 = Add(db.Tab_SubStep(), SubStepRecord(0, T0));
    U1 = Add(db.Tab_SubStep(), SubStepRecord(1, T1));
    U2 = Add(db.Tab_SubStep(), SubStepRecord(2, T2));
    UX = Add(db.Tab_SubStep(), SubStepRecord(3, TX));
    // T0 is a temporary parent here, so UY must not turn up in a walk filtered by M1 after the
    // redirection.
    UY = Add(db.Tab_SubStep(), SubStepRecord(4, T0));
    A = Add(db.Tab_Shot(), ShotRecord(1, &U0));
    B = Add(db.Tab_Shot(), ShotRecord(2, nullptr));
    C = Add(db.Tab_Shot(), ShotRecord(3, &U1));
    D = Add(db.Tab_Shot(), ShotRecord(4, &U2));
    // Shot E starts under U2 beside shot D, and loses that parent below.
    E = Add(db.Tab_Shot(), ShotRecord(5, &U2));

    // Some rows at each level stay without a note, for example shots B, C and E. They show that a
    // row without an object leaves the previous one in the keeper.
    AddNote(M1, CDatabaseAccessor::BLOB_Mment, "m1");
    AddNote(T0, CDatabaseAccessor::BLOB_TempStep, "t0");
    AddNote(U0, CDatabaseAccessor::BLOB_SubStep, "u0");
    AddNote(A, CDatabaseAccessor::BLOB_Shot, "a");
    AddNote(D, CDatabaseAccessor::BLOB_Shot, "d");

    DResultSet result;
    // Shot A gets the bytes 7, 14 and 21, and shot C below gets a blob of one byte, so a length
    // left over from the previous row would be seen. Shots B, D and E have no result at all.
    result.blobData.SetSize(3, -1);
    for (int i = 0; i < 3; ++i) result.blobData[i] = static_cast<unsigned char>(7 * (i + 1));
    result.strVersion = "2.1";
    db.Tab_ResultSet()->Insert(KResultSet(A), result, nullptr);
    result.blobData.SetSize(1, -1);
    result.strVersion = "0.9";
    db.Tab_ResultSet()->Insert(KResultSet(C), result, nullptr);

    // Shot A has two curves and so comes twice in the curve join. One of them has a negative type,
    // which checks that the sign survives. Shot D has no curve and must be absent from that join.
    AddCurve(A, POINTS_TYPE(1), 3);
    AddCurve(A, POINTS_TYPE(-1), 2);
    AddCurve(B, POINTS_TYPE(1), 1);
    AddCurve(C, POINTS_TYPE(2), 4);

    const CAuxUUID* noLinks[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    Cp = AddMatData(MATDATA_CP, "cp.txt");
    Ex = AddMatData(MATDATA_THEXP, "ex.txt");
    // The array is in the order that AddMaterial takes, with the density second, while the reader
    // delivers the density last. Setting some links and leaving others NULL makes a mix-up of the
    // two orders visible.
    const CAuxUUID* links[5] = {&Cp, nullptr, &Ex, nullptr, &Ex};  // Cp, Dens, ThExp0-2
    Mat1 = AddMaterial("steel", links);
    Mat2 = AddMaterial("copper", noLinks);
    // Mat1 gets no note, so the material walk covers a row with an object and a row without one.
    AddNote(Mat2, CDatabaseAccessor::BLOB_Material, "mat2");
    AddNote(Cp, CDatabaseAccessor::BLOB_MatData, "cp");

    // Two layers share a sample and differ by index. The third has the negative index -2 and a
    // sample of its own, so that the statement below can redirect it without touching the other
    // two.
    AddLayer(S, 0, 0.5);
    AddLayer(S, 1, 1.5);
    AddLayer(S2, -2, 2.5);

    // The orphans, with the relations off.
    Raw("UPDATE Shot SET IdSubStep='" + std::string(kNowhere.GetString()) + "' WHERE Id='" + E.GetString() + "'");
    // Only the link is changed; the sub-step row and its own note, if any, stay. The join must
    // still deliver UY, with an unknown temperature step.
    Raw("UPDATE SubStep SET IdTempStep='" + std::string(kNowhere.GetString()) + "' WHERE Id='" + UY.GetString() + "'");
    // The temperature step TX itself remains, so UX below it still finds its direct parent. The
    // gap is one level further up, at the measurement.
    Raw("UPDATE TempStep SET IdMment='" + std::string(kNowhere.GetString()) + "' WHERE Id='" + TX.GetString() + "'");
    // The curve has to be inserted under a shot that exists, so it goes in under E and is moved to
    // the missing shot by the next statement. Shot E is left without a curve, and the type 3 marks
    // the orphan among the others.
    AddCurve(E, POINTS_TYPE(3), 1);
    Raw("UPDATE ShotPoints SET IdShot='" + std::string(kNowhere.GetString()) + "' WHERE IdShot='" + E.GetString() + "'");
    // S2 owns a single layer, so the condition on the sample hits just that one. S2 stays in the
    // table as a sample without layers or measurements.
    Raw("UPDATE Layer SET IdSample='" + std::string(kNowhere.GetString()) + "' WHERE IdSample='" + S2.GetString() + "'");
  }

  // A default-constructed CAuxUUID is a new identifier, which is what lets this helper be called
  // again and again without a duplicate key. The key is returned because the record does not carry
  // it.
  template <class K, class D>
  CAuxUUID Add(CTableInterface<K, D>* table, const D& record) {
    const CAuxUUID id;
    table->Insert(K(id), record, nullptr);
    return id;
  }

  // Stores a Note as the object of row `id` and remembers its text in `notes`, from which
  // ObjectAfter builds the expectations. A blob stored by another way is unknown to ObjectAfter,
  // so tests that do so must state their expectation themselves.
  void AddNote(const CAuxUUID& id, unsigned blobTable, const char* text) {
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new Note(text), false);
    db.InsertBlobObject(id, blobTable, keeper, nullptr);
    notes[id.GetString()] = text;
  }

  void AddCurve(const CAuxUUID& shot, POINTS_TYPE type, int points) {
    DShotPoints curve;
    curve.SetSize(points, -1);
    // The x values count from 0 and the y values start at the type, so each curve is recognisable:
    // type -1 with two points gives (0, -1) and (1, -0.75). Quarters are exact in float, so the
    // comparison needs no tolerance.
    for (int i = 0; i < points; ++i) curve[i] = DbGen::CFltPoint(float(i), float(type) + i / 4.0f);
    db.Tab_ShotPoints()->Insert(KShotPoints(shot, type), curve, nullptr);
  }

  void AddLayer(const CAuxUUID& sample, int index, double thickness) {
    DLayer layer;
    // The layers are stored without a material, so that column is NULL and no material has to
    // exist first.
    layer.dwIdMaterialStatus = DBSTATUS_S_ISNULL;
    layer.fThickness = thickness;
    layer.fDim1 = thickness + 1;
    layer.fDim2 = thickness + 2;
    layer.fDim3 = thickness + 3;
    db.Tab_Layer()->Insert(KLayer(sample, index), layer, nullptr);
  }

  // Works on a separate connection to the same file, opened for this one call. That is how rows
  // can be changed in ways the library's own connection would refuse.
  void Raw(const std::string& sql) {
    PyxTest::RawDb raw(m_path);
    raw.Exec(sql);
  }

  // The stored record of a key through the table objects; the zeroed
  // record when the key has no row (a missing partner).
  template <class Rec, class K, class D>
  Rec Stored(CTableInterface<K, D>* table, const CAuxUUID& id) {
    // Reads the full table record and returns its base part `Rec`, the part a join delivers. The
    // caller names `Rec` alone; K and D follow from the table. An unknown id is not looked up at
    // all, so the results of the parent functions below can be passed straight in.
    D full;
    if (!id.IsUnknown() && table->Get(K(id), &full)) return full;
    return Rec();
  }

  // The parents of a stored row (unknown when missing).
  CAuxUUID SubStepOf(const CAuxUUID& shot) {
    // These four functions follow one link each by single-table reads, so the expected parents do
    // not depend on the joins under test. A NULL link (shot B) and a link to a missing row (shot
    // E) both end as the unknown id, as the join should report them.
    DShot d;
    if (!db.Tab_Shot()->Get(KShot(shot), &d) || d.dwIdSubStepStatus != DBSTATUS_S_OK) return CAuxUUID("");
    return Exists(db.Tab_SubStep(), d.IdSubStep) ? d.IdSubStep : CAuxUUID("");
  }
  CAuxUUID TempStepOf(const CAuxUUID& subStep) {
    DSubStep d;
    // An unknown sub-step gives an unknown temperature step, so the calls can be chained without
    // checks: for shot E the sub-step is missing and all levels above it come out unknown.
    if (subStep.IsUnknown() || !db.Tab_SubStep()->Get(KSubStep(subStep), &d)) return CAuxUUID("");
    return Exists(db.Tab_TempStep(), d.IdTempStep) ? d.IdTempStep : CAuxUUID("");
  }
  CAuxUUID MmentOf(const CAuxUUID& tempStep) {
    DTempStep d;
    if (tempStep.IsUnknown() || !db.Tab_TempStep()->Get(KTempStep(tempStep), &d)) return CAuxUUID("");
    return Exists(db.Tab_Mment(), d.IdMment) ? d.IdMment : CAuxUUID("");
  }
  CAuxUUID SampleOf(const CAuxUUID& mment) {
    DMment d;
    // Covers the three ways to have no sample here: no measurement, no row for it, and a NULL link
    // as in M2. The last return handles a link whose sample is gone.
    if (mment.IsUnknown() || !db.Tab_Mment()->Get(KMment(mment), &d) || d.dwIdSampleStatus != DBSTATUS_S_OK)
      return CAuxUUID("");
    return Exists(db.Tab_Sample(), d.IdSample) ? d.IdSample : CAuxUUID("");
  }
  template <class K, class D>
  bool Exists(CTableInterface<K, D>* table, const CAuxUUID& id) {
    // The record is read just to learn whether the key has a row; its contents are dropped.
    D full;
    return table->Get(K(id), &full);
  }

  // The object text a walk with one keeper shows after a row of `id`: the
  // row's own note, else what the keeper held from the rows before.
  std::string ObjectAfter(const CAuxUUID& id, std::string& held) {
    // `held` carries the state from row to row, so call this exactly once per delivered row, in
    // the order of delivery. With the rows A, B, C, D the results are "note a|", "note a|", "note
    // a|" and "note d|". The closing bar matches the one that Out writes.
    const auto it = notes.find(id.GetString());
    if (it != notes.end()) held = "note " + it->second + "|";
    return held;
  }

  CAuxUUID S, S2, M1, M2, T0, T1, T2, TX, U0, U1, U2, UX, UY, A, B, C, D, E, Cp, Ex, Mat1, Mat2;
  // The note text by the identifier's text, filled by AddNote and read by ObjectAfter.
  std::map<std::string, std::string> notes;
};

// One walk: the keys of the rows in the order delivered.
using Walk = std::vector<std::string>;

// The statements have no ORDER BY, so walks are compared without regard to order. A multiset
// rather than a set keeps duplicates: two curves of shot A must appear as A twice.
std::multiset<std::string> Sorted(const Walk& walk) { return {walk.begin(), walk.end()}; }
std::multiset<std::string> Ids(std::initializer_list<CAuxUUID> ids) {
  std::multiset<std::string> set;
  for (const CAuxUUID& id : ids) set.insert(id.GetString());
  return set;
}

// ---------------------------------------------------------------------------
// Shot join

// The outputs of the shot reader, kept across calls.
struct ShotOutputs {
  // Reads into the same members on each call. That matters for the tests: what a row leaves
  // unwritten is still there from the row before, as with the object, and is compared with it.
  bool Next(Accessor& db, CRowsetKeeper& keeper) {
    return db.GetNextComplexRow_Shot(keeper, shot, tempStep, subStep, dShot, dSubStep, dTempStep, dMment, dSample,
                                     object);
  }
  // The order of the parts has to match the expected text in the shot walk test: identifiers,
  // object, then the five records from the shot up to the sample. The leading :: is needed because
  // this member hides the free functions of the same name.
  std::string Text() const {
    return std::string(Out()(shot)(tempStep)(subStep)(object)) + ::Text(dShot) + ::Text(dSubStep) +
           ::Text(dTempStep) + ::Text(dMment) + ::Text(dSample);
  }

  CIID_Shot shot;
  DbGen::CID tempStep, subStep;
  _DShot dShot;
  _DSubStep dSubStep;
  _DTempStep dTempStep;
  _DMment dMment;
  _DSample dSample;
  DbGen::CI_ObjectKeeper object;
};

// Walks the unfiltered join and compares each row with a text put together from single-table
// reads. The rows with missing parents matter most: values left over from the complete row before
// them would show up in the records that should be zeroed.
TEST_F(JoinTest, ShotJoinDeliversEveryShotWithItsParentsAndObject) {
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ShotOutputs o;
  std::string held = "no object|";
  Walk walk;
  std::string last;
  while (o.Next(db, keeper)) {
    const CAuxUUID s = o.shot;
    walk.push_back(s.GetString());
    // Each declarator uses the one before it, from the sub-step up to the sample. For shot C this
    // gives U1, T1, M1 and S; for shot D it gives U2, T2, M2 and an unknown sample.
    const CAuxUUID u = SubStepOf(s), t = TempStepOf(u), m = MmentOf(t), p = SampleOf(m);
    const std::string expected =
        std::string(Out()(s)(t)(u)) + ObjectAfter(s, held) + Text(Stored<_DShot>(db.Tab_Shot(), s)) +
        Text(Stored<_DSubStep>(db.Tab_SubStep(), u)) + Text(Stored<_DTempStep>(db.Tab_TempStep(), t)) +
        Text(Stored<_DMment>(db.Tab_Mment(), m)) + Text(Stored<_DSample>(db.Tab_Sample(), p));
    EXPECT_EQ(o.Text(), expected) << "shot " << s.GetString();
    // Saved inside the loop, before the read that ends the walk, so the checks after the loop
    // cover the first false answer as well as the second one.
    last = o.Text();
  }
  // Comparing the keys as a whole catches shots that are lost or repeated, which the checks inside
  // the loop cannot see.
  EXPECT_EQ(Sorted(walk), Ids({A, B, C, D, E}));
  // After the end the outputs keep the last row's values.
  EXPECT_EQ(o.Text(), last);
  EXPECT_FALSE(o.Next(db, keeper));
  EXPECT_EQ(o.Text(), last);
}

// Opens a shot join with the given arguments and lists the shots it gives.
Walk ShotWalk(Accessor& db, const CAuxUUID* sample, const CAuxUUID* mment, const CAuxUUID* tempStep,
              const CAuxUUID* shotId) {
  // Each walk has its own keeper and outputs, so one case of a table-driven test cannot influence
  // the next.
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, sample, mment, tempStep, shotId);
  ShotOutputs o;
  Walk walk;
  while (o.Next(db, keeper)) walk.push_back(o.shot.GetString());
  return walk;
}

TEST_F(JoinTest, ShotJoinFiltersByTheLastIdentifierGiven) {
  // The identifiers are not combined: the last one given, in the order of the arguments, is the
  // filter and the earlier ones are ignored. Several cases therefore pass identifiers that
  // contradict each other. S with D expects D although D has no sample; a combined condition would
  // give nothing.
  struct Case {
    const char* what;
    const CAuxUUID *sample, *mment, *tempStep, *shot;
    std::multiset<std::string> expected;
  } cases[] = {
      {"sample", &S, nullptr, nullptr, nullptr, Ids({A, C})},
      {"measurement", nullptr, &M1, nullptr, nullptr, Ids({A, C})},
      {"measurement without sample", nullptr, &M2, nullptr, nullptr, Ids({D})},
      {"temperature step", nullptr, nullptr, &T1, nullptr, Ids({C})},
      {"shot without sub-step", nullptr, nullptr, nullptr, &B, Ids({B})},
      {"orphan shot", nullptr, nullptr, nullptr, &E, Ids({E})},
      {"sample, then shot", &S, nullptr, nullptr, &D, Ids({D})},
      {"all four", &S, &M1, &T0, &C, Ids({C})},
      {"measurement, then temperature step", nullptr, &M2, &T0, nullptr, Ids({A})},
      {"unknown identifier", nullptr, nullptr, nullptr, &kNowhere, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(ShotWalk(db, c.sample, c.mment, c.tempStep, c.shot)), c.expected) << c.what;
}

TEST_F(JoinTest, ShotJoinReopenedOnTheSameKeeperRunsTheNewFilter) {
  // The first row set is left in the middle of its walk before the second open. Exactly one row,
  // shot C, must follow; more rows would mean that the old statement or the old filter is still in
  // use.
  CRowsetKeeper keeper(ROWSET_SHOT);
  ShotOutputs o;
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(o.Next(db, keeper));
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, &C);
  ASSERT_TRUE(o.Next(db, keeper));
  EXPECT_EQ(CAuxUUID(o.shot), C);
  EXPECT_FALSE(o.Next(db, keeper));
}

// ---------------------------------------------------------------------------
// ResultSet and ShotPoints joins

TEST_F(JoinTest, ResultSetJoinDeliversEveryShotWithItsResultOrAnEmptyOne) {
  // Shots B, D and E have no stored result and must still come, each with an empty result instead
  // of the one from the row before.
  CRowsetKeeper keeper(ROWSET_RESULTSET);
  db.OpenComplexRowset_ResultSet(keeper, nullptr, nullptr, nullptr);
  CIID_Shot shot;
  _DShot dShot;
  _DResultSet dResult;
  Walk walk;
  while (db.GetNextComplexRow_ResultSet(keeper, shot, dShot, dResult)) {
    const CAuxUUID s = shot;
    walk.push_back(s.GetString());
    DResultSet stored;
    // A shot without a result is compared with a freshly built record, whatever the failed Get did
    // to `stored`.
    if (!db.Tab_ResultSet()->Get(KResultSet(s), &stored)) stored = DResultSet();
    EXPECT_EQ(Text(dShot), Text(Stored<_DShot>(db.Tab_Shot(), s))) << s.GetString();
    EXPECT_EQ(Text(dResult), Text(static_cast<const _DResultSet&>(stored))) << s.GetString();
  }
  EXPECT_EQ(Sorted(walk), Ids({A, B, C, D, E}));
  // Taken after the loop has already received a false answer, so this checks that reading once
  // more past the end changes nothing.
  const std::string last = Text(dShot) + Text(dResult);
  EXPECT_FALSE(db.GetNextComplexRow_ResultSet(keeper, shot, dShot, dResult));
  EXPECT_EQ(Text(dShot) + Text(dResult), last);
}

Walk ResultSetWalk(Accessor& db, const CAuxUUID* mment, const CAuxUUID* tempStep, const CAuxUUID* shotId) {
  CRowsetKeeper keeper(ROWSET_RESULTSET);
  db.OpenComplexRowset_ResultSet(keeper, mment, tempStep, shotId);
  CIID_Shot shot;
  _DShot dShot;
  _DResultSet dResult;
  Walk walk;
  while (db.GetNextComplexRow_ResultSet(keeper, shot, dShot, dResult)) walk.push_back(shot.GetString());
  return walk;
}

Walk ShotPointsWalk(Accessor& db, const CAuxUUID* mment, const CAuxUUID* tempStep, const CAuxUUID* shotId) {
  // One entry per curve, not per shot, so a shot with two curves is listed twice and a shot
  // without one is missing.
  CRowsetKeeper keeper(ROWSET_SHOTPOINTS);
  db.OpenComplexRowset_ShotPoints(keeper, mment, tempStep, shotId);
  CIID_Shot shot;
  _DShot dShot;
  DShotPoints points;
  POINTS_TYPE type;
  Walk walk;
  while (db.GetNextComplexRow_ShotPoints(keeper, shot, dShot, points, type)) walk.push_back(shot.GetString());
  return walk;
}

TEST_F(JoinTest, ResultSetAndShotPointsJoinsFilterByTheLastIdentifierGiven) {
  // The same filters run on both joins to show where they differ. Shot D has no result and no
  // curve: the result join still lists it, while the curve join gives nothing. Measurement M1
  // gives A and C there, but A, A and C for the curves.
  struct Case {
    const char* what;
    const CAuxUUID *mment, *tempStep, *shot;
    std::multiset<std::string> results, curves;
  } cases[] = {
      {"measurement", &M1, nullptr, nullptr, Ids({A, C}), Ids({A, A, C})},
      {"temperature step", nullptr, &T0, nullptr, Ids({A}), Ids({A, A})},
      {"shot", nullptr, nullptr, &B, Ids({B}), Ids({B})},
      {"measurement, then shot", &M1, nullptr, &D, Ids({D}), {}},
      {"measurement, then temperature step", &M2, &T1, nullptr, Ids({C}), Ids({C})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sorted(ResultSetWalk(db, c.mment, c.tempStep, c.shot)), c.results) << c.what;
    EXPECT_EQ(Sorted(ShotPointsWalk(db, c.mment, c.tempStep, c.shot)), c.curves) << c.what;
  }
}

TEST_F(JoinTest, ShotPointsJoinDeliversEveryCurveWithItsShotOrAnUnknownOne) {
  CRowsetKeeper keeper(ROWSET_SHOTPOINTS);
  db.OpenComplexRowset_ShotPoints(keeper, nullptr, nullptr, nullptr);
  CIID_Shot shot;
  _DShot dShot;
  DShotPoints points;
  // No stored curve has this type, so a reader that never wrote the output would fail the lookup
  // below.
  POINTS_TYPE type = POINTS_TYPE(99);
  std::multiset<std::string> seen;
  while (db.GetNextComplexRow_ShotPoints(keeper, shot, dShot, points, type)) {
    const CAuxUUID s = shot;
    seen.insert(std::string(s.GetString()) + " type " + std::to_string(int(type)));
    // The orphan curve's shot is missing: unknown id, zeroed record; its
    // points are those stored under the missing shot's id.
    const CAuxUUID storedUnder = s.IsUnknown() ? kNowhere : s;
    DShotPoints stored;
    // Fatal on purpose: without the stored curve there is nothing to compare with. The lookup uses
    // the delivered type, so a wrong type fails here too.
    ASSERT_TRUE(db.Tab_ShotPoints()->Get(KShotPoints(storedUnder, type), &stored));
    EXPECT_EQ(std::string(Out()(points)), std::string(Out()(stored))) << s.GetString();
    EXPECT_EQ(Text(dShot), Text(Stored<_DShot>(db.Tab_Shot(), s))) << s.GetString();
  }
  const std::string u = CAuxUUID("").GetString();
  // The list has no entry for shots D and E. D never had a curve, and the one of E was moved to
  // the missing shot, which is the entry with the unknown id.
  EXPECT_EQ(seen, (std::multiset<std::string>{std::string(A.GetString()) + " type 1", std::string(A.GetString()) + " type -1",
                                              std::string(B.GetString()) + " type 1",
                                              std::string(C.GetString()) + " type 2", u + " type 3"}));
  const std::string last = std::string(Out()(shot)(points)(int(type))) + Text(dShot);
  EXPECT_FALSE(db.GetNextComplexRow_ShotPoints(keeper, shot, dShot, points, type));
  EXPECT_EQ(std::string(Out()(shot)(points)(int(type))) + Text(dShot), last);
}

// ---------------------------------------------------------------------------
// TempStep and SubStep joins

TEST_F(JoinTest, TempStepJoinDeliversEveryTemperatureStepWithItsObject) {
  // Here the object is that of the temperature step itself, and the measurement is not an output.
  // It is joined for the filter, so TX, whose measurement is missing, must still be delivered by
  // the unfiltered walk.
  CRowsetKeeper keeper(ROWSET_TEMPSTEP);
  db.OpenComplexRowset_TempStep(keeper, nullptr, nullptr);
  DbGen::CID id;
  _DTempStep record;
  DbGen::CI_ObjectKeeper object;
  std::string held = "no object|";
  Walk walk;
  while (db.GetNextComplexRow_TempStep(keeper, id, record, object)) {
    walk.push_back(id.GetString());
    EXPECT_EQ(std::string(Out()(object)), ObjectAfter(id, held)) << id.GetString();
    EXPECT_EQ(Text(record), Text(Stored<_DTempStep>(db.Tab_TempStep(), id))) << id.GetString();
  }
  EXPECT_EQ(Sorted(walk), Ids({T0, T1, T2, TX}));
  const std::string last = std::string(Out()(id)(object)) + Text(record);
  EXPECT_FALSE(db.GetNextComplexRow_TempStep(keeper, id, record, object));
  EXPECT_EQ(std::string(Out()(id)(object)) + Text(record), last);

  // Reuses the outputs of the walk above, which is fine at this point because their last values
  // have been checked already. Only the identifiers are collected.
  auto filtered = [&](const CAuxUUID* mment, const CAuxUUID* tempStep) {
    CRowsetKeeper k(ROWSET_TEMPSTEP);
    db.OpenComplexRowset_TempStep(k, mment, tempStep);
    Walk w;
    while (db.GetNextComplexRow_TempStep(k, id, record, object)) w.push_back(id.GetString());
    return Sorted(w);
  };
  EXPECT_EQ(filtered(&M1, nullptr), Ids({T0, T1}));
  // TX was inserted under M2 and then redirected, so T2 alone is left.
  EXPECT_EQ(filtered(&M2, nullptr), Ids({T2}));
  EXPECT_EQ(filtered(nullptr, &TX), Ids({TX}));
  // T2 belongs to M2, so a result at all proves that the measurement argument was ignored.
  EXPECT_EQ(filtered(&M1, &T2), Ids({T2}));
}

TEST_F(JoinTest, SubStepJoinDeliversEverySubStepWithItsTemperatureStep) {
  CRowsetKeeper keeper(ROWSET_SUBSTEP);
  db.OpenComplexRowset_SubStep(keeper, nullptr, nullptr, nullptr);
  DbGen::CID tempStep, subStep;
  _DTempStep dTempStep;
  _DSubStep dSubStep;
  DbGen::CI_ObjectKeeper object;
  std::string held = "no object|";
  Walk walk;
  while (db.GetNextComplexRow_SubStep(keeper, tempStep, subStep, dTempStep, dSubStep, object)) {
    walk.push_back(subStep.GetString());
    // For UY the temperature step is unknown and its record zeroed. For UX it is TX, which exists,
    // although the measurement above it does not.
    const CAuxUUID t = TempStepOf(subStep);
    EXPECT_EQ(std::string(Out()(tempStep)(object)), std::string(Out()(t)) + ObjectAfter(subStep, held));
    EXPECT_EQ(Text(dTempStep), Text(Stored<_DTempStep>(db.Tab_TempStep(), t)));
    EXPECT_EQ(Text(dSubStep), Text(Stored<_DSubStep>(db.Tab_SubStep(), subStep)));
  }
  EXPECT_EQ(Sorted(walk), Ids({U0, U1, U2, UX, UY}));
  const std::string last = std::string(Out()(tempStep)(subStep)(object)) + Text(dTempStep) + Text(dSubStep);
  EXPECT_FALSE(db.GetNextComplexRow_SubStep(keeper, tempStep, subStep, dTempStep, dSubStep, object));
  EXPECT_EQ(std::string(Out()(tempStep)(subStep)(object)) + Text(dTempStep) + Text(dSubStep), last);

  auto filtered = [&](const CAuxUUID* mment, const CAuxUUID* t, const CAuxUUID* u) {
    CRowsetKeeper k(ROWSET_SUBSTEP);
    db.OpenComplexRowset_SubStep(k, mment, t, u);
    Walk w;
    while (db.GetNextComplexRow_SubStep(k, tempStep, subStep, dTempStep, dSubStep, object)) w.push_back(subStep.GetString());
    return Sorted(w);
  };
  EXPECT_EQ(filtered(&M1, nullptr, nullptr), Ids({U0, U1}));
  EXPECT_EQ(filtered(nullptr, &T2, nullptr), Ids({U2}));
  EXPECT_EQ(filtered(nullptr, nullptr, &UX), Ids({UX}));
  // U1 lies under neither M2 nor T0; the sub-step, given last, decides alone.
  EXPECT_EQ(filtered(&M2, &T0, &U1), Ids({U1}));
}

// ---------------------------------------------------------------------------
// Mment join

TEST_F(JoinTest, MmentJoinDeliversEveryMeasurementWithItsSample) {
  CRowsetKeeper keeper(ROWSET_MMENT);
  db.OpenComplexRowset_Mment(keeper, nullptr, nullptr);
  CIID_Mment mment;
  CIID_Sample sample;
  _DMment dMment;
  _DSample dSample;
  DbGen::CI_ObjectKeeper object;
  // The reader takes this argument but must leave it alone. A non-zero start value makes a write
  // of zero visible, and it is checked after the rows as well as after the end.
  CXType<unsigned char> untouched(0xA5);
  std::string held = "no object|";
  Walk walk;
  while (db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, untouched)) {
    walk.push_back(mment.GetString());
    // M2 has no sample, so its row must bring an unknown sample id and a zeroed sample record even
    // when it follows M1.
    const CAuxUUID p = SampleOf(mment);
    EXPECT_EQ(std::string(Out()(sample)(object)), std::string(Out()(p)) + ObjectAfter(mment, held));
    EXPECT_EQ(Text(dMment), Text(Stored<_DMment>(db.Tab_Mment(), mment)));
    EXPECT_EQ(Text(dSample), Text(Stored<_DSample>(db.Tab_Sample(), p)));
    EXPECT_EQ(static_cast<unsigned char>(untouched), 0xA5);
  }
  EXPECT_EQ(Sorted(walk), Ids({M1, M2}));
  const std::string last = std::string(Out()(mment)(sample)(object)) + Text(dMment) + Text(dSample);
  EXPECT_FALSE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, untouched));
  EXPECT_EQ(std::string(Out()(mment)(sample)(object)) + Text(dMment) + Text(dSample), last);
  EXPECT_EQ(static_cast<unsigned char>(untouched), 0xA5);

  auto filtered = [&](const CAuxUUID* s, const CAuxUUID* m) {
    CRowsetKeeper k(ROWSET_MMENT);
    db.OpenComplexRowset_Mment(k, s, m);
    Walk w;
    while (db.GetNextComplexRow_Mment(k, mment, sample, dMment, dSample, object, untouched)) w.push_back(mment.GetString());
    return Sorted(w);
  };
  EXPECT_EQ(filtered(&S, nullptr), Ids({M1}));
  // S2 exists but no measurement refers to it, so the walk is empty and no error is raised.
  EXPECT_EQ(filtered(&S2, nullptr), Ids({}));
  EXPECT_EQ(filtered(nullptr, &M2), Ids({M2}));
  EXPECT_EQ(filtered(&S, &M2), Ids({M2}));
}

// A row without a stored object leaves the keeper's object in place, and
// Init reaches that object with the row's record; an empty keeper gets no
// Init (nothing to call it on).
TEST_F(JoinTest, ObjectReadersKeepTheHeldObjectAndInitItWithEachRecord) {
  // Replaces the note "m1" of the fixture by a Tracker. The map `notes` still names the old note,
  // so ObjectAfter must not be used for M1 in this test.
  DbGen::CI_ObjectKeeper stored;
  stored.SetObject(new Tracker("stored"), false);
  db.ModifyBlobObject(M1, CDatabaseAccessor::BLOB_Mment, *stored.GetObject(), nullptr);

  CIID_Mment mment;
  CIID_Sample sample;
  _DMment dMment;
  _DSample dSample;
  CXType<unsigned char> unused;
  {
    CRowsetKeeper keeper(ROWSET_MMENT);
    DbGen::CI_ObjectKeeper object;
    // Put in by the host before the read. The name tells this object from the stored one
    // afterwards, since both are Trackers.
    object.SetObject(new Tracker("host's"), false);
    db.OpenComplexRowset_Mment(keeper, nullptr, &M2);  // M2 has no object
    ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, unused));
    const auto* tracker = dynamic_cast<const Tracker*>(object.GetObject());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(std::string(tracker->m_strName.GetString()), "host's");
    // One entry means that Init was called once for the row, with the measurement of seed 2.
    EXPECT_EQ(tracker->m_inits, std::vector<std::string>{"Mment LFA-2"});

    db.OpenComplexRowset_Mment(keeper, nullptr, &M1);  // the stored object replaces it
    ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, unused));
    // The pointer has to be fetched anew: the stored object has taken the place of the host's, and
    // the old pointer must not be used any more.
    tracker = dynamic_cast<const Tracker*>(object.GetObject());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(std::string(tracker->m_strName.GetString()), "stored");
    // The list starts empty after loading, so a single entry shows that Init ran after the object
    // was read, with the record of the same row.
    EXPECT_EQ(tracker->m_inits, std::vector<std::string>{"Mment LFA-1"});

    db.OpenComplexRowset_Mment(keeper, nullptr, &M2);  // and stays for the next row without one
    ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, unused));
    tracker = dynamic_cast<const Tracker*>(object.GetObject());
    ASSERT_NE(tracker, nullptr);
    // Two entries in one list prove that the same object was kept and initialised again, not read
    // or built anew.
    EXPECT_EQ(tracker->m_inits, (std::vector<std::string>{"Mment LFA-1", "Mment LFA-2"}));
  }
  {
    CRowsetKeeper keeper(ROWSET_MMENT);
    DbGen::CI_ObjectKeeper empty;
    db.OpenComplexRowset_Mment(keeper, nullptr, &M2);
    ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, empty, unused));
    // Neither an object nor an error may come out of a row without a blob when the host supplied
    // nothing.
    EXPECT_FALSE(empty.IsObject());
  }
  {
    CRowsetKeeper keeper(ROWSET_MATERIAL);
    DbGen::CI_ObjectKeeper object;
    object.SetObject(new Tracker("host's"), false);
    CIID_Material material;
    _DMaterial dMaterial;
    CIID_MatData l[5];
    // Mat1 has no stored object, so the host's Tracker stays and receives the material record.
    db.OpenComplexRowset_Material(keeper, &Mat1);
    ASSERT_TRUE(db.GetNextComplexRow_Material(keeper, material, dMaterial, object, l[0], l[1], l[2], l[3], l[4]));
    const auto* tracker = dynamic_cast<const Tracker*>(object.GetObject());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->m_inits, std::vector<std::string>{"Material steel"});
  }
  {
    CRowsetKeeper keeper(ROWSET_MATDATA);
    DbGen::CI_ObjectKeeper object;
    object.SetObject(new Tracker("host's"), false);
    CIID_MatData matData;
    _DMatData dMatData;
    // Ex has no stored object either, so this is the same check for the data table reader.
    db.OpenComplexRowset_MatData(keeper, &Ex);
    ASSERT_TRUE(db.GetNextComplexRow_MatData(keeper, matData, dMatData, object));
    const auto* tracker = dynamic_cast<const Tracker*>(object.GetObject());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->m_inits, std::vector<std::string>{"MatData ex.txt"});
  }
}

// ---------------------------------------------------------------------------
// Material, MatData and Layer joins

TEST_F(JoinTest, MaterialJoinDeliversTheLinksInTheirOrderWithNullAsUnknown) {
  CRowsetKeeper keeper(ROWSET_MATERIAL);
  db.OpenComplexRowset_Material(keeper, nullptr);
  CIID_Material material;
  _DMaterial dMaterial;
  DbGen::CI_ObjectKeeper object;
  // Declared in the order of the reader's arguments, with the density last. The fixture's
  // AddMaterial takes it second.
  CIID_MatData cp, ex0, ex1, ex2, dens;
  std::string held = "no object|";
  Walk walk;
  while (db.GetNextComplexRow_Material(keeper, material, dMaterial, object, cp, ex0, ex1, ex2, dens)) {
    walk.push_back(material.GetString());
    DMaterial stored;
    ASSERT_TRUE(db.Tab_Material()->Get(KMaterial(material), &stored));
    // Turns a nullable column into what the reader should give. With a NULL status the stored id
    // is not looked at, since the status alone says whether it counts.
    auto link = [](DWORD status, const CAuxUUID& id) { return status == DBSTATUS_S_ISNULL ? CAuxUUID("") : id; };
    EXPECT_EQ(std::string(Out()(cp)(ex0)(ex1)(ex2)(dens)(object)),
              std::string(Out()(link(stored.dwIdCpMatDataStatus, stored.IdCpMatData))(
                  link(stored.dwIdThExpMatData0Status, stored.IdThExpMatData0))(
                  link(stored.dwIdThExpMatData1Status, stored.IdThExpMatData1))(
                  link(stored.dwIdThExpMatData2Status, stored.IdThExpMatData2))(
                  link(stored.dwIdDensMatDataStatus, stored.IdDensMatData))) +
                  ObjectAfter(material, held));
    EXPECT_EQ(Text(dMaterial), Text(static_cast<const _DMaterial&>(stored)));
  }
  // The two materials of the fixture are the whole table; unlike the data tables, a new database
  // has no constant rows here.
  EXPECT_EQ(Sorted(walk), Ids({Mat1, Mat2}));

  // A NULL density link, a set Cp link: the Cp table first, unknown fifth.
  db.OpenComplexRowset_Material(keeper, &Mat1);
  ASSERT_TRUE(db.GetNextComplexRow_Material(keeper, material, dMaterial, object, cp, ex0, ex1, ex2, dens));
  // The unknown links lie between set ones, so a link carried over from its neighbour, or from the
  // previous walk in the same variables, would fail one of these five checks.
  EXPECT_EQ(CAuxUUID(cp), Cp);
  EXPECT_EQ(CAuxUUID(ex0), Ex);
  EXPECT_TRUE(ex1.IsUnknown());
  EXPECT_EQ(CAuxUUID(ex2), Ex);
  EXPECT_TRUE(dens.IsUnknown());
  const std::string last = std::string(Out()(material)(object)(cp)(ex0)(ex1)(ex2)(dens)) + Text(dMaterial);
  EXPECT_FALSE(db.GetNextComplexRow_Material(keeper, material, dMaterial, object, cp, ex0, ex1, ex2, dens));
  EXPECT_EQ(std::string(Out()(material)(object)(cp)(ex0)(ex1)(ex2)(dens)) + Text(dMaterial), last);
}

TEST_F(JoinTest, MatDataJoinDeliversEveryTableWithItsObject) {
  CRowsetKeeper keeper(ROWSET_MATDATA);
  db.OpenComplexRowset_MatData(keeper, nullptr);
  CIID_MatData matData;
  _DMatData dMatData;
  DbGen::CI_ObjectKeeper object;
  std::string held = "no object|";
  int rows = 0;
  // Rows are counted instead of compared by key, because the constant tables are not among the
  // fixture's identifiers.
  while (db.GetNextComplexRow_MatData(keeper, matData, dMatData, object)) {
    ++rows;
    DMatData stored;
    ASSERT_TRUE(db.Tab_MatData()->Get(KMatData(matData), &stored));
    EXPECT_EQ(Text(dMatData), Text(static_cast<const _DMatData&>(stored)));
    EXPECT_EQ(std::string(Out()(object)), ObjectAfter(matData, held));
  }
  EXPECT_EQ(rows, 5);  // the three constant tables and two of the fixture's

  db.OpenComplexRowset_MatData(keeper, &Cp);
  ASSERT_TRUE(db.GetNextComplexRow_MatData(keeper, matData, dMatData, object));
  EXPECT_EQ(CAuxUUID(matData), Cp);
  // The keeper still holds whatever the full walk left in it, so this row must bring its own note
  // again.
  EXPECT_EQ(std::string(Out()(object)), "note cp|");
  const std::string last = std::string(Out()(matData)(object)) + Text(dMatData);
  EXPECT_FALSE(db.GetNextComplexRow_MatData(keeper, matData, dMatData, object));
  EXPECT_EQ(std::string(Out()(matData)(object)) + Text(dMatData), last);
}

TEST_F(JoinTest, LayerJoinBuildsTheLayerIdFromTheSampleAndTheIndex) {
  CRowsetKeeper keeper(ROWSET_LAYER);
  db.OpenComplexRowset_Layer(keeper);
  CIID_Layer layer;
  _DLayer dLayer;
  _DSample dSample;
  std::multiset<std::string> seen;
  while (db.GetNextComplexRow_Layer(keeper, layer, dLayer, dSample)) {
    // A layer's key has two parts: the identifier converts to the sample's id, and the index is a
    // separate member. Both are needed to look the layer up.
    const CAuxUUID sample = layer;
    seen.insert(std::string(sample.GetString()) + " " + std::to_string(layer.m_nLayerIndex));
    DLayer stored;
    ASSERT_TRUE(db.Tab_Layer()->Get(KLayer(sample.IsUnknown() ? kNowhere : sample, layer.m_nLayerIndex), &stored));
    EXPECT_EQ(Text(dLayer), Text(static_cast<const _DLayer&>(stored)));
    // For the orphan layer the sample has no row, so Stored gives the zeroed record, and the join
    // must deliver the same.
    EXPECT_EQ(Text(dSample), Text(Stored<_DSample>(db.Tab_Sample(), sample)));
  }
  // The orphan layer names a missing sample: its id is the column's text.
  EXPECT_EQ(seen, (std::multiset<std::string>{std::string(S.GetString()) + " 0", std::string(S.GetString()) + " 1",
                                              std::string(kNowhere.GetString()) + " -2"}));
  const std::string last = std::string(Out()(layer)(layer.m_nLayerIndex)) + Text(dLayer) + Text(dSample);
  EXPECT_FALSE(db.GetNextComplexRow_Layer(keeper, layer, dLayer, dSample));
  EXPECT_EQ(std::string(Out()(layer)(layer.m_nLayerIndex)) + Text(dLayer) + Text(dSample), last);
}

// ---------------------------------------------------------------------------
// Column layout of the join rows

TEST(JoinRows, BindEveryPartAtItsOrdinals) {
  // `starts` holds the first ordinal of each part, and `columns` the total. For iShot, 17 shot
  // columns come first, then 14, 8, 24, 13 and finally 3 for the blob table: 1, 18, 32, 40, 64,
  // 77, ending at 79. A column added to a table shifts all later parts in each join that contains
  // it.
  struct Case {
    const char* row;
    std::function<std::vector<int>(int&, bool&)> layout;
    std::vector<int> starts;
    int columns;
    // False for iLayer alone, since the layer join takes no identifier and so has no WHERE to
    // fill.
    bool parameter;
  } cases[] = {
      {"iShot", PyxTest::JoinPartStarts<RowDef_Pyd::iShot>, {1, 18, 32, 40, 64, 77}, 79, true},
      {"iResultSet", PyxTest::JoinPartStarts<RowDef_Pyd::iResultSet>, {1, 18, 32, 40, 64}, 67, true},
      {"iShotPoints", PyxTest::JoinPartStarts<RowDef_Pyd::iShotPoints>, {1, 18, 32, 40, 64}, 67, true},
      {"iTempStep", PyxTest::JoinPartStarts<RowDef_Pyd::iTempStep>, {1, 25, 33}, 35, true},
      {"iSubStep", PyxTest::JoinPartStarts<RowDef_Pyd::iSubStep>, {1, 25, 33, 47}, 49, true},
      {"iMment", PyxTest::JoinPartStarts<RowDef_Pyd::iMment>, {1, 25, 38}, 40, true},
      {"iMaterial", PyxTest::JoinPartStarts<RowDef_Pyd::iMaterial>, {1, 10}, 12, true},
      {"iMatData", PyxTest::JoinPartStarts<RowDef_Pyd::iMatData>, {1, 10}, 12, true},
      {"iLayer", PyxTest::JoinPartStarts<RowDef_Pyd::iLayer>, {1, 8}, 20, false},
  };
  for (const Case& c : cases) {
    int columns = 0;
    bool parameter = false;
    EXPECT_EQ(c.layout(columns, parameter), c.starts) << c.row;
    EXPECT_EQ(columns, c.columns) << c.row;
    EXPECT_EQ(parameter, c.parameter) << c.row;
  }
}

// The parameter: the area's text, at most 41 bytes, with its status.
TEST(JoinRows, BindTheParameterAreaWithItsStatus) {
  // The entries are collected without a database. The pointers compared below point into this
  // object, which therefore has to outlive the collector's use.
  RowDef_Pyd::iShot row;
  ATL::_BindCollector collector;
  RowDef_Pyd::iShot::_GetParamEntries(collector, &row);
  ASSERT_EQ(collector.GetParams().size(), 1u);
  const ATL::_BindEntry& p = collector.GetParams()[0];
  EXPECT_EQ(p.iOrdinal, 1u);
  EXPECT_EQ(p.wType, DBTYPE_STR);
  // An identifier in braces is 38 characters long, 39 with the closing zero, so it fits.
  EXPECT_EQ(p.cbMaxLen, 41u);
  EXPECT_EQ(p.eParamIO, DBPARAMIO_INPUT);
  // The binding refers to the row's own memory, so the text must be in place there before the
  // statement is executed.
  EXPECT_EQ(p.pValue, static_cast<void*>(row.m_Param.szId));
  EXPECT_EQ(p.pStatus, &row.m_Param.dwIdStatus);
  // With no length bound, the provider takes the text up to its closing zero, so szId must be
  // terminated.
  EXPECT_EQ(p.pLength, nullptr);
}

// ---------------------------------------------------------------------------
// The statements

using ProbeKeeper = PyxTest::ProbeKeeper<CRowsetKeeper>;

TEST_F(JoinTest, EachOpenSendsItsJoinTextWithTheLastGivenCondition) {
  // The nested RIGHT JOINs keep each shot even when a table above it has no partner; an inner join
  // would lose B and E. The order after SELECT must agree with the ordinals checked in
  // BindEveryPartAtItsOrdinals, as the columns are bound by position. The comparison is exact,
  // down to blanks and parentheses.
  const std::string shot =
      "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Sample RIGHT JOIN (Mment RIGHT JOIN "
      "(TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = "
      "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = "
      "Mment.IdSample";
  const std::string resultSet =
      "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ResultSet.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN "
      "(SubStep RIGHT JOIN (Shot LEFT JOIN ResultSet ON Shot.Id = ResultSet.IdShot) ON SubStep.Id = "
      "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment";
  // Differs from the result set text at the innermost join: RIGHT instead of LEFT makes the curves
  // the side that is kept. That is why a shot without a curve is absent and an orphan curve comes
  // with an unknown shot.
  const std::string shotPoints =
      "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ShotPoints.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN "
      "(SubStep RIGHT JOIN (Shot RIGHT JOIN ShotPoints ON Shot.Id = ShotPoints.IdShot) ON SubStep.Id = "
      "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment";
  // The measurement comes first here, whereas the shot joins start with the shot. The parts of the
  // bound row follow the same order.
  const std::string tempStep =
      "SELECT Mment.*, TempStep.*, BTempStep.* FROM Mment RIGHT JOIN (TempStep LEFT JOIN BTempStep ON "
      "TempStep.Id = BTempStep.Id) ON Mment.Id = TempStep.IdMment";
  const std::string subStep =
      "SELECT Mment.*, TempStep.*, SubStep.*, BSubStep.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep "
      "LEFT JOIN BSubStep ON SubStep.Id = BSubStep.Id) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = "
      "TempStep.IdMment";
  const std::string mment =
      "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = "
      "BMment.Id) ON Sample.Id = Mment.IdSample";
  // No parent tables are involved. The LEFT JOIN keeps a material that has no stored object.
  const std::string material =
      "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id";
  const std::string matData = "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id";
  const std::string layer = "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample";
  // Each case opens one join and gives the text expected from it. Cases with several identifiers
  // expect one condition, the one on the last table given, with a single parameter mark.
  struct Case {
    ROWSET_TYPE type;
    std::function<void(CRowsetKeeper&)> open;
    std::string sent;
  } cases[] = {
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, nullptr, nullptr, nullptr, nullptr); }, shot},
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, &S, nullptr, nullptr, nullptr); },
       shot + " WHERE Sample.Id=?"},
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, nullptr, &M1, nullptr, nullptr); },
       shot + " WHERE Mment.Id=?"},
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, &S, nullptr, &T0, nullptr); },
       shot + " WHERE TempStep.Id=?"},
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, &S, nullptr, nullptr, &A); },
       shot + " WHERE Shot.Id=?"},
      {ROWSET_RESULTSET, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ResultSet(k, nullptr, nullptr, nullptr); },
       resultSet},
      {ROWSET_RESULTSET, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ResultSet(k, &M1, nullptr, nullptr); },
       resultSet + " WHERE Mment.Id=?"},
      {ROWSET_RESULTSET, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ResultSet(k, nullptr, &T0, nullptr); },
       resultSet + " WHERE TempStep.Id=?"},
      {ROWSET_RESULTSET, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ResultSet(k, &M1, &T0, &A); },
       resultSet + " WHERE Shot.Id=?"},
      {ROWSET_SHOTPOINTS, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ShotPoints(k, nullptr, nullptr, nullptr); },
       shotPoints},
      {ROWSET_SHOTPOINTS, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ShotPoints(k, &M1, nullptr, nullptr); },
       shotPoints + " WHERE Mment.Id=?"},
      {ROWSET_SHOTPOINTS, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ShotPoints(k, nullptr, &T0, nullptr); },
       shotPoints + " WHERE TempStep.Id=?"},
      {ROWSET_SHOTPOINTS, [&](CRowsetKeeper& k) { db.OpenComplexRowset_ShotPoints(k, nullptr, nullptr, &A); },
       shotPoints + " WHERE Shot.Id=?"},
      {ROWSET_TEMPSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_TempStep(k, nullptr, nullptr); }, tempStep},
      {ROWSET_TEMPSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_TempStep(k, &M1, nullptr); },
       tempStep + " WHERE Mment.Id=?"},
      {ROWSET_TEMPSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_TempStep(k, &M1, &T0); },
       tempStep + " WHERE TempStep.Id=?"},
      {ROWSET_SUBSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_SubStep(k, nullptr, nullptr, nullptr); }, subStep},
      {ROWSET_SUBSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_SubStep(k, &M1, nullptr, nullptr); },
       subStep + " WHERE Mment.Id=?"},
      {ROWSET_SUBSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_SubStep(k, nullptr, &T0, nullptr); },
       subStep + " WHERE TempStep.Id=?"},
      {ROWSET_SUBSTEP, [&](CRowsetKeeper& k) { db.OpenComplexRowset_SubStep(k, nullptr, nullptr, &U0); },
       subStep + " WHERE SubStep.Id=?"},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, nullptr, nullptr); }, mment},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, &S, nullptr); },
       mment + " WHERE Sample.Id=?"},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, &S, &M1); }, mment + " WHERE Mment.Id=?"},
      {ROWSET_MATERIAL, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, nullptr); }, material},
      {ROWSET_MATERIAL, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, &Mat1); },
       material + " WHERE Material.Id=?"},
      {ROWSET_MATDATA, [&](CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, nullptr); }, matData},
      {ROWSET_MATDATA, [&](CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, &Cp); }, matData + " WHERE MatData.Id=?"},
      {ROWSET_LAYER, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Layer(k); }, layer},
  };
  for (const Case& c : cases) {
    // A fresh keeper per case, so the text read after the open cannot come from an earlier case;
    // the check before the open confirms it.
    ProbeKeeper keeper(c.type);
    EXPECT_EQ(keeper.Sent(), "(none)");
    c.open(keeper);
    EXPECT_EQ(keeper.Sent(), c.sent);
  }
}

// ---------------------------------------------------------------------------
// Keepers, casts, closed accessors and failures

// Opens the join of each type on a keeper.
std::vector<std::function<void(Accessor&, CRowsetKeeper&)>> Opens() {
  // The position is the numeric row set type minus one: Mment is type 1 at index 0, Shot is type 2
  // at index 1, and SubStep is type 9 at index 8. The tests index by `join - 1`, so the order here
  // and in Reads must stay that of the types.
  return {
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, nullptr, nullptr, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Layer(k); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_ResultSet(k, nullptr, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_ShotPoints(k, nullptr, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_TempStep(k, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_SubStep(k, nullptr, nullptr, nullptr); },
  };
}

// Reads one row of the join of each type; true when a row came.
std::vector<std::function<bool(Accessor&, CRowsetKeeper&)>> Reads() {
  // In the same order as Opens. The outputs are locals that are thrown away, because the callers
  // only want to know whether a row came, none came or the cast failed.
  return {
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Mment a; CIID_Sample b; _DMment c; _DSample d; DbGen::CI_ObjectKeeper e; CXType<unsigned char> f;
        return db.GetNextComplexRow_Mment(k, a, b, c, d, e, f);
      },
      [](Accessor& db, CRowsetKeeper& k) { return ShotOutputs().Next(db, k); },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Material a; _DMaterial b; DbGen::CI_ObjectKeeper c; CIID_MatData d, e, f, g, h;
        return db.GetNextComplexRow_Material(k, a, b, c, d, e, f, g, h);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_MatData a; _DMatData b; DbGen::CI_ObjectKeeper c;
        return db.GetNextComplexRow_MatData(k, a, b, c);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Layer a; _DLayer b; _DSample c;
        return db.GetNextComplexRow_Layer(k, a, b, c);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Shot a; _DShot b; _DResultSet c;
        return db.GetNextComplexRow_ResultSet(k, a, b, c);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Shot a; _DShot b; DShotPoints c; POINTS_TYPE d;
        return db.GetNextComplexRow_ShotPoints(k, a, b, c, d);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        DbGen::CID a; _DTempStep b; DbGen::CI_ObjectKeeper c;
        return db.GetNextComplexRow_TempStep(k, a, b, c);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        DbGen::CID a, b; _DTempStep c; _DSubStep d; DbGen::CI_ObjectKeeper e;
        return db.GetNextComplexRow_SubStep(k, a, b, c, d, e);
      },
  };
}

using PyxTest::ThrowsBadCast;

// Each keeper type serves its own join and fails the cast of every other
// one, as does an empty keeper.
TEST_F(JoinTest, EachKeeperTypeServesOnlyItsJoin) {
  const auto opens = Opens();
  const auto reads = Reads();
  // Type 0 is the empty keeper. Of the 90 pairs, the 9 with equal numbers must work and the other
  // 81 must fail.
  for (int type = 0; type <= 9; ++type) {
    for (int join = 1; join <= 9; ++join) {
      CRowsetKeeper keeper(static_cast<ROWSET_TYPE>(type));
      if (type == join) {
        opens[join - 1](db, keeper);
        // Needs at least one row in each join, so the fixture has to keep every table populated.
        EXPECT_TRUE(reads[join - 1](db, keeper)) << "join " << join;
      } else {
        EXPECT_TRUE(ThrowsBadCast([&] { opens[join - 1](db, keeper); })) << "type " << type << ", join " << join;
        // The keeper was not opened, yet the answer must be the bad cast and not false. False is
        // reserved for a keeper of the right type that has nothing to read.
        EXPECT_TRUE(ThrowsBadCast([&] { reads[join - 1](db, keeper); })) << "type " << type << ", join " << join;
      }
    }
  }
}

TEST_F(JoinTest, SetRowsetIgnoresUnknownTypesAndEmptiesWithZero) {
  const auto reads = Reads();
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(reads[1](db, keeper));
  // Values outside 0-9, negative ones too, keep the open row set.
  for (int type : {10, 11, -1, 1000}) {
    // Each pass reads one more row to prove that the walk is still open. With the read before the
    // loop that makes five, exactly the shots in the fixture, so a further value in the list needs
    // a further shot.
    keeper.SetRowset(static_cast<ROWSET_TYPE>(type));
    EXPECT_TRUE(reads[1](db, keeper)) << type;
  }
  // A keeper built with such a value is empty.
  CRowsetKeeper ignored(static_cast<ROWSET_TYPE>(-3));
  EXPECT_TRUE(ThrowsBadCast([&] { reads[1](db, ignored); }));
  // A new type gives a new, closed row set: nothing to read before an open.
  keeper.SetRowset(ROWSET_SHOT);
  // Setting the same type again also replaces the row set. One row set is there, so no cast fails,
  // but it is closed and the read answers false.
  EXPECT_FALSE(reads[1](db, keeper));
  keeper.SetRowset(ROWSET_NONE);
  // Now there is no row set at all, which changes the answer from false to a bad cast.
  EXPECT_TRUE(ThrowsBadCast([&] { reads[1](db, keeper); }));
}

TEST_F(JoinTest, OpensOnAClosedAccessorRaiseUnexpected) {
  db.Close();
  const auto opens = Opens();
  for (int join = 1; join <= 9; ++join) {
    CRowsetKeeper keeper(static_cast<ROWSET_TYPE>(join));
    // The keeper has the right type, so the error comes from the closed accessor and not from the
    // cast.
    EXPECT_EQ(PydTest::HrOf([&] { opens[join - 1](db, keeper); }), E_UNEXPECTED) << join;
    // The keeper keeps its row set; it was never opened, so nothing comes.
    EXPECT_FALSE(Reads()[join - 1](db, keeper)) << join;
  }
  // An accessor that was never opened must answer like one that was closed.
  Accessor never;
  CRowsetKeeper keeper(ROWSET_LAYER);
  EXPECT_EQ(PydTest::HrOf([&] { never.OpenComplexRowset_Layer(keeper); }), E_UNEXPECTED);
}

TEST_F(JoinTest, AFailingOpenRaisesTheProviderFailureAndKeepsTheRowSet) {
  // The statement of the shot join names this table, so the open fails although the accessor and
  // the keeper are both in order.
  Raw("DROP TABLE BShot");
  CRowsetKeeper keeper(ROWSET_SHOT);
  EXPECT_EQ(PydTest::HrOf([&] { db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr); }),
            DB_E_NOTABLE);
  EXPECT_FALSE(Reads()[1](db, keeper));  // no bad cast: the row set is still there
}

// A damaged host object raises out of the reader; the row's stream is
// released all the same (LeakSanitizer), and the walk goes on after it.
TEST_F(JoinTest, ADamagedObjectRaisesAndTheWalkGoesOn) {
  {
    // The block closes this connection before the walk starts, so it holds no lock on the file
    // while the library reads.
    PyxTest::RawDb raw(m_path);
    const char garbage[] = "\x01\x02\x03 not an archive";
    // `sizeof` counts the closing zero as well, and the same number goes into nDataSize and the
    // blob's length. The two agree, so it is the content that the reader rejects and not the size.
    raw.ExecWithBlob("UPDATE BShot SET blobData=?1, nDataSize=" + std::to_string(sizeof garbage) + " WHERE Id='" +
                         A.GetString() + "'",
                     garbage, int(sizeof garbage));
  }
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ShotOutputs o;
  int rows = 0, raised = 0;
  // The try block is inside the loop, so an exception costs one row and the walk continues with
  // the next. This relies on the reader having moved on before it raises; if it stayed on the
  // damaged row, the loop would not end.
  for (;;) {
    try {
      if (!o.Next(db, keeper)) break;
      ++rows;
    } catch (CArchiveException* x) {
      // MFC exceptions are thrown as pointers and belong to whoever catches them, so the handler
      // must release the object through Delete.
      x->Delete();
      ++raised;
    }
  }
  // Only the blob of shot A was damaged. The note of shot D must still load, and with B, C and E
  // that makes the four good rows.
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(rows, 4);
}

// A keeper type whose row set was never opened: the move fails and the
// reader answers false with its outputs as they were.
TEST_F(JoinTest, AFailedMoveEndsTheWalkWithOutputsUntouched) {
  CRowsetKeeper keeper(ROWSET_TEMPSTEP);
  DbGen::CID id(T0);
  // The outputs start with the values of a real row, so that zeroing them would be noticed as well
  // as overwriting them.
  _DTempStep record = Stored<_DTempStep>(db.Tab_TempStep(), T0);
  DbGen::CI_ObjectKeeper object;
  object.SetObject(new Note("held"), false);
  const std::string before = std::string(Out()(id)(object)) + Text(record);
  EXPECT_FALSE(db.GetNextComplexRow_TempStep(keeper, id, record, object));
  EXPECT_EQ(std::string(Out()(id)(object)) + Text(record), before);
}

}  // namespace
