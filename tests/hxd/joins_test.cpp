// The hot-wire join row sets on one measurement tree with missing partners
// in the middle of each walk and orphan rows (written behind the library's
// back with the relations off): every join unfiltered and by each argument,
// every output against the stored rows (compared as the row images their
// conversions write), the statements sent, the keeper's object and Init
// rules, keeper types, bad casts, closed accessors and a damaged host object.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/object_keeper.h"
#include "dbgen/open_params.h"
#include "common/join_layout.h"
#include "dbgen/temp_db.h"
#include "hxd/database_accessor.h"
#include "hxd/join_rows.h"
#include "hxd/rowset_keeper.h"
#include "hxd/tables.h"
#include "platform/mfc/cexception.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/xtype.h"
#include "platform/win/text.h"

namespace HxdJoinTest {

// A host object with a name that remembers the records its Init was given.
class Tag : public DbGen::CI_Object {
  DECLARE_SERIAL(Tag)
 public:
  // Serialization creates the object with this constructor and then lets Serialize read the name
  // into it.
  Tag() = default;
  explicit Tag(const char* name) : m_strName(name) {}
  // Clone depends on this constructor. It copies the Init log along with the name, so a clone
  // still shows the records its source was given.
  Tag(const Tag& other) : DbGen::CI_Object(other), m_strName(other.m_strName), m_inits(other.m_inits) {}
  Aux::CObj* Clone() const override { return new Tag(*this); }
  // The name is stored but the Init log is not. An object read back from a BLOB therefore starts
  // with an empty log, and the tests use this to count the Inits made after loading.
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring())
      ar << m_strName;
    else
      ar >> m_strName;
  }
  // Logs the record's type and its identifying text, for example "Mment HWA-2" or "MatData x.txt".
  // Any other record type, a shot included, is logged as "?". The order of the casts does not
  // matter as long as none of the three record types derives from another.
  void Init(const DbGen::_Data& data) override {
    if (const auto* m = dynamic_cast<const Hxd::_DMment*>(&data))
      m_inits.push_back(std::string("Mment ") + m->strIdentity.GetString());
    else if (const auto* m = dynamic_cast<const Hxd::_DMaterial*>(&data))
      m_inits.push_back(std::string("Material ") + m->strName.GetString());
    else if (const auto* m = dynamic_cast<const Hxd::_DMatData*>(&data))
      m_inits.push_back(std::string("MatData ") + m->strFileName.GetString());
    else
      m_inits.push_back("?");
  }

  CString m_strName;
  std::vector<std::string> m_inits;
};
IMPLEMENT_SERIAL(Tag, DbGen::CI_Object, 1)

}  // namespace HxdJoinTest

namespace {

using namespace Hxd;
using HxdJoinTest::Tag;

// The using-declarations make these members callable from the tests, from free functions and from
// lambdas. Nothing is overridden, so the calls run the accessor's own code. A test that needs a
// further table or join has to name it here first.
class Accessor : public CDatabaseAccessor {
 public:
  using CDatabaseAccessor::Close;
  using CDatabaseAccessor::InsertBlobObject;
  using CDatabaseAccessor::IsOpen;
  using CDatabaseAccessor::Open;
  using CDatabaseAccessor::Tab_Layer;
  using CDatabaseAccessor::Tab_MatData;
  using CDatabaseAccessor::Tab_Material;
  using CDatabaseAccessor::Tab_Mment;
  using CDatabaseAccessor::Tab_Sample;
  using CDatabaseAccessor::Tab_Shot;
  using CDatabaseAccessor::Tab_SubStep;
  using CDatabaseAccessor::Tab_TempStep;

  using CDatabaseAccessor::GetNextComplexRow_Layer;
  using CDatabaseAccessor::GetNextComplexRow_MatData;
  using CDatabaseAccessor::GetNextComplexRow_Material;
  using CDatabaseAccessor::GetNextComplexRow_Mment;
  using CDatabaseAccessor::GetNextComplexRow_Shot;
  using CDatabaseAccessor::OpenComplexRowset_Layer;
  using CDatabaseAccessor::OpenComplexRowset_MatData;
  using CDatabaseAccessor::OpenComplexRowset_Material;
  using CDatabaseAccessor::OpenComplexRowset_Mment;
  using CDatabaseAccessor::OpenComplexRowset_Shot;
};

// Turns a thrown DbGen::CException into its HRESULT and gives 0 when the action returns normally,
// so comparing with 0 means "did not raise". Other exception types pass through to the test.
LONG HrOf(const std::function<void()>& action) {
  try {
    action();
  } catch (DbGen::CException* e) {
    const LONG hr = e->m_hr;
    // The exception is thrown by pointer, so the catcher has to release it, and m_hr is read
    // before that.
    e->Delete();
    return hr;
  }
  return 0;
}

// A record as the row image its table row's conversion writes: two records
// are equal when their images are.
template <class Row, class Record>
std::string Image(const Record& record) {
  Row row;
  // The const_cast is needed because the one exchange function takes a non-const record; the false
  // argument selects the direction from record to row.
  Row::ExchangeFields(row, const_cast<Record&>(record), false);
  // The image covers all sizeof row bytes, padding included, so equal records give equal images
  // only if a new Row starts out in the same state every time.
  return std::string(reinterpret_cast<const char*>(&row), sizeof row);
}

// Three results are possible: "tag m1" for a Tag, "object?" for an object of another class and "no
// object" for an empty keeper. The expected texts in AddTag and the starting value of the held
// text in the walks use the same wording and have to change with it.
std::string ObjectText(const DbGen::CI_ObjectKeeper& keeper) {
  if (const auto* tag = dynamic_cast<const Tag*>(keeper.GetObject())) return std::string("tag ") + tag->m_strName.GetString();
  return keeper.IsObject() ? "object?" : "no object";
}

CString Name(const char* prefix, int seed) { return CString((std::string(prefix) + std::to_string(seed)).c_str()); }

// An identifier that the fixture gives to no row. It serves as the target of the orphans' links
// and as a filter that matches nothing.
const CAuxUUID kNowhere("{0BADF00D-0000-4000-8000-000000000002}");

using Walk = std::multiset<std::string>;
// A multiset compares without regard to order, which suits statements that have no ORDER BY, and
// still counts duplicates, so a row delivered twice makes the comparison fail.
Walk Ids(std::initializer_list<CAuxUUID> ids) {
  Walk walk;
  for (const CAuxUUID& id : ids) walk.insert(id.GetString());
  return walk;
}

// The fixture:
//
//   sample S ─ mment M1 (tag "m1") ─ temp step T0 ─ sub-step U0 ─ shot A (tag "a")
//   shot B: no sub-step
//   mment M2 (no sample) ─ temp step T1 ─ sub-step U1 ─ shot C
//   orphans: shot E (sub-step missing), mment M3 whose sample is missing,
//            a layer of a missing sample
//   materials Mat1 (expansion table X, no resistance table, tag "mat1") and
//   Mat2 (no links); the constant tables and X (tag "x")
//
// Rows are stored in walk order, so a row with missing partners follows a
// complete one.
class HxdJoinTestFixture : public testing::Test {
 protected:
  // Parents are inserted before their children because each child needs its parent's key. The host
  // objects follow, and the raw updates that create the orphans come last, since until then the
  // rows are stored with links to existing parents.
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_path = m_dir.File("hwa.db");
    PyxTest::CreateEmptyFile(m_path);
    DbGen::CI_DbOpenParams params;
    ASSERT_EQ(HrOf([&] { db.InitMsJetFile(m_path.c_str(), params); }), 0);
    LONG hr = 0;
    ASSERT_TRUE(db.Open(params, &hr)) << std::hex << hr;

    DSample sample;
    sample.strName = "S";
    sample.strPreparation = "polished";
    sample.fLength = 1.5;
    sample.fWidth = 2.5;
    S = Add(db.Tab_Sample(), sample);
    M1 = Add(db.Tab_Mment(), Mment(1, &S));
    M2 = Add(db.Tab_Mment(), Mment(2, nullptr));
    // M3 belongs to S only until the raw update below; after that a filter on S finds M1 alone.
    M3 = Add(db.Tab_Mment(), Mment(3, &S));
    T0 = Add(db.Tab_TempStep(), TempStep(0, M1));
    T1 = Add(db.Tab_TempStep(), TempStep(1, M2));
    U0 = Add(db.Tab_SubStep(), SubStep(0, T0));
    U1 = Add(db.Tab_SubStep(), SubStep(1, T1));
    A = Add(db.Tab_Shot(), Shot(1, &U0));
    B = Add(db.Tab_Shot(), Shot(2, nullptr));
    C = Add(db.Tab_Shot(), Shot(3, &U1));
    // E is stored under U1 first and loses its sub-step in the raw update below.
    E = Add(db.Tab_Shot(), Shot(4, &U1));
    X = Add(db.Tab_MatData(), MatData(MATDATA_THEXP, "x.txt"));
    Mat1 = Add(db.Tab_Material(), Material("steel", &X, nullptr));
    Mat2 = Add(db.Tab_Material(), Material("copper", nullptr, nullptr));
    AddLayer(S, 0);
    AddLayer(S, -2);
    // Index 7 is used by this layer alone, so the raw update can pick the row out by its index.
    AddLayer(S, 7);

    AddTag(M1, CDatabaseAccessor::BLOB_Mment, "m1");
    AddTag(A, CDatabaseAccessor::BLOB_Shot, "a");
    AddTag(Mat1, CDatabaseAccessor::BLOB_Material, "mat1");
    AddTag(X, CDatabaseAccessor::BLOB_MatData, "x");

    // These statements go to the file directly, past the table objects, and point three links at a
    // row that does not exist. Done through Insert, the rows could not be orphans while the
    // relations are enforced.
    const std::string nowhere = std::string("'") + kNowhere.GetString() + "'";
    Raw("UPDATE Shot SET IdSubStep=" + nowhere + " WHERE Id='" + E.GetString() + "'");
    Raw("UPDATE Mment SET IdSample=" + nowhere + " WHERE Id='" + M3.GetString() + "'");
    Raw("UPDATE Layer SET IdSample=" + nowhere + " WHERE nIndex=7");
  }
  // Runs for the test that closes the accessor itself too, hence the check. The accessor is closed
  // before DbGen::Exit ends what SetUp began with DbGen::Init.
  void TearDown() override {
    if (db.IsOpen()) db.Close();
    DbGen::Exit();
  }

  // The seed goes into many fields, so data taken from the wrong row changes the image. Seed 2
  // gives "HWA-2", a wire diameter of 2.25 and furnace 5. The seed is also the minute of the date
  // and has to stay within 0 to 59.
  static DMment Mment(int s, const CAuxUUID* sample) {
    DMment d;
    d.strIdentity = Name("HWA-", s);
    d.strOperator = Name("op ", s);
    d.strRemark = Name("remark ", s);
    d.dtDateTime = COleDateTime(2006, 3, 5, 14, s, 0);
    d.fHotWireDiameter = s + 0.25;
    d.nFurnace = short(s + 3);
    d.bDeleted = true;
    d.nOriginType = ORIGIN_ORIGINAL;
    // The status decides whether the link counts as NULL; IdSample is set only when there is a
    // sample. The two links below are NULL in every measurement of the fixture.
    d.dwIdSampleStatus = sample ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    if (sample) d.IdSample = *sample;
    d.dwIdHotWireMaterialStatus = DBSTATUS_S_ISNULL;
    d.dwIdMetaMmStatus = DBSTATUS_S_ISNULL;
    return d;
  }
  // Seed 1 gives index 1, a final temperature of 125 and a power of 1.5.
  static DTempStep TempStep(int s, const CAuxUUID& mment) {
    DTempStep d;
    d.IdMment = mment;
    d.nIndex = s;
    d.fFinalTemp = 100.0 * s + 25;
    d.fHotWirePower = s + 0.5;
    return d;
  }
  static DSubStep SubStep(int s, const CAuxUUID& tempStep) {
    DSubStep d;
    d.IdTempStep = tempStep;
    // The index runs one ahead of the seed, so U0 has index 1 and U1 has index 2. A sub-step index
    // mistaken for that of its temperature step would therefore show.
    d.nIndex = s + 1;
    d.fReserved1 = s + 0.75;
    return d;
  }
  // Seed 4 gives an average temperature of 304, a measured value of 0.5 and 1004 points. Eighths
  // are exact in binary, so the stored value can be compared byte for byte without rounding
  // trouble.
  static DShot Shot(int s, const CAuxUUID* subStep) {
    DShot d;
    d.dwIdSubStepStatus = subStep ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    if (subStep) d.IdSubStep = *subStep;
    d.fAvgTemp = 300.0 + s;
    d.fDtaMeasured = s / 8.0;
    d.bHotWireClipped = true;
    d.dtDateTime = COleDateTime(2006, 3, 5, 15, s, 0);
    d.strRemark = Name("shot ", s);
    d.nAcqPoints = 1000 + s;
    return d;
  }
  static DMatData MatData(MATDATA_TYPE type, const char* file) {
    DMatData d;
    d.nType = type;
    d.strFileName = file;
    d.fMaxTemp = 900;
    return d;
  }
  // Each link has its own status, so one can be NULL while the other holds a value, as in Mat1,
  // which has an expansion table but no resistance table.
  static DMaterial Material(const char* name, const CAuxUUID* thExp, const CAuxUUID* specResist) {
    DMaterial d;
    d.strName = name;
    d.fDensity = 7.8;
    d.dwIdThExpMatDataStatus = thExp ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    if (thExp) d.IdThExpMatData = *thExp;
    d.dwIdSpecResistMatDataStatus = specResist ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    if (specResist) d.IdSpecResistMatData = *specResist;
    return d;
  }

  // Works for tables whose key is built from a single identifier, created here and returned for
  // use in child records. Layers have a key of sample and index and go through AddLayer instead.
  template <class K, class D>
  CAuxUUID Add(CTableInterface<K, D>* table, const D& record) {
    const CAuxUUID id;
    table->Insert(K(id), record, nullptr);
    return id;
  }
  void AddLayer(const CAuxUUID& sample, int index) {
    DLayer layer;
    layer.dwIdMaterialStatus = DBSTATUS_S_ISNULL;
    db.Tab_Layer()->Insert(KLayer(sample, index), layer, nullptr);
  }
  // Stores a Tag in the side table that belongs to the row and notes the text ObjectText is
  // expected to give for it. Rows that never pass through here, such as B or M2, have no entry in
  // tags, and ObjectAfter takes that to mean "no stored object".
  void AddTag(const CAuxUUID& id, unsigned blobTable, const char* name) {
    DbGen::CI_ObjectKeeper keeper;
    keeper.SetObject(new Tag(name), false);
    db.InsertBlobObject(id, blobTable, keeper, nullptr);
    tags[id.GetString()] = std::string("tag ") + name;
  }
  // Opens its own connection to the database file for one statement and drops it on return, while
  // the accessor stays open.
  void Raw(const std::string& sql) {
    PyxTest::RawDb raw(m_path);
    raw.Exec(sql);
  }

  // The image of the stored record of `id`; of a zeroed record when `id`
  // names no row.
  template <class Row, class Rec, class K, class D>
  std::string Stored(CTableInterface<K, D>* table, const CAuxUUID& id) {
    D full;
    // The identifier is tested first, so the unknown one is never looked up. The cast to Rec makes
    // the image from the same record type the reader fills, which keeps both sides of the
    // comparison alike.
    if (!id.IsUnknown() && table->Get(K(id), &full)) return Image<Row>(static_cast<const Rec&>(full));
    return Image<Row>(Rec());
  }
  // The parent named by a stored link, or the unknown identifier when it
  // names no row.
  template <class K, class D>
  CAuxUUID Existing(CTableInterface<K, D>* table, const CAuxUUID& id) {
    // The record read here is thrown away; the lookup only tells whether the row exists. For the
    // link of E, which names kNowhere, the result is the unknown identifier.
    D full;
    return !id.IsUnknown() && table->Get(K(id), &full) ? id : CAuxUUID("");
  }
  // What a walk with one keeper shows after a row of `id`.
  std::string ObjectAfter(const CAuxUUID& id, std::string& held) {
    // The held text carries over from row to row. If B comes right after A, A sets it to "tag a"
    // and B, without an entry, still expects "tag a". The caller starts it at "no object" and
    // passes the same string for the whole walk, in the order the rows arrive.
    const auto it = tags.find(id.GetString());
    if (it != tags.end()) held = it->second;
    return held;
  }

  // Members are destroyed in reverse order, so the accessor declared below is gone before the
  // directory that holds its file.
  PyxTest::TempDir m_dir;
  std::string m_path;
  Accessor db;
  CAuxUUID S, M1, M2, M3, T0, T1, U0, U1, A, B, C, E, X, Mat1, Mat2;
  std::map<std::string, std::string> tags;
};

using JoinTest = HxdJoinTestFixture;

// The outputs of the shot reader, kept across calls.
struct ShotOutputs {
  // The same members are passed on every call, so values left over from the previous row would
  // show up in Text when the current row has no partner.
  bool Next(Accessor& db, CRowsetKeeper& keeper) {
    return db.GetNextComplexRow_Shot(keeper, shot, dShot, dSubStep, dTempStep, dMment, dSample, object);
  }
  // Joins everything the reader wrote into one string, so a single comparison covers the
  // identifier, the object and the five records. The order of the parts has to match the expected
  // string in the shot test.
  std::string Text() const {
    return std::string(shot.GetString()) + "|" + ObjectText(object) + "|" + Image<RowDef_Hxd::Shot>(dShot) +
           Image<RowDef_Hxd::SubStep>(dSubStep) + Image<RowDef_Hxd::TempStep>(dTempStep) +
           Image<RowDef_Hxd::Mment>(dMment) + Image<RowDef_Hxd::Sample>(dSample);
  }

  CIID_Shot shot;
  _DShot dShot;
  _DSubStep dSubStep;
  _DTempStep dTempStep;
  _DMment dMment;
  _DSample dSample;
  DbGen::CI_ObjectKeeper object;
};

// Walks the unfiltered join and rebuilds every expected row by following the links through the
// table objects, from the shot up to the sample. One missing partner makes all the later ones
// unknown: for B the sub-step is unknown, so the step, measurement and sample are too, and four
// zeroed images are expected. For C just the sample is zeroed.
TEST_F(JoinTest, ShotJoinDeliversEveryShotWithItsParentsAndObject) {
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ShotOutputs o;
  std::string held = "no object";
  Walk walk;
  while (o.Next(db, keeper)) {
    const CAuxUUID s = o.shot;
    walk.insert(s.GetString());
    DShot shot;
    ASSERT_TRUE(db.Tab_Shot()->Get(KShot(s), &shot));
    // Two cases end in the unknown identifier here: a NULL link, as in B, and a link that names no
    // row, as in E.
    const CAuxUUID u = shot.dwIdSubStepStatus == DBSTATUS_S_OK ? Existing(db.Tab_SubStep(), shot.IdSubStep) : CAuxUUID("");
    DSubStep sub;
    const CAuxUUID t = !u.IsUnknown() && db.Tab_SubStep()->Get(KSubStep(u), &sub) ? sub.IdTempStep : CAuxUUID("");
    DTempStep step;
    const CAuxUUID m = !t.IsUnknown() && db.Tab_TempStep()->Get(KTempStep(t), &step) ? step.IdMment : CAuxUUID("");
    DMment mment;
    // Status 0 is DBSTATUS_S_OK, so a NULL sample link is not followed.
    const CAuxUUID p = !m.IsUnknown() && db.Tab_Mment()->Get(KMment(m), &mment) && mment.dwIdSampleStatus == 0
                           ? Existing(db.Tab_Sample(), mment.IdSample)
                           : CAuxUUID("");
    const std::string expected = std::string(s.GetString()) + "|" + ObjectAfter(s, held) + "|" +
                                 Stored<RowDef_Hxd::Shot, _DShot>(db.Tab_Shot(), s) +
                                 Stored<RowDef_Hxd::SubStep, _DSubStep>(db.Tab_SubStep(), u) +
                                 Stored<RowDef_Hxd::TempStep, _DTempStep>(db.Tab_TempStep(), t) +
                                 Stored<RowDef_Hxd::Mment, _DMment>(db.Tab_Mment(), m) +
                                 Stored<RowDef_Hxd::Sample, _DSample>(db.Tab_Sample(), p);
    EXPECT_EQ(o.Text(), expected) << "shot " << s.GetString();
  }
  EXPECT_EQ(walk, Ids({A, B, C, E}));
  // The outputs are saved after the last row because the failing call at the end must leave them
  // as they were, the held object included.
  const std::string last = o.Text();
  EXPECT_FALSE(o.Next(db, keeper));
  EXPECT_EQ(o.Text(), last);
}

// Opens the shot join with the given filters and collects the shot identifiers. Every call has its
// own keeper, so no row set is left over from the filter tried before.
Walk ShotWalk(Accessor& db, const CAuxUUID* sample, const CAuxUUID* mment, const CAuxUUID* tempStep,
              const CAuxUUID* shot) {
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, sample, mment, tempStep, shot);
  ShotOutputs o;
  Walk walk;
  while (o.Next(db, keeper)) walk.insert(o.shot.GetString());
  return walk;
}

// When several identifiers are given, the one furthest down the tree decides and the others are
// ignored. With S and C the walk gives C although its measurement has no sample, and with S, M1
// and T1 it gives C although T1 belongs to M2.
TEST_F(JoinTest, ShotJoinFiltersByTheLastIdentifierGiven) {
  // The condition on the sample also drops B, C and E, whose sample columns are NULL in the join.
  EXPECT_EQ(ShotWalk(db, &S, nullptr, nullptr, nullptr), Ids({A}));
  EXPECT_EQ(ShotWalk(db, nullptr, &M2, nullptr, nullptr), Ids({C}));
  EXPECT_EQ(ShotWalk(db, nullptr, nullptr, &T0, nullptr), Ids({A}));
  EXPECT_EQ(ShotWalk(db, nullptr, nullptr, nullptr, &B), Ids({B}));
  EXPECT_EQ(ShotWalk(db, &S, nullptr, nullptr, &C), Ids({C}));
  EXPECT_EQ(ShotWalk(db, &S, &M1, &T1, nullptr), Ids({C}));
  EXPECT_EQ(ShotWalk(db, nullptr, nullptr, nullptr, &kNowhere), Ids({}));
}

TEST_F(JoinTest, MmentJoinDeliversEveryMeasurementWithTheJoinedSample) {
  CRowsetKeeper keeper(ROWSET_MMENT);
  db.OpenComplexRowset_Mment(keeper, nullptr, nullptr);
  CIID_Mment mment;
  CIID_Sample sample;
  _DMment dMment;
  _DSample dSample;
  DbGen::CI_ObjectKeeper object;
  // The reader takes this argument but is expected not to write it. The value 0x5A is a marker,
  // checked after each row and again after the end of the walk.
  CXType<unsigned char> untouched(0x5A);
  std::string held = "no object";
  Walk walk;
  // Captures the outputs by reference, so each call shows their present state and can be used both
  // inside the loop and after it.
  auto text = [&] {
    return std::string(mment.GetString()) + sample.GetString() + ObjectText(object) +
           Image<RowDef_Hxd::Mment>(dMment) + Image<RowDef_Hxd::Sample>(dSample);
  };
  while (db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, untouched)) {
    walk.insert(mment.GetString());
    DMment stored;
    ASSERT_TRUE(db.Tab_Mment()->Get(KMment(mment), &stored));
    // The joined sample's id: unknown where the link is NULL or names no row.
    const CAuxUUID p = stored.dwIdSampleStatus == 0 ? Existing(db.Tab_Sample(), stored.IdSample) : CAuxUUID("");
    // For M3 the unknown sample identifier is expected, not kNowhere from the stored link, because
    // the output follows the joined sample row and there is none.
    const std::string expected = std::string(mment.GetString()) + p.GetString() + ObjectAfter(mment, held) +
                                 Stored<RowDef_Hxd::Mment, _DMment>(db.Tab_Mment(), mment) +
                                 Stored<RowDef_Hxd::Sample, _DSample>(db.Tab_Sample(), p);
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(static_cast<unsigned char>(untouched), 0x5A);
  }
  EXPECT_EQ(walk, Ids({M1, M2, M3}));
  const std::string last = text();
  EXPECT_FALSE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, untouched));
  EXPECT_EQ(text(), last);
  EXPECT_EQ(static_cast<unsigned char>(untouched), 0x5A);

  // The outer outputs are reused here. That does no harm, as only the measurement's identifier is
  // collected and it is rewritten for every row.
  auto filtered = [&](const CAuxUUID* s, const CAuxUUID* m) {
    CRowsetKeeper k(ROWSET_MMENT);
    db.OpenComplexRowset_Mment(k, s, m);
    Walk w;
    while (db.GetNextComplexRow_Mment(k, mment, sample, dMment, dSample, object, untouched)) w.insert(mment.GetString());
    return w;
  };
  EXPECT_EQ(filtered(&S, nullptr), Ids({M1}));
  EXPECT_EQ(filtered(nullptr, &M3), Ids({M3}));
  // The measurement outranks the sample: M2 is delivered although it has no sample and S was given
  // as well.
  EXPECT_EQ(filtered(&S, &M2), Ids({M2}));
}

// A row without a stored object keeps the keeper's object and Inits it; an
// empty keeper gets no Init.
TEST_F(JoinTest, ObjectReadersKeepTheHeldObjectAndInitIt) {
  CIID_Mment mment;
  CIID_Sample sample;
  _DMment dMment;
  _DSample dSample;
  CXType<unsigned char> unused;
  CRowsetKeeper keeper(ROWSET_MMENT);
  DbGen::CI_ObjectKeeper object;
  object.SetObject(new Tag("host's"), false);
  // M2 has no stored object, so this row must leave the host's own object in the keeper.
  db.OpenComplexRowset_Mment(keeper, nullptr, &M2);
  ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, unused));
  const auto* tag = dynamic_cast<const Tag*>(object.GetObject());
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::string(tag->m_strName.GetString()), "host's");
  // Exactly one entry is expected, which shows that the kept object was given the record of this
  // row, and given it once.
  EXPECT_EQ(tag->m_inits, std::vector<std::string>{"Mment HWA-2"});
  // Opening again on the same keeper replaces the row set of M2 with that of M1.
  db.OpenComplexRowset_Mment(keeper, nullptr, &M1);
  ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, object, unused));
  // The pointer is fetched again because the stored object has taken the place of the old one, and
  // the earlier pointer may no longer be used.
  tag = dynamic_cast<const Tag*>(object.GetObject());
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::string(tag->m_strName.GetString()), "m1");
  // The log of M2 is absent, so this is a newly loaded object and not the host's object under
  // another name.
  EXPECT_EQ(tag->m_inits, std::vector<std::string>{"Mment HWA-1"});

  DbGen::CI_ObjectKeeper empty;
  db.OpenComplexRowset_Mment(keeper, nullptr, &M2);
  ASSERT_TRUE(db.GetNextComplexRow_Mment(keeper, mment, sample, dMment, dSample, empty, unused));
  EXPECT_FALSE(empty.IsObject());

  CRowsetKeeper matData(ROWSET_MATDATA);
  CIID_MatData id;
  _DMatData dMatData;
  db.OpenComplexRowset_MatData(matData, &X);
  // The keeper still holds "m1" from the other join; the table's stored object replaces it just
  // the same.
  ASSERT_TRUE(db.GetNextComplexRow_MatData(matData, id, dMatData, object));
  tag = dynamic_cast<const Tag*>(object.GetObject());
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::string(tag->m_strName.GetString()), "x");
  EXPECT_EQ(tag->m_inits, std::vector<std::string>{"MatData x.txt"});
}

// The join holds no columns of MatData, so both link identifiers come from the material row
// itself. Mat1 is expected to give X and the unknown identifier, and Mat2 the unknown identifier
// twice.
TEST_F(JoinTest, MaterialJoinDeliversBothLinksWithNullAsUnknown) {
  CRowsetKeeper keeper(ROWSET_MATERIAL);
  db.OpenComplexRowset_Material(keeper, nullptr);
  CIID_Material material;
  _DMaterial dMaterial;
  DbGen::CI_ObjectKeeper object;
  CIID_MatData thExp, specResist;
  std::string held = "no object";
  Walk walk;
  auto text = [&] {
    return std::string(material.GetString()) + thExp.GetString() + specResist.GetString() + ObjectText(object) +
           Image<RowDef_Hxd::Material>(dMaterial);
  };
  while (db.GetNextComplexRow_Material(keeper, material, dMaterial, object, thExp, specResist)) {
    walk.insert(material.GetString());
    DMaterial stored;
    ASSERT_TRUE(db.Tab_Material()->Get(KMaterial(material), &stored));
    // Unlike the sample of a measurement, a link with a value is expected as stored, without a
    // check that the row it names exists.
    auto link = [](DWORD status, const CAuxUUID& id) { return status == DBSTATUS_S_ISNULL ? CAuxUUID("") : id; };
    const std::string expected = std::string(material.GetString()) +
                                 link(stored.dwIdThExpMatDataStatus, stored.IdThExpMatData).GetString() +
                                 link(stored.dwIdSpecResistMatDataStatus, stored.IdSpecResistMatData).GetString() +
                                 ObjectAfter(material, held) +
                                 Stored<RowDef_Hxd::Material, _DMaterial>(db.Tab_Material(), material);
    EXPECT_EQ(text(), expected);
  }
  EXPECT_EQ(walk, Ids({Mat1, Mat2}));
  db.OpenComplexRowset_Material(keeper, &Mat1);
  ASSERT_TRUE(db.GetNextComplexRow_Material(keeper, material, dMaterial, object, thExp, specResist));
  // States the result for Mat1 outright, independent of the values that the loop above derives
  // from the stored record.
  EXPECT_EQ(CAuxUUID(thExp), X);
  EXPECT_TRUE(specResist.IsUnknown());
  const std::string last = text();
  EXPECT_FALSE(db.GetNextComplexRow_Material(keeper, material, dMaterial, object, thExp, specResist));
  EXPECT_EQ(text(), last);
}

TEST_F(JoinTest, MatDataJoinDeliversEveryTable) {
  CRowsetKeeper keeper(ROWSET_MATDATA);
  db.OpenComplexRowset_MatData(keeper, nullptr);
  CIID_MatData id;
  _DMatData dMatData;
  DbGen::CI_ObjectKeeper object;
  std::string held = "no object";
  int rows = 0;
  while (db.GetNextComplexRow_MatData(keeper, id, dMatData, object)) {
    ++rows;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_EQ(Image<RowDef_Hxd::MatData>(dMatData), (Stored<RowDef_Hxd::MatData, _DMatData>(db.Tab_MatData(), id)));
    EXPECT_EQ(ObjectText(object), ObjectAfter(id, held));
  }
  // SetUp adds X alone, so a change in the constant tables that come with a new database changes
  // this number.
  EXPECT_EQ(rows, 3);  // the two constant tables and X
  db.OpenComplexRowset_MatData(keeper, &X);
  ASSERT_TRUE(db.GetNextComplexRow_MatData(keeper, id, dMatData, object));
  EXPECT_EQ(CAuxUUID(id), X);
  const std::string last = std::string(id.GetString()) + ObjectText(object) + Image<RowDef_Hxd::MatData>(dMatData);
  EXPECT_FALSE(db.GetNextComplexRow_MatData(keeper, id, dMatData, object));
  EXPECT_EQ(std::string(id.GetString()) + ObjectText(object) + Image<RowDef_Hxd::MatData>(dMatData), last);
}

// A layer is identified by its sample and its index together. The join has no side table, so the
// reader has no object keeper among its outputs.
TEST_F(JoinTest, LayerJoinBuildsTheLayerIdAndLeavesTheLayerRecord) {
  CRowsetKeeper keeper(ROWSET_LAYER);
  db.OpenComplexRowset_Layer(keeper);
  CIID_Layer layer;
  _DLayer dLayer;
  _DSample dSample;
  Walk seen;
  while (db.GetNextComplexRow_Layer(keeper, layer, dLayer, dSample)) {
    // Converting the layer's identifier to a plain one gives the sample part; the index is read
    // from m_nLayerIndex.
    const CAuxUUID sample = layer;
    seen.insert(std::string(sample.GetString()) + " " + std::to_string(layer.m_nLayerIndex));
    EXPECT_EQ(Image<RowDef_Hxd::Sample>(dSample), (Stored<RowDef_Hxd::Sample, _DSample>(db.Tab_Sample(), sample)));
  }
  // The orphan layer appears under kNowhere, so the sample part comes from the layer row and not
  // from the joined sample. The sample record of that layer is expected to be zeroed, as Stored
  // finds no row for kNowhere.
  EXPECT_EQ(seen, (Walk{std::string(S.GetString()) + " 0", std::string(S.GetString()) + " -2",
                        std::string(kNowhere.GetString()) + " 7"}));
  const std::string last = std::string(layer.GetString()) + std::to_string(layer.m_nLayerIndex) +
                           Image<RowDef_Hxd::Sample>(dSample);
  EXPECT_FALSE(db.GetNextComplexRow_Layer(keeper, layer, dLayer, dSample));
  EXPECT_EQ(std::string(layer.GetString()) + std::to_string(layer.m_nLayerIndex) + Image<RowDef_Hxd::Sample>(dSample),
            last);
}

// Checks at which column each table of a join begins, and needs no database. The statements select
// whole tables with ".*", so the ordinals depend on the column counts: in iMment the measurement
// takes 1 to 38, the sample 39 to 48 and the BLOB table 49 to 51. One more Mment column would move
// the sample to 40 there and to 82 in iShot, and raise both totals by one.
TEST(JoinRows, BindEveryPartAtItsOrdinals) {
  struct Case {
    const char* row;
    std::function<std::vector<int>(int&, bool&)> layout;
    std::vector<int> starts;
    int columns;
    // Tells whether the row binds a parameter for the "?" of a filter. The layer join has no
    // filter and so binds none.
    bool parameter;
  } cases[] = {
      {"iShot", PyxTest::JoinPartStarts<RowDef_Hxd::iShot>, {1, 26, 32, 43, 81, 91}, 93, true},
      {"iMment", PyxTest::JoinPartStarts<RowDef_Hxd::iMment>, {1, 39, 49}, 51, true},
      {"iMaterial", PyxTest::JoinPartStarts<RowDef_Hxd::iMaterial>, {1, 10}, 12, true},
      {"iMatData", PyxTest::JoinPartStarts<RowDef_Hxd::iMatData>, {1, 10}, 12, true},
      {"iLayer", PyxTest::JoinPartStarts<RowDef_Hxd::iLayer>, {1, 4}, 13, false},
  };
  for (const Case& c : cases) {
    int columns = 0;
    bool parameter = false;
    EXPECT_EQ(c.layout(columns, parameter), c.starts) << c.row;
    EXPECT_EQ(columns, c.columns) << c.row;
    EXPECT_EQ(parameter, c.parameter) << c.row;
  }
}

using ProbeKeeper = PyxTest::ProbeKeeper<CRowsetKeeper>;

// Checks the statement text itself, which the walks cannot do, since differently worded statements
// could deliver the same rows.
TEST_F(JoinTest, EachOpenSendsItsJoinTextWithTheLastGivenCondition) {
  // The RIGHT JOINs keep every shot and fill the columns of absent parents with NULL, and the LEFT
  // JOIN does the same for shots without a stored object. Inner joins would drop B, C and E from
  // the walk.
  const std::string shot =
      "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.*FROM Sample RIGHT JOIN (Mment RIGHT JOIN "
      "(TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = "
      "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = "
      "Mment.IdSample";
  const std::string mment =
      "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = "
      "BMment.Id) ON Sample.Id = Mment.IdSample";
  const std::string material =
      "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id";
  const std::string matData = "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id";
  const std::string layer = "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample";
  // The keeper type has to fit the join that the function opens, as a keeper of another type is
  // refused with a bad cast.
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
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, nullptr, nullptr, &T0, nullptr); },
       shot + " WHERE TempStep.Id=?"},
      {ROWSET_SHOT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, &S, nullptr, nullptr, &A); },
       shot + " WHERE Shot.Id=?"},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, nullptr, nullptr); }, mment},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, &S, nullptr); },
       mment + " WHERE Sample.Id=?"},
      {ROWSET_MMENT, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, &S, &M1); }, mment + " WHERE Mment.Id=?"},
      {ROWSET_MATERIAL, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, nullptr); }, material},
      {ROWSET_MATERIAL, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, &Mat1); },
       material + " WHERE Material.Id=?"},
      {ROWSET_MATDATA, [&](CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, nullptr); }, matData},
      {ROWSET_MATDATA, [&](CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, &X); }, matData + " WHERE MatData.Id=?"},
      {ROWSET_LAYER, [&](CRowsetKeeper& k) { db.OpenComplexRowset_Layer(k); }, layer},
  };
  for (const Case& c : cases) {
    // A new keeper per case, so the text read below was sent by this case's open.
    ProbeKeeper keeper(c.type);
    c.open(keeper);
    // The identifier itself does not appear in the text: it is passed as a parameter for the "?",
    // so the same statement is expected whichever row is asked for.
    EXPECT_EQ(keeper.Sent(), c.sent);
  }
}

// The opens and readers by keeper type (1-5).
std::vector<std::function<void(Accessor&, CRowsetKeeper&)>> Opens() {
  // The position matters: entry n-1 serves keeper type n, and the tests index this list and Reads
  // with the same number. A new join has to be added at the same place in both.
  return {
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Mment(k, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Shot(k, nullptr, nullptr, nullptr, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Material(k, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_MatData(k, nullptr); },
      [](Accessor& db, CRowsetKeeper& k) { db.OpenComplexRowset_Layer(k); },
  };
}
// The outputs are local to each call and thrown away, so these functions tell no more than whether
// a row was delivered or an exception raised.
std::vector<std::function<bool(Accessor&, CRowsetKeeper&)>> Reads() {
  return {
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Mment a; CIID_Sample b; _DMment c; _DSample d; DbGen::CI_ObjectKeeper e; CXType<unsigned char> f;
        return db.GetNextComplexRow_Mment(k, a, b, c, d, e, f);
      },
      [](Accessor& db, CRowsetKeeper& k) { return ShotOutputs().Next(db, k); },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Material a; _DMaterial b; DbGen::CI_ObjectKeeper c; CIID_MatData d, e;
        return db.GetNextComplexRow_Material(k, a, b, c, d, e);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_MatData a; _DMatData b; DbGen::CI_ObjectKeeper c;
        return db.GetNextComplexRow_MatData(k, a, b, c);
      },
      [](Accessor& db, CRowsetKeeper& k) {
        CIID_Layer a; _DLayer b; _DSample c;
        return db.GetNextComplexRow_Layer(k, a, b, c);
      },
  };
}

using PyxTest::ThrowsBadCast;

// Tries six keeper types against five joins. In the 5 matching pairs the open and the first read
// succeed; in the other 25 both must raise a bad cast. Type 0 holds no row set and so is refused
// by all five joins.
TEST_F(JoinTest, EachKeeperTypeServesOnlyItsJoin) {
  const auto opens = Opens();
  const auto reads = Reads();
  for (int type = 0; type <= 5; ++type) {
    for (int join = 1; join <= 5; ++join) {
      // Made anew for every pair, so a row set opened for one pair cannot affect the next.
      CRowsetKeeper keeper(static_cast<ROWSET_TYPE>(type));
      if (type == join) {
        opens[join - 1](db, keeper);
        // A first row is certain, because the fixture stores rows in the main table of every join.
        EXPECT_TRUE(reads[join - 1](db, keeper)) << "join " << join;
      } else {
        EXPECT_TRUE(ThrowsBadCast([&] { opens[join - 1](db, keeper); })) << "type " << type << ", join " << join;
        EXPECT_TRUE(ThrowsBadCast([&] { reads[join - 1](db, keeper); })) << "type " << type << ", join " << join;
      }
    }
  }
  // SetRowset(6) keeps the open row set; SetRowset(0) deletes it.
  CRowsetKeeper keeper(ROWSET_SHOT);
  opens[1](db, keeper);
  keeper.SetRowset(static_cast<ROWSET_TYPE>(6));
  EXPECT_TRUE(reads[1](db, keeper));
  // A value below the range is ignored like the one above it. The reads around it take the first
  // two of the four shots, so a row is still there for the second.
  keeper.SetRowset(static_cast<ROWSET_TYPE>(-1));
  EXPECT_TRUE(reads[1](db, keeper));
  keeper.SetRowset(ROWSET_NONE);
  // After ROWSET_NONE the keeper has no row set left, so the read fails in the same way as with a
  // keeper of type 0.
  EXPECT_TRUE(ThrowsBadCast([&] { reads[1](db, keeper); }));
}

TEST_F(JoinTest, OpensOnAClosedAccessorRaiseUnexpected) {
  // TearDown finds the accessor closed already and does not close it again.
  db.Close();
  const auto opens = Opens();
  for (int join = 1; join <= 5; ++join) {
    CRowsetKeeper keeper(static_cast<ROWSET_TYPE>(join));
    // The keeper type matches the join, so the error comes from the closed accessor and not from a
    // bad cast.
    EXPECT_EQ(HrOf([&] { opens[join - 1](db, keeper); }), E_UNEXPECTED) << join;
    // Once the open has failed, the reader reports the end of the rows instead of raising.
    EXPECT_FALSE(Reads()[join - 1](db, keeper)) << join;
  }
}

// A damaged host object raises out of the reader, the row's stream is
// released all the same (LeakSanitizer), and the walk goes on.
TEST_F(JoinTest, ADamagedObjectRaisesAndTheWalkGoesOn) {
  {
    // The block ends this connection before the join is opened, so the walk sees the finished
    // update.
    PyxTest::RawDb raw(m_path);
    // The second byte is zero, so the length has to come from sizeof; strlen would stop after one
    // byte. The closing NUL is counted too, which makes 11 bytes, and nDataSize is set to the same
    // number.
    const char garbage[] = "\x07\x00 damaged";
    // SetUp has already stored a tag for A, so the row to update exists.
    raw.ExecWithBlob("UPDATE BShot SET blobData=?1, nDataSize=" + std::to_string(sizeof garbage) + " WHERE Id='" +
                         A.GetString() + "'",
                     garbage, int(sizeof garbage));
  }
  CRowsetKeeper keeper(ROWSET_SHOT);
  db.OpenComplexRowset_Shot(keeper, nullptr, nullptr, nullptr, nullptr);
  ShotOutputs o;
  int rows = 0, raised = 0;
  for (;;) {
    // The try block is inside the loop, so an exception costs one row and the next pass reads on.
    // This ends only because the reader has moved past the damaged row by the time it raises;
    // otherwise the same row would raise again and again.
    try {
      if (!o.Next(db, keeper)) break;
      // Reached only when the reader returned a row normally, so the damaged one is not counted
      // here.
      ++rows;
    } catch (CArchiveException* x) {
      // The archive exception is thrown by pointer and is released here.
      x->Delete();
      ++raised;
    }
  }
  EXPECT_EQ(raised, 1);
  // Of the four shots A raises, and B, C and E are still delivered.
  EXPECT_EQ(rows, 3);
}

}  // namespace
