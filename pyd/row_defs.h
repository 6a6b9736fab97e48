// The row definitions of the laser-flash tables: one row buffer per table,
// bound column by column, with the conversions between a row and the
// table's key and record (dbgen/row_columns.h and dbgen/row_conv.h give the
// rules both models share). The material-data, measurement-group, version,
// result-block and curve rows are the shared ones of dbgen/shared_rows.h.
//
// Accessor 0 binds every column, accessor 1 the key columns (the first, or
// the first two for Layer and ShotPoints); neither is automatic. The
// parameter map binds the key columns as input parameters, where
// GetKeyCondition puts the key's values. Every row opens with "SELECT *
// FROM <table>" by default.
//
// Mment.nIndex, MetaMm.nReserved1 and MetaMm.nReserved2 have no field: no
// conversion writes them, so they keep the row's initial 0.
//
// PYD_COLUMNS_<Table>(o, P) lists a table's column entries with ordinals
// o + 1, o + 2, ... over the members P<column> (P empty for the row itself,
// or a member path such as "m_Shot." for a row made of several table rows).
#pragma once

#include "dbgen/blob_stream.h"
#include "dbgen/export.h"
#include "dbgen/row_columns.h"
#include "dbgen/rowset.h"
#include "dbgen/shared_rows.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/support/string_ex.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"
#include "pyd/keys.h"
#include "pyd/records.h"

// P is set before each name with a space, not joined by ##, because a path ending in a dot and a
// name do not form one valid token. The ordinals follow the column order of CREATE TABLE Layer,
// which is the order SELECT * delivers: with o = 0, fThickness is column 4.
#define PYD_COLUMNS_Layer(o, P)                            \
  DBGEN_TEXT((o) + 1, 41, P IdSample)                        \
  DBGEN_SHORT((o) + 2, P nIndex)                             \
  DBGEN_LINK((o) + 3, P IdMaterial, P dwIdMaterialStatus)    \
  DBGEN_DOUBLE((o) + 4, P fThickness)                        \
  DBGEN_DOUBLE((o) + 5, P fDim1)                             \
  DBGEN_DOUBLE((o) + 6, P fDim2)                             \
  DBGEN_DOUBLE((o) + 7, P fDim3)

// An alias without parameters: PYD_COLUMNS_MatData(o, P) first becomes DBGEN_COLUMNS_MatData and
// then takes the arguments (o, P). The shared tables can thus be listed under the same naming
// scheme as the model's own.
#define PYD_COLUMNS_MatData DBGEN_COLUMNS_MatData
#define PYD_COLUMNS_MatDataPoints DBGEN_COLUMNS_MatDataPoints
// A text size is the column's length plus one for the terminating zero: varchar (40) gives 41 and
// varchar (50) gives 51. It must equal the size of the member array, since a larger value would
// allow writing past the array.
#define PYD_COLUMNS_Material(o, P)                                 \
  DBGEN_TEXT((o) + 1, 41, P Id)                                      \
  DBGEN_TEXT((o) + 2, 51, P strName)                                 \
  DBGEN_DOUBLE((o) + 3, P fRefTempDensity)                           \
  DBGEN_SHORT((o) + 4, P nThExpNumber)                               \
  DBGEN_LINK((o) + 5, P IdCpMatData, P dwIdCpMatDataStatus)          \
  DBGEN_LINK((o) + 6, P IdDensMatData, P dwIdDensMatDataStatus)      \
  DBGEN_LINK((o) + 7, P IdThExpMatData0, P dwIdThExpMatData0Status)  \
  DBGEN_LINK((o) + 8, P IdThExpMatData1, P dwIdThExpMatData1Status)  \
  DBGEN_LINK((o) + 9, P IdThExpMatData2, P dwIdThExpMatData2Status)

#define PYD_COLUMNS_MetaMm DBGEN_COLUMNS_MetaMm
// The shared text columns get (o) + 3 as their own offset, so they start right after IdSample.
// With o = 0 they take ordinals 4 to 10, from strIdentity to strDateTime, and nMmentMode follows
// at 11. A column added to the shared list would shift every ordinal from 11 on.
#define PYD_COLUMNS_Mment(o, P)                              \
  DBGEN_TEXT((o) + 1, 41, P Id)                                \
  DBGEN_SHORT((o) + 2, P nOriginType)                          \
  DBGEN_LINK((o) + 3, P IdSample, P dwIdSampleStatus)          \
  DBGEN_COLUMNS_MmentTexts((o) + 3, P)   \
  DBGEN_SHORT((o) + 11, P nMmentMode)                          \
  DBGEN_SHORT((o) + 12, P nSensorType)                         \
  DBGEN_SHORT((o) + 13, P nFurnaceType)                        \
  DBGEN_SHORT((o) + 14, P nSampleHolderType)                   \
  DBGEN_SHORT((o) + 15, P nLaserType)                          \
  DBGEN_SHORT((o) + 16, P nCenterConeType)                     \
  DBGEN_SHORT((o) + 17, P nFurnaceTCType)                      \
  DBGEN_SHORT((o) + 18, P nSampleTCType)                       \
  DBGEN_BOOL((o) + 19, P bRecalculationNeeded)                 \
  DBGEN_TEXT((o) + 20, 36, P strOrigIdentity)                  \
  DBGEN_BOOL((o) + 21, P bDeleted)                             \
  DBGEN_TEXT((o) + 22, 256, P strTempCalibFilePath)            \
  DBGEN_LINK((o) + 23, P IdMetaMm, P dwIdMetaMmStatus)         \
  DBGEN_SHORT((o) + 24, P nIndex)

// The alias carries the table's name, while its target is the version row that both models share.
#define PYD_COLUMNS_KroPyxDbVersion DBGEN_COLUMNS_VersionRow
#define PYD_COLUMNS_ResultSet DBGEN_COLUMNS_ResultSet
// All thirteen columns are plain values, so no entry binds a status.
#define PYD_COLUMNS_Sample(o, P)       \
  DBGEN_TEXT((o) + 1, 41, P Id)          \
  DBGEN_TEXT((o) + 2, 51, P strName)     \
  DBGEN_TEXT((o) + 3, 51, P strMaterial) \
  DBGEN_TEXT((o) + 4, 51, P strCoating)  \
  DBGEN_SHORT((o) + 5, P nShapeType)     \
  DBGEN_DOUBLE((o) + 6, P fLength)       \
  DBGEN_DOUBLE((o) + 7, P fDiameter)     \
  DBGEN_DOUBLE((o) + 8, P fDim1)         \
  DBGEN_DOUBLE((o) + 9, P fDim2)         \
  DBGEN_DOUBLE((o) + 10, P fDim3)        \
  DBGEN_DOUBLE((o) + 11, P fDim4)        \
  DBGEN_DOUBLE((o) + 12, P fDim5)        \
  DBGEN_DOUBLE((o) + 13, P fDim6)

// In a row made of several tables, the next table's offset is the number of columns already
// listed. If PYD_COLUMNS_Shot starts at o = 0, its 17 columns fill ordinals 1 to 17, and a table
// listed after it takes o = 17, so its first column is 18.
#define PYD_COLUMNS_Shot(o, P)                             \
  DBGEN_TEXT((o) + 1, 41, P Id)                              \
  DBGEN_LINK((o) + 2, P IdSubStep, P dwIdSubStepStatus)      \
  DBGEN_DOUBLE((o) + 3, P fTemperature)                      \
  DBGEN_DOUBLE((o) + 4, P fResult)                           \
  DBGEN_DOUBLE((o) + 5, P fError)                            \
  DBGEN_SHORT((o) + 6, P nModel)                             \
  DBGEN_TEXT((o) + 7, 56, P strModel)                        \
  DBGEN_DOUBLE((o) + 8, P dtDateTime)                        \
  DBGEN_TEXT((o) + 9, 41, P strDateTime)                     \
  DBGEN_BOOL((o) + 10, P bIsothermal)                        \
  DBGEN_TEXT((o) + 11, 51, P strRemark)                      \
  DBGEN_TEXT((o) + 12, 256, P strImportedFile)               \
  DBGEN_BOOL((o) + 13, P bDeleted)                           \
  DBGEN_BOOL((o) + 14, P bCloaked)                           \
  DBGEN_SHORT((o) + 15, P nReductionFactor)                  \
  DBGEN_DOUBLE((o) + 16, P fAcqDuration)                     \
  DBGEN_SHORT((o) + 17, P nNbResponsePoints)

#define PYD_COLUMNS_ShotPoints DBGEN_COLUMNS_ShotPoints
// IdTempStep is bound as plain text, not as a link, so the row has no status member for it.
#define PYD_COLUMNS_SubStep(o, P)          \
  DBGEN_TEXT((o) + 1, 41, P Id)              \
  DBGEN_TEXT((o) + 2, 41, P IdTempStep)      \
  DBGEN_SHORT((o) + 3, P nIndex)             \
  DBGEN_TEXT((o) + 4, 31, P strAtmosphere)   \
  DBGEN_DOUBLE((o) + 5, P fGasFlowRate)      \
  DBGEN_DOUBLE((o) + 6, P fPressure)         \
  DBGEN_DOUBLE((o) + 7, P fLaserVoltage)     \
  DBGEN_DOUBLE((o) + 8, P fPulseDuration)    \
  DBGEN_DOUBLE((o) + 9, P fIrisShutter)      \
  DBGEN_DOUBLE((o) + 10, P fAmplification)   \
  DBGEN_BOOL((o) + 11, P bPreAmplification)  \
  DBGEN_DOUBLE((o) + 12, P fAnalogFilter)    \
  DBGEN_DOUBLE((o) + 13, P fAcqTime)         \
  DBGEN_SHORT((o) + 14, P nNbShots)

// IdMment is plain text as well, and nIndex is an ordinary column, not a key column.
#define PYD_COLUMNS_TempStep(o, P)            \
  DBGEN_TEXT((o) + 1, 41, P Id)                 \
  DBGEN_TEXT((o) + 2, 41, P IdMment)            \
  DBGEN_SHORT((o) + 3, P nIndex)                \
  DBGEN_DOUBLE((o) + 4, P fFinalTemperature)    \
  DBGEN_DOUBLE((o) + 5, P fHeatingRate)         \
  DBGEN_DOUBLE((o) + 6, P fStartPulsesTemp)     \
  DBGEN_DOUBLE((o) + 7, P fPulsesTimeDistance)  \
  DBGEN_DOUBLE((o) + 8, P fPulsesTempDistance)

// The maps, default command and conversions of the laser-flash row T.
#define PYD_TABLE_ROW(T, keyEntries, K, F, D)                       \
  T();                                                              \
  DBGEN_TABLE_ROW_MAPS(T, PYD_COLUMNS_##T(0, ), keyEntries)         \
  DEFINE_COMMAND(T, "SELECT * FROM " #T)                            \
  DBGEN_TABLE_ROW_FUNCTIONS(T, K, F, D)

namespace Pyd {
// Must match the name in the CREATE TABLE text of the version table. Being inline, it is one
// object across all sources that include this header.
inline constexpr char kVersionTableName[] = "KroPyxDbVersion";
}  // namespace Pyd

namespace RowDef_Pyd {

// The rows both models share.
DBGEN_DECLARE_SHARED_ROWS(Pyd, KroPyxDbVersion)

struct PYXDB_EXPORT Layer {
  // First half of the key: the id of the sample that the layer belongs to.
  char IdSample[41];
  // Second half of the key, which tells the layers of one sample apart.
  SHORT nIndex;
  // The status comes before its text here, while DBGEN_LINK takes the text first. Entries refer to
  // members by name and to columns by ordinal, so the order of members need not follow the table.
  DBSTATUS dwIdMaterialStatus;
  char IdMaterial[41];
  double fThickness;
  double fDim1;
  double fDim2;
  double fDim3;

  // The first argument does three jobs: it names the constructor, selects PYD_COLUMNS_Layer and
  // becomes the table name in the SELECT text. Renaming the struct therefore changes the table
  // that is read. Both key columns are needed, as IdSample alone would match every layer of a
  // sample.
  PYD_TABLE_ROW(Layer, DBGEN_KEY2(IdSample, nIndex), Pyd::KLayer, Pyd::_DLayer, Pyd::DLayer)
};

// A material with its five links to material data; each link is a status and an id buffer.
struct PYXDB_EXPORT Material {
  char Id[41];
  char strName[51];
  double fRefTempDensity;
  SHORT nThExpNumber;
  // Each link has a status of its own, so one missing id says nothing about the other four.
  DBSTATUS dwIdCpMatDataStatus;
  char IdCpMatData[41];
  DBSTATUS dwIdDensMatDataStatus;
  char IdDensMatData[41];
  DBSTATUS dwIdThExpMatData0Status;
  char IdThExpMatData0[41];
  DBSTATUS dwIdThExpMatData1Status;
  char IdThExpMatData1[41];
  DBSTATUS dwIdThExpMatData2Status;
  char IdThExpMatData2[41];

  PYD_TABLE_ROW(Material, DBGEN_KEY1(Id), Pyd::KMaterial, Pyd::_DMaterial, Pyd::DMaterial)
};

// Top of the chain of measured data: a TempStep names its Mment, a SubStep its TempStep, and a
// Shot its SubStep.
struct PYXDB_EXPORT Mment {
  char Id[41];
  SHORT nOriginType;
  DBSTATUS dwIdSampleStatus;
  char IdSample[41];
  // Declares the members that the shared text columns bind by name. The macro ends its own
  // declarations, so no semicolon follows.
  DBGEN_MMENT_TEXT_FIELDS
  SHORT nMmentMode;
  SHORT nSensorType;
  SHORT nFurnaceType;
  SHORT nSampleHolderType;
  SHORT nLaserType;
  SHORT nCenterConeType;
  SHORT nFurnaceTCType;
  SHORT nSampleTCType;
  // True is -1 in a VARIANT_BOOL, not 1, so test it against VARIANT_FALSE instead of comparing it
  // with 1.
  VARIANT_BOOL bRecalculationNeeded;
  // Holds 35 characters and the terminating zero; the search by original identity uses the same
  // size of 36.
  char strOrigIdentity[36];
  VARIANT_BOOL bDeleted;
  char strTempCalibFilePath[256];
  DBSTATUS dwIdMetaMmStatus;
  char IdMetaMm[41];
  SHORT nIndex;  // no field: stays 0

  PYD_TABLE_ROW(Mment, DBGEN_KEY1(Id), Pyd::KMment, Pyd::_DMment, Pyd::DMment)
};

// The sample's own shape and sizes. Its layers are separate rows, found through Layer.IdSample.
struct PYXDB_EXPORT Sample {
  char Id[41];
  char strName[51];
  char strMaterial[51];
  char strCoating[51];
  SHORT nShapeType;
  double fLength;
  double fDiameter;
  double fDim1;
  double fDim2;
  double fDim3;
  double fDim4;
  double fDim5;
  double fDim6;

  PYD_TABLE_ROW(Sample, DBGEN_KEY1(Id), Pyd::KSample, Pyd::_DSample, Pyd::DSample)
};

struct PYXDB_EXPORT Shot {
  char Id[41];
  // Unlike the parent ids in SubStep and TempStep, this one is a link with a status, so it is
  // exchanged by ExchangeLink.
  DBSTATUS dwIdSubStepStatus;
  char IdSubStep[41];
  double fTemperature;
  double fResult;
  double fError;
  SHORT nModel;
  char strModel[56];
  // This number, not the text beside it, gives shots their default order.
  double dtDateTime;
  char strDateTime[41];
  VARIANT_BOOL bIsothermal;
  char strRemark[51];
  char strImportedFile[256];
  VARIANT_BOOL bDeleted;
  VARIANT_BOOL bCloaked;
  SHORT nReductionFactor;
  double fAcqDuration;
  SHORT nNbResponsePoints;

  PYD_TABLE_ROW(Shot, DBGEN_KEY1(Id), Pyd::KShot, Pyd::_DShot, Pyd::DShot)
};

struct PYXDB_EXPORT SubStep {
  char Id[41];
  // Names the parent temperature step; no status accompanies it.
  char IdTempStep[41];
  SHORT nIndex;
  char strAtmosphere[31];
  double fGasFlowRate;
  double fPressure;
  double fLaserVoltage;
  double fPulseDuration;
  double fIrisShutter;
  double fAmplification;
  VARIANT_BOOL bPreAmplification;
  double fAnalogFilter;
  double fAcqTime;
  SHORT nNbShots;

  PYD_TABLE_ROW(SubStep, DBGEN_KEY1(Id), Pyd::KSubStep, Pyd::_DSubStep, Pyd::DSubStep)
};

// One temperature step of a measurement. Steps are listed by nIndex, but Id alone is the key.
struct PYXDB_EXPORT TempStep {
  char Id[41];
  char IdMment[41];
  SHORT nIndex;
  double fFinalTemperature;
  double fHeatingRate;
  double fStartPulsesTemp;
  double fPulsesTimeDistance;
  double fPulsesTempDistance;

  PYD_TABLE_ROW(TempStep, DBGEN_KEY1(Id), Pyd::KTempStep, Pyd::_DTempStep, Pyd::DTempStep)
};

}  // namespace RowDef_Pyd

#undef PYD_TABLE_ROW
