// The row definitions of the laser-flash tables: one row buffer per table,
// bound column by column, with the conversions between a row and the
// table's key and record.
//
// A row has one field per column, in the column order of the table's CREATE
// TABLE text and named as the column: varchar(n) is char[n + 1] (DBTYPE_STR,
// at most n characters and a NUL), smallint SHORT (DBTYPE_I2), int LONG
// (DBTYPE_I4), float double (DBTYPE_R8), bit VARIANT_BOOL (DBTYPE_BOOL). A
// nullable link column has a status part before it (dw<column>Status, 0 a
// value, 3 NULL); the BLOB column blobData is a stream with its length and
// status (blobDataLength, blobDataStatus) beside the column nDataSize.
// Columns bind by ordinal, so the column order is part of the file format.
//
// Accessor 0 binds every column, accessor 1 the key columns (the first, or
// the first two for Layer and ShotPoints); neither is automatic. The
// parameter map binds the key columns as input parameters, where
// GetKeyCondition puts the key's values.
//
// The conversions (bFromRow true: row to key or record; false: the reverse)
// touch only the row buffer or the record, never the database:
//   texts    into the row cut to the column width, the rest NUL-filled;
//   numbers  int and enumeration fields go into smallint columns as their
//            low 16 bits and come back sign-extended;
//   bools    stored as 1 or 0; any non-zero value reads as true;
//   dates    dtDateTime stores the date's value whatever its status and
//            reads back valid; strDateTime is written from it as
//            "%d.%m.%Y %H:%M:%S" and never read;
//   links    the status word and the identifier's text; a status of 3
//            stores NULL, and a NULL reads back as status 3 with the
//            unknown identifier;
//   BLOBs    the array's elements back to back (DbGen::_ExchangeBlob).
// Mment.nIndex, MetaMm.nReserved1 and MetaMm.nReserved2 have no field: no
// conversion writes them, so they keep the row's initial 0.
//
// PYD_COLUMNS_<Table>(o, P) lists a table's column entries with ordinals
// o + 1, o + 2, ... over the members P<column> (P empty for the row itself,
// or a member path such as "m_Shot." for a row made of several table rows).
#pragma once

#include "dbgen/blob_stream.h"
#include "dbgen/export.h"
#include "dbgen/rowset.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/support/string_ex.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"
#include "pyd/keys.h"
#include "pyd/records.h"

// Entry helpers for the column lists below.
#define PYD_TEXT(n, size, member) COLUMN_ENTRY_TYPE_SIZE((n), DBTYPE_STR, (size), member)
#define PYD_SHORT(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_I2, member)
#define PYD_LONG(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_I4, member)
#define PYD_DOUBLE(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_R8, member)
#define PYD_BOOL(n, member) COLUMN_ENTRY_TYPE((n), DBTYPE_BOOL, member)
#define PYD_LINK(n, member, status) \
  _atlCollector.Add((n), DBTYPE_STR, 41, 0, 0, &_atlRow->member, nullptr, &_atlRow->status);
#define PYD_BLOB(n, P)                                                                      \
  BLOB_ENTRY_LENGTH_STATUS((n), IID_ISequentialStream, STGM_READ, P blobData, P blobDataLength, \
                           P blobDataStatus)

#define PYD_COLUMNS_Layer(o, P)                            \
  PYD_TEXT((o) + 1, 41, P IdSample)                        \
  PYD_SHORT((o) + 2, P nIndex)                             \
  PYD_LINK((o) + 3, P IdMaterial, P dwIdMaterialStatus)    \
  PYD_DOUBLE((o) + 4, P fThickness)                        \
  PYD_DOUBLE((o) + 5, P fDim1)                             \
  PYD_DOUBLE((o) + 6, P fDim2)                             \
  PYD_DOUBLE((o) + 7, P fDim3)

#define PYD_COLUMNS_MatData(o, P)       \
  PYD_TEXT((o) + 1, 41, P Id)           \
  PYD_SHORT((o) + 2, P nType)           \
  PYD_TEXT((o) + 3, 51, P strSource)    \
  PYD_TEXT((o) + 4, 256, P strFileName) \
  PYD_TEXT((o) + 5, 256, P strFilePath) \
  PYD_DOUBLE((o) + 6, P dtDateTime)     \
  PYD_TEXT((o) + 7, 41, P strDateTime)  \
  PYD_DOUBLE((o) + 8, P fMinTemp)       \
  PYD_DOUBLE((o) + 9, P fMaxTemp)

#define PYD_COLUMNS_MatDataPoints(o, P) \
  PYD_TEXT((o) + 1, 41, P IdMatData)    \
  PYD_LONG((o) + 2, P nDataSize)        \
  PYD_BLOB((o) + 3, P)

#define PYD_COLUMNS_Material(o, P)                                 \
  PYD_TEXT((o) + 1, 41, P Id)                                      \
  PYD_TEXT((o) + 2, 51, P strName)                                 \
  PYD_DOUBLE((o) + 3, P fRefTempDensity)                           \
  PYD_SHORT((o) + 4, P nThExpNumber)                               \
  PYD_LINK((o) + 5, P IdCpMatData, P dwIdCpMatDataStatus)          \
  PYD_LINK((o) + 6, P IdDensMatData, P dwIdDensMatDataStatus)      \
  PYD_LINK((o) + 7, P IdThExpMatData0, P dwIdThExpMatData0Status)  \
  PYD_LINK((o) + 8, P IdThExpMatData1, P dwIdThExpMatData1Status)  \
  PYD_LINK((o) + 9, P IdThExpMatData2, P dwIdThExpMatData2Status)

#define PYD_COLUMNS_MetaMm(o, P)         \
  PYD_TEXT((o) + 1, 41, P Id)            \
  PYD_TEXT((o) + 2, 36, P strName)       \
  PYD_TEXT((o) + 3, 51, P strRemark)     \
  PYD_DOUBLE((o) + 4, P dtDateTime)      \
  PYD_TEXT((o) + 5, 41, P strDateTime)   \
  PYD_SHORT((o) + 6, P nLastMmentUsed)   \
  PYD_SHORT((o) + 7, P nReserved1)       \
  PYD_SHORT((o) + 8, P nReserved2)

#define PYD_COLUMNS_Mment(o, P)                              \
  PYD_TEXT((o) + 1, 41, P Id)                                \
  PYD_SHORT((o) + 2, P nOriginType)                          \
  PYD_LINK((o) + 3, P IdSample, P dwIdSampleStatus)          \
  PYD_TEXT((o) + 4, 36, P strIdentity)                       \
  PYD_TEXT((o) + 5, 31, P strOperator)                       \
  PYD_TEXT((o) + 6, 36, P strCustomer)                       \
  PYD_TEXT((o) + 7, 41, P strLaboratory)                     \
  PYD_TEXT((o) + 8, 51, P strRemark)                         \
  PYD_DOUBLE((o) + 9, P dtDateTime)                          \
  PYD_TEXT((o) + 10, 41, P strDateTime)                      \
  PYD_SHORT((o) + 11, P nMmentMode)                          \
  PYD_SHORT((o) + 12, P nSensorType)                         \
  PYD_SHORT((o) + 13, P nFurnaceType)                        \
  PYD_SHORT((o) + 14, P nSampleHolderType)                   \
  PYD_SHORT((o) + 15, P nLaserType)                          \
  PYD_SHORT((o) + 16, P nCenterConeType)                     \
  PYD_SHORT((o) + 17, P nFurnaceTCType)                      \
  PYD_SHORT((o) + 18, P nSampleTCType)                       \
  PYD_BOOL((o) + 19, P bRecalculationNeeded)                 \
  PYD_TEXT((o) + 20, 36, P strOrigIdentity)                  \
  PYD_BOOL((o) + 21, P bDeleted)                             \
  PYD_TEXT((o) + 22, 256, P strTempCalibFilePath)            \
  PYD_LINK((o) + 23, P IdMetaMm, P dwIdMetaMmStatus)         \
  PYD_SHORT((o) + 24, P nIndex)

#define PYD_COLUMNS_KroPyxDbVersion(o, P) \
  PYD_TEXT((o) + 1, 41, P Id)             \
  PYD_SHORT((o) + 2, P nVersion)          \
  PYD_DOUBLE((o) + 3, P dtDateTime)       \
  PYD_TEXT((o) + 4, 41, P strDateTime)

#define PYD_COLUMNS_ResultSet(o, P)  \
  PYD_TEXT((o) + 1, 41, P IdShot)    \
  PYD_LONG((o) + 2, P nDataSize)     \
  PYD_BLOB((o) + 3, P)               \
  PYD_TEXT((o) + 4, 21, P strVersion)

#define PYD_COLUMNS_Sample(o, P)       \
  PYD_TEXT((o) + 1, 41, P Id)          \
  PYD_TEXT((o) + 2, 51, P strName)     \
  PYD_TEXT((o) + 3, 51, P strMaterial) \
  PYD_TEXT((o) + 4, 51, P strCoating)  \
  PYD_SHORT((o) + 5, P nShapeType)     \
  PYD_DOUBLE((o) + 6, P fLength)       \
  PYD_DOUBLE((o) + 7, P fDiameter)     \
  PYD_DOUBLE((o) + 8, P fDim1)         \
  PYD_DOUBLE((o) + 9, P fDim2)         \
  PYD_DOUBLE((o) + 10, P fDim3)        \
  PYD_DOUBLE((o) + 11, P fDim4)        \
  PYD_DOUBLE((o) + 12, P fDim5)        \
  PYD_DOUBLE((o) + 13, P fDim6)

#define PYD_COLUMNS_Shot(o, P)                             \
  PYD_TEXT((o) + 1, 41, P Id)                              \
  PYD_LINK((o) + 2, P IdSubStep, P dwIdSubStepStatus)      \
  PYD_DOUBLE((o) + 3, P fTemperature)                      \
  PYD_DOUBLE((o) + 4, P fResult)                           \
  PYD_DOUBLE((o) + 5, P fError)                            \
  PYD_SHORT((o) + 6, P nModel)                             \
  PYD_TEXT((o) + 7, 56, P strModel)                        \
  PYD_DOUBLE((o) + 8, P dtDateTime)                        \
  PYD_TEXT((o) + 9, 41, P strDateTime)                     \
  PYD_BOOL((o) + 10, P bIsothermal)                        \
  PYD_TEXT((o) + 11, 51, P strRemark)                      \
  PYD_TEXT((o) + 12, 256, P strImportedFile)               \
  PYD_BOOL((o) + 13, P bDeleted)                           \
  PYD_BOOL((o) + 14, P bCloaked)                           \
  PYD_SHORT((o) + 15, P nReductionFactor)                  \
  PYD_DOUBLE((o) + 16, P fAcqDuration)                     \
  PYD_SHORT((o) + 17, P nNbResponsePoints)

#define PYD_COLUMNS_ShotPoints(o, P) \
  PYD_TEXT((o) + 1, 41, P IdShot)    \
  PYD_SHORT((o) + 2, P nType)        \
  PYD_LONG((o) + 3, P nDataSize)     \
  PYD_BLOB((o) + 4, P)

#define PYD_COLUMNS_SubStep(o, P)          \
  PYD_TEXT((o) + 1, 41, P Id)              \
  PYD_TEXT((o) + 2, 41, P IdTempStep)      \
  PYD_SHORT((o) + 3, P nIndex)             \
  PYD_TEXT((o) + 4, 31, P strAtmosphere)   \
  PYD_DOUBLE((o) + 5, P fGasFlowRate)      \
  PYD_DOUBLE((o) + 6, P fPressure)         \
  PYD_DOUBLE((o) + 7, P fLaserVoltage)     \
  PYD_DOUBLE((o) + 8, P fPulseDuration)    \
  PYD_DOUBLE((o) + 9, P fIrisShutter)      \
  PYD_DOUBLE((o) + 10, P fAmplification)   \
  PYD_BOOL((o) + 11, P bPreAmplification)  \
  PYD_DOUBLE((o) + 12, P fAnalogFilter)    \
  PYD_DOUBLE((o) + 13, P fAcqTime)         \
  PYD_SHORT((o) + 14, P nNbShots)

#define PYD_COLUMNS_TempStep(o, P)            \
  PYD_TEXT((o) + 1, 41, P Id)                 \
  PYD_TEXT((o) + 2, 41, P IdMment)            \
  PYD_SHORT((o) + 3, P nIndex)                \
  PYD_DOUBLE((o) + 4, P fFinalTemperature)    \
  PYD_DOUBLE((o) + 5, P fHeatingRate)         \
  PYD_DOUBLE((o) + 6, P fStartPulsesTemp)     \
  PYD_DOUBLE((o) + 7, P fPulsesTimeDistance)  \
  PYD_DOUBLE((o) + 8, P fPulsesTempDistance)

// The column map (accessor 0: every column; accessor 1: the key columns),
// the parameter map over the key columns and the default command of a
// table row. PYD_KEY1 / PYD_KEY2 give the key entries.
#define PYD_KEY1(P) PYD_TEXT(1, 41, P)
#define PYD_KEY2(P1, P2) PYD_TEXT(1, 41, P1) PYD_SHORT(2, P2)
#define PYD_TABLE_ROW_MAPS(T, keyEntries)                     \
  BEGIN_ACCESSOR_MAP(T, 2)                                    \
    BEGIN_ACCESSOR(0, false)                                  \
      PYD_COLUMNS_##T(0, )                                    \
    END_ACCESSOR()                                            \
    BEGIN_ACCESSOR(1, false)                                  \
      keyEntries                                              \
    END_ACCESSOR()                                            \
  END_ACCESSOR_MAP()                                          \
  BEGIN_PARAM_MAP(T)                                          \
    SET_PARAM_TYPE(DBPARAMIO_INPUT)                           \
    keyEntries                                                \
  END_PARAM_MAP()                                             \
  DEFINE_COMMAND(T, "SELECT * FROM " #T)

// The static conversions every table row declares. K is the key, F the
// field record, D the record.
#define PYD_TABLE_ROW_FUNCTIONS(T, K, F, D)                                                   \
  static bool GetKeyCondition(DbGen::CRowSet<T>& rs, const K& key, Aux::CStringEx& condition); \
  static void ExchangeKey(T& row, K& key, bool bFromRow);                                     \
  static void ExchangeFields(T& row, F& data, bool bFromRow);                                 \
  static void ExchangeData(T& row, D& data, bool bFromRow);

namespace RowDef_Pyd {

struct PYXDB_EXPORT Layer {
  char IdSample[41];
  SHORT nIndex;
  DBSTATUS dwIdMaterialStatus;
  char IdMaterial[41];
  double fThickness;
  double fDim1;
  double fDim2;
  double fDim3;

  Layer();
  PYD_TABLE_ROW_MAPS(Layer, PYD_KEY2(IdSample, nIndex))
  PYD_TABLE_ROW_FUNCTIONS(Layer, Pyd::KLayer, Pyd::_DLayer, Pyd::DLayer)
  static void ReleaseBlob(DbGen::CRowSet<Layer>&, bool) {}
};

struct PYXDB_EXPORT MatData {
  char Id[41];
  SHORT nType;
  char strSource[51];
  char strFileName[256];
  char strFilePath[256];
  double dtDateTime;
  char strDateTime[41];
  double fMinTemp;
  double fMaxTemp;

  MatData();
  PYD_TABLE_ROW_MAPS(MatData, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(MatData, Pyd::KMatData, Pyd::_DMatData, Pyd::DMatData)
  static void ReleaseBlob(DbGen::CRowSet<MatData>&, bool) {}
};

// The record is the point array itself: no field part.
struct PYXDB_EXPORT MatDataPoints {
  char IdMatData[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  MatDataPoints();
  PYD_TABLE_ROW_MAPS(MatDataPoints, PYD_KEY1(IdMatData))
  static bool GetKeyCondition(DbGen::CRowSet<MatDataPoints>& rs, const Pyd::KMatDataPoints& key,
                              Aux::CStringEx& condition);
  static void ExchangeKey(MatDataPoints& row, Pyd::KMatDataPoints& key, bool bFromRow);
  static void ExchangeData(MatDataPoints& row, Pyd::DMatDataPoints& data, bool bFromRow);
  static void ReleaseBlob(DbGen::CRowSet<MatDataPoints>& rs, bool bAfterRead);
};

struct PYXDB_EXPORT Material {
  char Id[41];
  char strName[51];
  double fRefTempDensity;
  SHORT nThExpNumber;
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

  Material();
  PYD_TABLE_ROW_MAPS(Material, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(Material, Pyd::KMaterial, Pyd::_DMaterial, Pyd::DMaterial)
  static void ReleaseBlob(DbGen::CRowSet<Material>&, bool) {}
};

struct PYXDB_EXPORT MetaMm {
  char Id[41];
  char strName[36];
  char strRemark[51];
  double dtDateTime;
  char strDateTime[41];
  SHORT nLastMmentUsed;
  SHORT nReserved1;  // no field: stays 0
  SHORT nReserved2;  // no field: stays 0

  MetaMm();
  PYD_TABLE_ROW_MAPS(MetaMm, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(MetaMm, Pyd::KMetaMm, Pyd::_DMetaMm, Pyd::DMetaMm)
  static void ReleaseBlob(DbGen::CRowSet<MetaMm>&, bool) {}
};

struct PYXDB_EXPORT Mment {
  char Id[41];
  SHORT nOriginType;
  DBSTATUS dwIdSampleStatus;
  char IdSample[41];
  char strIdentity[36];
  char strOperator[31];
  char strCustomer[36];
  char strLaboratory[41];
  char strRemark[51];
  double dtDateTime;
  char strDateTime[41];
  SHORT nMmentMode;
  SHORT nSensorType;
  SHORT nFurnaceType;
  SHORT nSampleHolderType;
  SHORT nLaserType;
  SHORT nCenterConeType;
  SHORT nFurnaceTCType;
  SHORT nSampleTCType;
  VARIANT_BOOL bRecalculationNeeded;
  char strOrigIdentity[36];
  VARIANT_BOOL bDeleted;
  char strTempCalibFilePath[256];
  DBSTATUS dwIdMetaMmStatus;
  char IdMetaMm[41];
  SHORT nIndex;  // no field: stays 0

  Mment();
  PYD_TABLE_ROW_MAPS(Mment, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(Mment, Pyd::KMment, Pyd::_DMment, Pyd::DMment)
  static void ReleaseBlob(DbGen::CRowSet<Mment>&, bool) {}
};

struct PYXDB_EXPORT KroPyxDbVersion {
  char Id[41];
  SHORT nVersion;
  double dtDateTime;
  char strDateTime[41];

  KroPyxDbVersion();
  PYD_TABLE_ROW_MAPS(KroPyxDbVersion, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(KroPyxDbVersion, Pyd::KKroPyxDbVersion, Pyd::_DKroPyxDbVersion,
                          Pyd::DKroPyxDbVersion)
  static void ReleaseBlob(DbGen::CRowSet<KroPyxDbVersion>&, bool) {}
};

// The field part includes the result block (1-byte elements).
struct PYXDB_EXPORT ResultSet {
  char IdShot[41];
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;
  char strVersion[21];

  ResultSet();
  PYD_TABLE_ROW_MAPS(ResultSet, PYD_KEY1(IdShot))
  PYD_TABLE_ROW_FUNCTIONS(ResultSet, Pyd::KResultSet, Pyd::_DResultSet, Pyd::DResultSet)
  static void ReleaseBlob(DbGen::CRowSet<ResultSet>& rs, bool bAfterRead);
};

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

  Sample();
  PYD_TABLE_ROW_MAPS(Sample, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(Sample, Pyd::KSample, Pyd::_DSample, Pyd::DSample)
  static void ReleaseBlob(DbGen::CRowSet<Sample>&, bool) {}
};

struct PYXDB_EXPORT Shot {
  char Id[41];
  DBSTATUS dwIdSubStepStatus;
  char IdSubStep[41];
  double fTemperature;
  double fResult;
  double fError;
  SHORT nModel;
  char strModel[56];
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

  Shot();
  PYD_TABLE_ROW_MAPS(Shot, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(Shot, Pyd::KShot, Pyd::_DShot, Pyd::DShot)
  static void ReleaseBlob(DbGen::CRowSet<Shot>&, bool) {}
};

// The record is the point array itself: no field part.
struct PYXDB_EXPORT ShotPoints {
  char IdShot[41];
  SHORT nType;
  LONG nDataSize;
  ISequentialStream* blobData;
  ULONG blobDataLength;
  DBSTATUS blobDataStatus;

  ShotPoints();
  PYD_TABLE_ROW_MAPS(ShotPoints, PYD_KEY2(IdShot, nType))
  static bool GetKeyCondition(DbGen::CRowSet<ShotPoints>& rs, const Pyd::KShotPoints& key,
                              Aux::CStringEx& condition);
  static void ExchangeKey(ShotPoints& row, Pyd::KShotPoints& key, bool bFromRow);
  static void ExchangeData(ShotPoints& row, Pyd::DShotPoints& data, bool bFromRow);
  static void ReleaseBlob(DbGen::CRowSet<ShotPoints>& rs, bool bAfterRead);
};

struct PYXDB_EXPORT SubStep {
  char Id[41];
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

  SubStep();
  PYD_TABLE_ROW_MAPS(SubStep, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(SubStep, Pyd::KSubStep, Pyd::_DSubStep, Pyd::DSubStep)
  static void ReleaseBlob(DbGen::CRowSet<SubStep>&, bool) {}
};

struct PYXDB_EXPORT TempStep {
  char Id[41];
  char IdMment[41];
  SHORT nIndex;
  double fFinalTemperature;
  double fHeatingRate;
  double fStartPulsesTemp;
  double fPulsesTimeDistance;
  double fPulsesTempDistance;

  TempStep();
  PYD_TABLE_ROW_MAPS(TempStep, PYD_KEY1(Id))
  PYD_TABLE_ROW_FUNCTIONS(TempStep, Pyd::KTempStep, Pyd::_DTempStep, Pyd::DTempStep)
  static void ReleaseBlob(DbGen::CRowSet<TempStep>&, bool) {}
};

}  // namespace RowDef_Pyd

#undef PYD_TABLE_ROW_FUNCTIONS
#undef PYD_TABLE_ROW_MAPS
#undef PYD_KEY1
#undef PYD_KEY2
