// Keys and records of the laser-flash model: defaults, deep copies and the
// few operations the records carry.
#include <gtest/gtest.h>

#include "pyd/keys.h"
#include "pyd/records.h"

namespace {

using namespace Pyd;

const char* const kId1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
const char* const kId2 = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// A key type of one identifier column: default unknown, built from an
// identifier, copied and assigned field by field.
template <class K, CAuxUUID K::*Field>
void CheckIdKey(const char* name) {
  SCOPED_TRACE(name);
  EXPECT_TRUE((K().*Field).IsUnknown());
  const K key{CAuxUUID(kId1)};
  EXPECT_STREQ((key.*Field).GetString(), kId1);
  const K copy(key);
  EXPECT_STREQ((copy.*Field).GetString(), kId1);
  K assigned{CAuxUUID(kId2)};
  assigned = key;
  EXPECT_STREQ((assigned.*Field).GetString(), kId1);
}

TEST(PydKeys, DefaultsAndCopies) {
  CheckIdKey<KMment, &KMment::Id>("KMment");
  CheckIdKey<KTempStep, &KTempStep::Id>("KTempStep");
  CheckIdKey<KSubStep, &KSubStep::Id>("KSubStep");
  CheckIdKey<KShot, &KShot::Id>("KShot");
  CheckIdKey<KSample, &KSample::Id>("KSample");
  CheckIdKey<KMaterial, &KMaterial::Id>("KMaterial");
  CheckIdKey<KMatData, &KMatData::Id>("KMatData");
  CheckIdKey<KMetaMm, &KMetaMm::Id>("KMetaMm");
  CheckIdKey<KKroPyxDbVersion, &KKroPyxDbVersion::Id>("KKroPyxDbVersion");
  CheckIdKey<KResultSet, &KResultSet::IdShot>("KResultSet");
  CheckIdKey<KMatDataPoints, &KMatDataPoints::IdMatData>("KMatDataPoints");

  const KLayer layer;
  EXPECT_TRUE(layer.IdSample.IsUnknown());
  EXPECT_EQ(layer.nIndex, -1);
  const KShotPoints points;
  EXPECT_TRUE(points.IdShot.IsUnknown());
  EXPECT_EQ(points.nType, 0);

  KLayer l2(CAuxUUID(kId1), 4);
  l2 = KLayer(CAuxUUID(kId2), 70000);
  EXPECT_STREQ(l2.IdSample.GetString(), kId2);
  EXPECT_EQ(l2.nIndex, 70000);
  const KShotPoints p2(KShotPoints(CAuxUUID(kId1), POINTS_TYPE(3)));
  EXPECT_STREQ(p2.IdShot.GetString(), kId1);
  EXPECT_EQ(p2.nType, 3);
}

TEST(PydRecords, Defaults) {
  const DMment mment;
  EXPECT_TRUE(mment.strIdentity.IsEmpty());
  EXPECT_TRUE(mment.strTempCalibFilePath.IsEmpty());
  EXPECT_EQ(mment.dtDateTime.m_dt, 0.0);
  EXPECT_EQ(mment.dtDateTime.GetStatus(), COleDateTime::valid);
  // Link identifiers are new identifiers, each its own.
  EXPECT_FALSE(mment.IdSample.IsUnknown());
  EXPECT_FALSE(mment.IdMetaMm.IsUnknown());
  EXPECT_NE(mment.IdSample, mment.IdMetaMm);
  EXPECT_NE(DMment().IdSample, mment.IdSample);
  EXPECT_FALSE(DTempStep().IdMment.IsUnknown());
  EXPECT_FALSE(DSubStep().IdTempStep.IsUnknown());

  const DResultSet result;
  EXPECT_EQ(result.blobData.GetSize(), 0);
  EXPECT_TRUE(result.strVersion.IsEmpty());
  const _DResult other;
  EXPECT_EQ(other.ptValue.x, 0.0);
  EXPECT_EQ(other.ptValue.y, 0.0);
  EXPECT_EQ(DShotPoints().GetSize(), 0);
  EXPECT_EQ(DMatDataPoints().GetSize(), 0);
}

DMaterial FilledMaterial() {
  DMaterial m;
  m.strName = "Alumina";
  m.fRefTempDensity = 3.95;
  m.nThExpNumber = 2;
  m.dwIdCpMatDataStatus = 0;
  m.IdCpMatData = CAuxUUID(kId1);
  m.dwIdDensMatDataStatus = 3;
  m.IdDensMatData = CAuxUUID(kId2);
  m.dwIdThExpMatData0Status = 0;
  m.IdThExpMatData0 = CAuxUUID(kId2);
  m.dwIdThExpMatData1Status = 3;
  m.IdThExpMatData1 = CAuxUUID("");
  m.dwIdThExpMatData2Status = 0;
  m.IdThExpMatData2 = CAuxUUID(kId1);
  return m;
}

void ExpectFilledMaterial(const DMaterial& m) {
  EXPECT_STREQ(m.strName, "Alumina");
  EXPECT_EQ(m.fRefTempDensity, 3.95);
  EXPECT_EQ(m.nThExpNumber, 2);
  EXPECT_EQ(m.dwIdCpMatDataStatus, 0u);
  EXPECT_STREQ(m.IdCpMatData.GetString(), kId1);
  EXPECT_EQ(m.dwIdDensMatDataStatus, 3u);
  EXPECT_STREQ(m.IdDensMatData.GetString(), kId2);
  EXPECT_EQ(m.dwIdThExpMatData0Status, 0u);
  EXPECT_STREQ(m.IdThExpMatData0.GetString(), kId2);
  EXPECT_EQ(m.dwIdThExpMatData1Status, 3u);
  EXPECT_TRUE(m.IdThExpMatData1.IsUnknown());
  EXPECT_EQ(m.dwIdThExpMatData2Status, 0u);
  EXPECT_STREQ(m.IdThExpMatData2.GetString(), kId1);
}

TEST(PydRecords, CopiesAreDeep) {
  const DMaterial source = FilledMaterial();
  {
    SCOPED_TRACE("copy construction");
    ExpectFilledMaterial(DMaterial(source));
  }
  {
    SCOPED_TRACE("assignment");
    DMaterial target;
    target = source;
    ExpectFilledMaterial(target);
  }

  DResultSet result;
  result.blobData.Add(7);
  result.blobData.Add(9);
  result.strVersion = "1.2";
  DResultSet copy(result);
  result.blobData[0] = 1;
  result.strVersion = "x";
  ASSERT_EQ(copy.blobData.GetSize(), 2);
  EXPECT_EQ(copy.blobData[0], 7);
  EXPECT_STREQ(copy.strVersion, "1.2");

  DShotPoints points;
  points.Add(CTPoint<float, EPSILON_float_01>(1.5f, 2.5f));
  DShotPoints pointsCopy;
  pointsCopy = points;
  points[0].x = 0;
  ASSERT_EQ(pointsCopy.GetSize(), 1);
  EXPECT_EQ(pointsCopy[0].x, 1.5f);
  points.Reset();
  EXPECT_EQ(points.GetSize(), 0);
  EXPECT_EQ(points.GetData(), nullptr) << "Reset frees the buffer";

  DMatDataPoints table;
  table.SetSize(3, -1);
  table.Reset();
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(table.GetData(), nullptr);
}

TEST(PydRecords, MmentOrigin) {
  for (int origin = 0; origin <= 8; ++origin) {
    _DMment m;
    m.nOriginType = ORIGIN_TYPE(origin);
    const bool original = origin == 2 || origin == 4;
    EXPECT_EQ(m.IsOriginOriginal(), original) << origin;
    EXPECT_EQ(m.IsOriginAsciiImport(), !original) << origin;
  }
}

TEST(PydRecords, SampleInPlaneDimensions) {
  _DSample s;
  s.fLength = 1;
  s.fDiameter = 2;
  s.fDim1 = 3;
  s.fDim2 = 4;
  s.fDim3 = 5;
  s.fDim4 = 6;
  s.fDim5 = 7;
  s.fDim6 = 8;
  s.InPlane_Set(12.5, 13.5, 14.5);
  EXPECT_EQ(s.InPlane_GetD0(), 12.5);
  EXPECT_EQ(s.InPlane_GetD1(), 13.5);
  EXPECT_EQ(s.InPlane_GetD2(), 14.5);
  EXPECT_EQ(s.fDiameter, 12.5);
  EXPECT_EQ(s.fDim1, 13.5);
  EXPECT_EQ(s.fDim2, 14.5);
  // Nothing else moves.
  EXPECT_EQ(s.fLength, 1);
  EXPECT_EQ(s.fDim3, 5);
  EXPECT_EQ(s.fDim4, 6);
  EXPECT_EQ(s.fDim5, 7);
  EXPECT_EQ(s.fDim6, 8);
}

}  // namespace
