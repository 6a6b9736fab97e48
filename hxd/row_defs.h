// The row definitions of the hot-wire tables: one row buffer per table,
// bound column by column, with the conversions between a row and the
// table's key and record (dbgen/row_columns.h and dbgen/row_conv.h give the
// rules both models share). The material-data, measurement-group, version,
// result-block and curve rows are the shared ones of dbgen/shared_rows.h.
//
// Accessor 0 binds every column, accessor 1 the key columns (the first, or
// the first two for Layer and ShotPoints); neither is automatic. The
// parameter map binds the key columns as input parameters. Every row opens
// with "SELECT * FROM <table>" by default.
//
// Mment.nIndex, MetaMm.nReserved1 and MetaMm.nReserved2 have no field: no
// conversion writes them, so they keep the row's initial 0.
//
// HXD_COLUMNS_<Table>(o, P) lists a table's column entries with ordinals
// o + 1, o + 2, ... over the members P<column> (P empty for the row itself,
// or a member path for a row made of several table rows).
#pragma once

#include "dbgen/export.h"
#include "dbgen/row_columns.h"
#include "dbgen/rowset.h"
#include "dbgen/shared_rows.h"
#include "hxd/keys.h"
#include "hxd/records.h"
#include "platform/atl/atldbcli.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"

// P stands as a separate token before each member name: an empty P leaves plain IdSample, and a
// path must bring its own dot, as m_Row. would. The offset o places the table within a join: Layer
// takes 3 columns, so Sample follows in iLayer with o = 3 and covers 4 to 13.
#define HXD_COLUMNS_Layer(o, P)             \
  DBGEN_TEXT((o) + 1, 41, P IdSample)       \
  DBGEN_SHORT((o) + 2, P nIndex)            \
  DBGEN_LINK((o) + 3, P IdMaterial, P dwIdMaterialStatus)

// An alias without parameters: the name is replaced first, then the argument list behind it goes
// to the shared macro, so HXD_COLUMNS_MatData(0, ) is written like the tables listed in full.
#define HXD_COLUMNS_MatData DBGEN_COLUMNS_MatData
#define HXD_COLUMNS_MatDataPoints DBGEN_COLUMNS_MatDataPoints

// SELECT * delivers the columns in table order and the binding goes by ordinal, so these numbers
// must follow the table's own order without a gap. DBGEN_LINK takes one ordinal for two members,
// the text and its status: Material has 9 columns but 11 members.
#define HXD_COLUMNS_Material(o, P)                                      \
  DBGEN_TEXT((o) + 1, 41, P Id)                                         \
  DBGEN_TEXT((o) + 2, 51, P strName)                                    \
  DBGEN_DOUBLE((o) + 3, P fDensity)                                     \
  DBGEN_DOUBLE((o) + 4, P fRefTemperature)                              \
  DBGEN_LINK((o) + 5, P IdThExpMatData, P dwIdThExpMatDataStatus)       \
  DBGEN_LINK((o) + 6, P IdSpecResistMatData, P dwIdSpecResistMatDataStatus) \
  DBGEN_DOUBLE((o) + 7, P fReserved1)                                   \
  DBGEN_DOUBLE((o) + 8, P fReserved2)                                   \
  DBGEN_DOUBLE((o) + 9, P fReserved3)

#define HXD_COLUMNS_MetaMm DBGEN_COLUMNS_MetaMm

// The shared text columns get o + 1 as their offset, so they start at o + 2, and the link at o + 9
// leaves them seven ordinals. nIndex stays bound at o + 35 although no conversion touches it,
// which keeps the reserved columns at 36 to 38. In iShot the offset is 42, so nOriginType is
// column 72 there. Adding or removing a column moves the ordinals of the tables that follow in a
// join.
#define HXD_COLUMNS_Mment(o, P)                                         \
  DBGEN_TEXT((o) + 1, 41, P Id)                                         \
  DBGEN_COLUMNS_MmentTexts((o) + 1, P)   \
  DBGEN_LINK((o) + 9, P IdSample, P dwIdSampleStatus)                   \
  DBGEN_DOUBLE((o) + 10, P fEmergencyTemp)                              \
  DBGEN_BOOL((o) + 11, P bKeepTempAfterFinish)                          \
  DBGEN_DOUBLE((o) + 12, P fFurnaceXp)                                  \
  DBGEN_DOUBLE((o) + 13, P fSampleXp)                                   \
  DBGEN_DOUBLE((o) + 14, P fFurnaceTn)                                  \
  DBGEN_DOUBLE((o) + 15, P fSampleTn)                                   \
  DBGEN_DOUBLE((o) + 16, P fHotWireDistance)                            \
  DBGEN_DOUBLE((o) + 17, P fHotWireDiameter)                            \
  DBGEN_DOUBLE((o) + 18, P fHotWireCrossSection)                        \
  DBGEN_DOUBLE((o) + 19, P fHotWireLength)                              \
  DBGEN_LINK((o) + 20, P IdHotWireMaterial, P dwIdHotWireMaterialStatus) \
  DBGEN_SHORT((o) + 21, P nController)                                  \
  DBGEN_SHORT((o) + 22, P nFurnace)                                     \
  DBGEN_SHORT((o) + 23, P nFurnaceTC)                                   \
  DBGEN_SHORT((o) + 24, P nSampleHolder)                                \
  DBGEN_SHORT((o) + 25, P nSampleTC)                                    \
  DBGEN_SHORT((o) + 26, P nTempLimitDevice)                             \
  DBGEN_BOOL((o) + 27, P bRecalculationNeeded)                          \
  DBGEN_BOOL((o) + 28, P bDeleted)                                      \
  DBGEN_BOOL((o) + 29, P bMmentInProgress)                              \
  DBGEN_SHORT((o) + 30, P nOriginType)                                  \
  DBGEN_SHORT((o) + 31, P nInstrumentType)                              \
  DBGEN_SHORT((o) + 32, P nInstrumentSubtype)                           \
  DBGEN_SHORT((o) + 33, P nMmentMode)                                   \
  DBGEN_LINK((o) + 34, P IdMetaMm, P dwIdMetaMmStatus)                  \
  DBGEN_SHORT((o) + 35, P nIndex)                                       \
  DBGEN_DOUBLE((o) + 36, P fReserved1)                                  \
  DBGEN_DOUBLE((o) + 37, P fReserved2)                                  \
  DBGEN_DOUBLE((o) + 38, P fReserved3)

// The shared macro's name differs from the row type's; the alias supplies the name that pasting
// HXD_COLUMNS_ and the type together yields.
#define HXD_COLUMNS_KroHoxDbVersion DBGEN_COLUMNS_VersionRow
#define HXD_COLUMNS_ResultSet DBGEN_COLUMNS_ResultSet

// The sample columns occur in three joins, with offset 80 in iShot, 38 in iMment and 3 in iLayer.
#define HXD_COLUMNS_Sample(o, P)          \
  DBGEN_TEXT((o) + 1, 41, P Id)           \
  DBGEN_TEXT((o) + 2, 51, P strName)      \
  DBGEN_TEXT((o) + 3, 51, P strPreparation) \
  DBGEN_TEXT((o) + 4, 51, P strArrangement) \
  DBGEN_DOUBLE((o) + 5, P fLength)        \
  DBGEN_DOUBLE((o) + 6, P fWidth)         \
  DBGEN_DOUBLE((o) + 7, P fHeight)        \
  DBGEN_DOUBLE((o) + 8, P fReserved1)     \
  DBGEN_DOUBLE((o) + 9, P fReserved2)     \
  DBGEN_DOUBLE((o) + 10, P fReserved3)

// Shot comes first in iShot, so its columns have the same ordinals there as in its own row. The
// date takes two of them, 16 for the double and 17 for the text.
#define HXD_COLUMNS_Shot(o, P)                          \
  DBGEN_TEXT((o) + 1, 41, P Id)                         \
  DBGEN_LINK((o) + 2, P IdSubStep, P dwIdSubStepStatus) \
  DBGEN_DOUBLE((o) + 3, P fAvgTemp)                     \
  DBGEN_DOUBLE((o) + 4, P fTempDiffProgrammed)          \
  DBGEN_DOUBLE((o) + 5, P fTempStabilityProgrammed)     \
  DBGEN_DOUBLE((o) + 6, P fDtaProgrammed)               \
  DBGEN_DOUBLE((o) + 7, P fDtaStabilityProgrammed)      \
  DBGEN_DOUBLE((o) + 8, P fTempDiffMeasured)            \
  DBGEN_DOUBLE((o) + 9, P fTempStabilityMeasured)       \
  DBGEN_DOUBLE((o) + 10, P fDtaMeasured)                \
  DBGEN_DOUBLE((o) + 11, P fDtaStabilityMeasured)       \
  DBGEN_BOOL((o) + 12, P bHotWireClipped)               \
  DBGEN_DOUBLE((o) + 13, P fAvgHotWirePowerBaseline)    \
  DBGEN_DOUBLE((o) + 14, P fAvgDtaBaseline)             \
  DBGEN_DOUBLE((o) + 15, P fAvgHotWirePower)            \
  DBGEN_DOUBLE((o) + 16, P dtDateTime)                  \
  DBGEN_TEXT((o) + 17, 41, P strDateTime)               \
  DBGEN_TEXT((o) + 18, 51, P strRemark)                 \
  DBGEN_BOOL((o) + 19, P bDeleted)                      \
  DBGEN_BOOL((o) + 20, P bHidden)                       \
  DBGEN_DOUBLE((o) + 21, P fAcqDuration)                \
  DBGEN_SHORT((o) + 22, P nAcqPoints)                   \
  DBGEN_DOUBLE((o) + 23, P fReserved1)                  \
  DBGEN_DOUBLE((o) + 24, P fReserved2)                  \
  DBGEN_DOUBLE((o) + 25, P fReserved3)

#define HXD_COLUMNS_ShotPoints DBGEN_COLUMNS_ShotPoints

// In iShot the offset is 25, so nIndex is column 28. IdTempStep is bound as plain text, with no
// member that could report a NULL.
#define HXD_COLUMNS_SubStep(o, P)      \
  DBGEN_TEXT((o) + 1, 41, P Id)        \
  DBGEN_TEXT((o) + 2, 41, P IdTempStep) \
  DBGEN_SHORT((o) + 3, P nIndex)       \
  DBGEN_DOUBLE((o) + 4, P fReserved1)  \
  DBGEN_DOUBLE((o) + 5, P fReserved2)  \
  DBGEN_DOUBLE((o) + 6, P fReserved3)

// The 25 shot and 6 sub-step columns before it give offset 31 in iShot, so IdMment is column 33
// there.
#define HXD_COLUMNS_TempStep(o, P)             \
  DBGEN_TEXT((o) + 1, 41, P Id)                \
  DBGEN_TEXT((o) + 2, 41, P IdMment)           \
  DBGEN_SHORT((o) + 3, P nIndex)               \
  DBGEN_DOUBLE((o) + 4, P fFinalTemp)          \
  DBGEN_DOUBLE((o) + 5, P fHeatingRate)        \
  DBGEN_DOUBLE((o) + 6, P fHotWirePower)       \
  DBGEN_DOUBLE((o) + 7, P fTempDiffThreshold)  \
  DBGEN_DOUBLE((o) + 8, P fDtaThreshold)       \
  DBGEN_DOUBLE((o) + 9, P fReserved1)          \
  DBGEN_DOUBLE((o) + 10, P fReserved2)         \
  DBGEN_DOUBLE((o) + 11, P fReserved3)

// The maps, default command and conversions of the hot-wire row T.
#define HXD_TABLE_ROW(T, keyEntries)                                \
  T();                                                              \
  DBGEN_TABLE_ROW_MAPS(T, HXD_COLUMNS_##T(0, ), keyEntries)         \
  DEFINE_COMMAND(T, "SELECT * FROM " #T)                            \
  DBGEN_TABLE_ROW_FUNCTIONS(T, Hxd::K##T, Hxd::_D##T, Hxd::D##T)

namespace Hxd {
// Spells as text the name that the key, record and row macros take as a token; a rename has to
// reach all of them.
inline constexpr char kVersionTableName[] = "KroHoxDbVersion";
}  // namespace Hxd

namespace RowDef_Hxd {

// The rows both models share.
DBGEN_DECLARE_SHARED_ROWS(Hxd, KroHoxDbVersion)

// No value column: ExchangeFields converts nothing, ExchangeData the link.
struct PYXDB_EXPORT Layer {
  // Room for 40 characters and the terminator; a GUID in its braced text form needs 38.
  char IdSample[41];
  SHORT nIndex;
  // The status stands before its text here but after it in the arguments of DBGEN_LINK. Members
  // are bound by name, so the order of declaration does not affect the ordinals, while the order
  // of the arguments matters.
  DBSTATUS dwIdMaterialStatus;
  char IdMaterial[41];

  // Pastes the struct's name into HXD_COLUMNS_Layer, Hxd::KLayer, Hxd::_DLayer and Hxd::DLayer and
  // builds SELECT * FROM Layer from it, so the names of struct, table, key and records have to
  // agree. The key takes two columns because sample and index together identify a layer.
  HXD_TABLE_ROW(Layer, DBGEN_KEY2(IdSample, nIndex))
};

struct PYXDB_EXPORT Material {
  char Id[41];
  // Room for 50 characters and the terminator. The column list repeats the size 51, and the two
  // must agree, because that length describes this buffer to the binding.
  char strName[51];
  double fDensity;
  double fRefTemperature;
  // For a NULL column the provider supplies no text, so the status has to be consulted first; the
  // material reader in joins.cpp hands both to _JoinLinkId.
  DBSTATUS dwIdThExpMatDataStatus;
  char IdThExpMatData[41];
  DBSTATUS dwIdSpecResistMatDataStatus;
  char IdSpecResistMatData[41];
  double fReserved1;
  double fReserved2;
  double fReserved3;

  HXD_TABLE_ROW(Material, DBGEN_KEY1(Id))
};

struct PYXDB_EXPORT Mment {
  char Id[41];
  // Declares the members that DBGEN_COLUMNS_MmentTexts binds and MmentTexts converts; the three
  // have to change together.
  DBGEN_MMENT_TEXT_FIELDS
  DBSTATUS dwIdSampleStatus;
  char IdSample[41];
  double fEmergencyTemp;
  // VARIANT_TRUE is -1, so comparing such a member with 1 would miss a true value.
  VARIANT_BOOL bKeepTempAfterFinish;
  double fFurnaceXp;
  double fSampleXp;
  double fFurnaceTn;
  double fSampleTn;
  double fHotWireDistance;
  double fHotWireDiameter;
  double fHotWireCrossSection;
  double fHotWireLength;
  DBSTATUS dwIdHotWireMaterialStatus;
  char IdHotWireMaterial[41];
  SHORT nController;
  SHORT nFurnace;
  SHORT nFurnaceTC;
  SHORT nSampleHolder;
  SHORT nSampleTC;
  SHORT nTempLimitDevice;
  VARIANT_BOOL bRecalculationNeeded;
  VARIANT_BOOL bDeleted;
  VARIANT_BOOL bMmentInProgress;
  // This and the next three members are 16 bits wide, while the record keeps them as three 32-bit
  // enumerations and an int.
  SHORT nOriginType;
  SHORT nInstrumentType;
  SHORT nInstrumentSubtype;
  SHORT nMmentMode;
  DBSTATUS dwIdMetaMmStatus;
  char IdMetaMm[41];
  SHORT nIndex;  // no field: stays 0
  double fReserved1;
  double fReserved2;
  double fReserved3;

  HXD_TABLE_ROW(Mment, DBGEN_KEY1(Id))
};

struct PYXDB_EXPORT Sample {
  char Id[41];
  char strName[51];
  char strPreparation[51];
  char strArrangement[51];
  double fLength;
  double fWidth;
  double fHeight;
  double fReserved1;
  double fReserved2;
  double fReserved3;

  HXD_TABLE_ROW(Sample, DBGEN_KEY1(Id))
};

struct PYXDB_EXPORT Shot {
  char Id[41];
  DBSTATUS dwIdSubStepStatus;
  char IdSubStep[41];
  double fAvgTemp;
  double fTempDiffProgrammed;
  double fTempStabilityProgrammed;
  double fDtaProgrammed;
  double fDtaStabilityProgrammed;
  double fTempDiffMeasured;
  double fTempStabilityMeasured;
  double fDtaMeasured;
  double fDtaStabilityMeasured;
  VARIANT_BOOL bHotWireClipped;
  double fAvgHotWirePowerBaseline;
  double fAvgDtaBaseline;
  double fAvgHotWirePower;
  // The same days-and-fraction double that a COleDateTime holds, bound as an ordinary number and
  // not as a date type.
  double dtDateTime;
  char strDateTime[41];
  char strRemark[51];
  VARIANT_BOOL bDeleted;
  VARIANT_BOOL bHidden;
  double fAcqDuration;
  SHORT nAcqPoints;
  double fReserved1;
  double fReserved2;
  double fReserved3;

  HXD_TABLE_ROW(Shot, DBGEN_KEY1(Id))
};

struct PYXDB_EXPORT SubStep {
  char Id[41];
  char IdTempStep[41];
  SHORT nIndex;
  double fReserved1;
  double fReserved2;
  double fReserved3;

  HXD_TABLE_ROW(SubStep, DBGEN_KEY1(Id))
};

struct PYXDB_EXPORT TempStep {
  char Id[41];
  char IdMment[41];
  SHORT nIndex;
  double fFinalTemp;
  double fHeatingRate;
  double fHotWirePower;
  double fTempDiffThreshold;
  double fDtaThreshold;
  double fReserved1;
  double fReserved2;
  double fReserved3;

  // The key is Id alone: IdMment and nIndex are ordinary columns here, unlike in Layer, where the
  // parent and the index form the key.
  HXD_TABLE_ROW(TempStep, DBGEN_KEY1(Id))
};

}  // namespace RowDef_Hxd

#undef HXD_TABLE_ROW
