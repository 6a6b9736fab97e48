// Keys and records of the hot-wire model: defaults, deep copies of every
// level, and the origin of a measurement.
#include <gtest/gtest.h>

#include "hxd/keys.h"
#include "hxd/records.h"

namespace {

using namespace Hxd;

// GetString is compared with this text character by character below, so the braces and the
// upper-case hex digits belong to what is tested.
const char* const kId1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";

// A default key names nothing: its identifier is unknown and a layer index is -1, which no test
// uses for a real layer. Links in records behave differently and start with new identifiers, as
// the next test shows.
TEST(HxdKeys, DefaultsAndCopies) {
  EXPECT_TRUE(KMment().Id.IsUnknown());
  EXPECT_TRUE(KKroHoxDbVersion().Id.IsUnknown());
  EXPECT_TRUE(KResultSet().IdShot.IsUnknown());
  EXPECT_TRUE(KMatDataPoints().IdMatData.IsUnknown());
  EXPECT_EQ(KLayer().nIndex, -1);
  EXPECT_TRUE(KLayer().IdSample.IsUnknown());
  EXPECT_EQ(KShotPoints().nType, POINTS_TYPE(0));

  // The index 4 differs from the default -1, so an assignment that left the target as constructed
  // would fail here.
  const KLayer layer(CAuxUUID{kId1}, 4);
  KLayer copy;
  copy = layer;
  EXPECT_STREQ(copy.IdSample.GetString(), kId1);
  EXPECT_EQ(copy.nIndex, 4);
  const KShotPoints points(CAuxUUID{kId1}, POINTS_TYPE(3));
  EXPECT_EQ(KShotPoints(points).nType, POINTS_TYPE(3));
}

// The plain fields start at zero or empty, while each link checked here already holds an
// identifier that names no stored row.
TEST(HxdRecords, DefaultsHoldOnlyTheirFieldsAndNewLinks) {
  const DLayer layer;
  EXPECT_EQ(layer.dwIdMaterialStatus, 0u);
  EXPECT_FALSE(layer.IdMaterial.IsUnknown()) << "a new identifier";
  const DMment mment;
  EXPECT_TRUE(mment.strIdentity.IsEmpty());
  EXPECT_EQ(mment.dtDateTime.m_dt, 0.0);
  EXPECT_EQ(mment.dtDateTime.GetStatus(), COleDateTime::valid);
  EXPECT_FALSE(mment.IdSample.IsUnknown());
  EXPECT_FALSE(mment.IdHotWireMaterial.IsUnknown());
  EXPECT_FALSE(mment.IdMetaMm.IsUnknown());
  // Two links of one record must not start with the same identifier.
  EXPECT_NE(mment.IdSample, mment.IdHotWireMaterial);
  EXPECT_EQ(DResultSet().blobData.GetSize(), 0);
  EXPECT_EQ(DShotPoints().GetSize(), 0);
}

TEST(HxdRecords, CopiesAreDeep) {
  DMment mment;
  mment.strIdentity = "HW-1";
  mment.strLaboratory = "Lab";
  mment.fHotWireLength = 12.5;
  mment.bMmentInProgress = true;
  mment.nTempLimitDevice = 3;
  mment.nInstrumentType = INSTRUMENT_HOX_310;
  mment.nInstrumentSubtype = 7;
  mment.fReserved3 = -1.0;
  mment.dwIdHotWireMaterialStatus = 3;
  mment.IdHotWireMaterial = CAuxUUID{kId1};
  // The copy is taken before the source changes, so text shared between the two records would show
  // up as "changed" in the copy.
  DMment copy(mment);
  mment.strIdentity = "changed";
  mment.IdHotWireMaterial.CreateNew();
  EXPECT_STREQ(copy.strIdentity, "HW-1");
  EXPECT_STREQ(copy.strLaboratory, "Lab");
  EXPECT_EQ(copy.fHotWireLength, 12.5);
  EXPECT_TRUE(copy.bMmentInProgress);
  EXPECT_EQ(copy.nTempLimitDevice, 3);
  EXPECT_EQ(copy.nInstrumentType, INSTRUMENT_HOX_310);
  EXPECT_EQ(copy.nInstrumentSubtype, 7);
  EXPECT_EQ(copy.fReserved3, -1.0);
  EXPECT_EQ(copy.dwIdHotWireMaterialStatus, 3u);
  EXPECT_STREQ(copy.IdHotWireMaterial.GetString(), kId1);
  // IdSample is never set here, so both sides hold the identifier made when mment was constructed.
  // A copy constructor that created a new one would fail.
  EXPECT_EQ(copy.IdSample, mment.IdSample);

  DMaterial material;
  material.dwIdSpecResistMatDataStatus = 3;
  material.fDensity = 21.4;
  DMaterial assigned;
  assigned = material;
  EXPECT_EQ(assigned.dwIdSpecResistMatDataStatus, 3u);
  EXPECT_EQ(assigned.fDensity, 21.4);
  EXPECT_EQ(assigned.IdThExpMatData, material.IdThExpMatData);

  DShotPoints curve;
  curve.Add(DbGen::CFltPoint(1.0f, 2.0f));
  DShotPoints curveCopy(curve);
  curve.Reset();
  EXPECT_EQ(curve.GetSize(), 0);
  // This has to stop the test on failure, because the next line reads element 0.
  ASSERT_EQ(curveCopy.GetSize(), 1);
  EXPECT_EQ(curveCopy[0].y, 2.0f);
}

TEST(HxdRecords, MmentOrigin) {
  _DMment record;
  // Only 2 counts as original. The import answer is its plain complement, so 0 and 6 give true
  // there as well.
  for (int origin : {0, 1, 2, 3, 4, 5, 6}) {
    record.nOriginType = ORIGIN_TYPE(origin);
    EXPECT_EQ(record.IsOriginOriginal(), origin == 2) << origin;
    EXPECT_EQ(record.IsOriginAsciiImport(), origin != 2) << origin;
  }
}

}  // namespace
