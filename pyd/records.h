// The records of the laser-flash tables.
//
// _D<Table> holds the table's columns minus the key columns (in K<Table>),
// the link columns (in D<Table>), strDateTime (written from dtDateTime and
// never read back) and the BLOB length nDataSize (it follows from the
// array). Every field carries the name of its column. D<Table> adds the
// links: per link column, in column order, its identifier, and for a
// nullable link a status word before it (the provider's column status:
// 0 a value, 3 NULL), named dw<column>Status.
//
// Texts are 8-bit Aux::CStringEx, dates COleDateTime. A default record has
// empty texts, dates of 0.0 (valid), empty arrays, and every number, bool,
// enumeration and status word 0; its link identifiers are new identifiers.
// A writer sets every field and status before an insert or modify: the row
// definitions store each field as it is. Copies are deep, base parts
// included.
//
// Display texts: each GetFmtVal_<field> writes its field's value as text
// into `text` and returns it, in the user's language (string-table texts)
// or, when the options ask for export, with "#^^" tokens; GetFmtUnit_<field>
// writes the unit of a field shown without one. An empty free text of the
// dashed fields shows "---"; an enumeration value without a text leaves
// `text` as it was. No formatter writes to the record or fails.
//
// DShotPoints and DMatDataPoints are no field records: they are the point
// arrays of a shot's curve (float pairs) and of a material-data table
// (double pairs).
#pragma once

#include "dbgen/bytes.h"
#include "dbgen/data.h"
#include "dbgen/export.h"
#include "dbgen/model_records.h"
#include "dbgen/points.h"
#include "dbgen/tpoint.h"
#include "platform/format/format_info.h"
#include "platform/mfc/coledatetime.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/member_access.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"
#include "pyd/enums.h"

namespace Pyd {

#define PYD_RECORD_MEMBERS(name) DBGEN_RECORD_MEMBERS(name)

// ---------------------------------------------------------------------------
// Field records

class PYXDB_EXPORT _DLayer : public DbGen::_Data, public CMemberAccessExtension<_DLayer> {
  PYD_RECORD_MEMBERS(_DLayer)
  double fThickness = 0;
  double fDim1 = 0;
  double fDim2 = 0;
  double fDim3 = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Thickness(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_Thickness(Aux::CStringEx& text) const;
};

class PYXDB_EXPORT _DMatData : public DbGen::_Data, public CMemberAccessExtension<_DMatData> {
  PYD_RECORD_MEMBERS(_DMatData)
  DBGEN_FIELDS_MatData

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Source(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_FileName(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_FilePath(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_DateTime(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_MinTemp(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_MaxTemp(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_MinTemp(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_MaxTemp(Aux::CStringEx& text) const;
};

class PYXDB_EXPORT _DMaterial : public DbGen::_Data, public CMemberAccessExtension<_DMaterial> {
  PYD_RECORD_MEMBERS(_DMaterial)
  Aux::CStringEx strName;
  double fRefTempDensity = 0;
  int nThExpNumber = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Name(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_RefTempDensity(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_ThExpNumber(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  static Aux::CStringEx& GetFmtUnit_RefTempDensity(Aux::CStringEx& text);
};

class PYXDB_EXPORT _DMetaMm : public DbGen::_Data, public CMemberAccessExtension<_DMetaMm> {
  PYD_RECORD_MEMBERS(_DMetaMm)
  DBGEN_FIELDS_MetaMm

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Name(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Remark(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_DateTime(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_LastMmentUsed(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
};

class PYXDB_EXPORT _DMment : public DbGen::_Data, public CMemberAccessExtension<_DMment> {
  PYD_RECORD_MEMBERS(_DMment)
  // Data recorded by the instrument software (origin 2 or 4).
  bool IsOriginOriginal() const;
  // Everything else: imported data.
  bool IsOriginAsciiImport() const;

  Aux::CStringEx strIdentity;
  ORIGIN_TYPE nOriginType = ORIGIN_TYPE(0);
  Aux::CStringEx strOperator;
  Aux::CStringEx strCustomer;
  Aux::CStringEx strLaboratory;
  Aux::CStringEx strRemark;
  COleDateTime dtDateTime;
  MMENT_MODE nMmentMode = MMENT_MODE(0);
  short nSensorType = 0;
  short nFurnaceType = 0;
  short nSampleHolderType = 0;
  short nLaserType = 0;
  short nCenterConeType = 0;
  short nFurnaceTCType = 0;
  short nSampleTCType = 0;
  bool bRecalculationNeeded = false;
  Aux::CStringEx strOrigIdentity;
  bool bDeleted = false;
  Aux::CStringEx strTempCalibFilePath;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Identity(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_OrigIdentity(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_OriginType(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Operator(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Customer(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Laboratory(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Remark(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_TempCalibFilePath(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_DateTime(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_MmentMode(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Deleted(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
};

class PYXDB_EXPORT _DKroPyxDbVersion : public DbGen::_Data, public CMemberAccessExtension<_DKroPyxDbVersion> {
  PYD_RECORD_MEMBERS(_DKroPyxDbVersion)
  DBGEN_FIELDS_Version
};

class PYXDB_EXPORT _DResultSet : public DbGen::_Data, public CMemberAccessExtension<_DResultSet> {
  PYD_RECORD_MEMBERS(_DResultSet)
  DBGEN_FIELDS_ResultSet
};

class PYXDB_EXPORT _DSample : public DbGen::_Data, public CMemberAccessExtension<_DSample> {
  PYD_RECORD_MEMBERS(_DSample)
  // The three in-plane dimensions: fDiameter, fDim1, fDim2.
  void InPlane_Set(double d0, double d1, double d2);
  double InPlane_GetD0() const { return fDiameter; }
  double InPlane_GetD1() const { return fDim1; }
  double InPlane_GetD2() const { return fDim2; }

  Aux::CStringEx strName;
  Aux::CStringEx strMaterial;
  Aux::CStringEx strCoating;
  int nShapeType = 0;
  double fLength = 0;
  double fDiameter = 0;
  double fDim1 = 0;
  double fDim2 = 0;
  double fDim3 = 0;
  double fDim4 = 0;
  double fDim5 = 0;
  double fDim6 = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Name(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Material(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Coating(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_ShapeType(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Length(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Diameter(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_InPlaneD0(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_InPlaneD1(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_InPlaneD2(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_Length(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_Diameter(Aux::CStringEx& text) const;
};

class PYXDB_EXPORT _DShot : public DbGen::_Data, public CMemberAccessExtension<_DShot> {
  PYD_RECORD_MEMBERS(_DShot)
  double fTemperature = 0;
  int nModel = 0;
  Aux::CStringEx strModel;
  double fResult = 0;
  double fError = 0;
  COleDateTime dtDateTime;
  bool bIsothermal = false;
  Aux::CStringEx strRemark;
  Aux::CStringEx strImportedFile;
  bool bDeleted = false;
  bool bCloaked = false;
  short nReductionFactor = 0;
  double fAcqDuration = 0;
  int nNbResponsePoints = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Temperature(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Result(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Error(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Model(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_DateTime(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Isothermal(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Remark(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_ImportedFile(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Deleted(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Cloaked(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_AcqDuration(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_NbResponsePoints(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_Temperature(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_Result(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_AcqDuration(Aux::CStringEx& text) const;
};

class PYXDB_EXPORT _DSubStep : public DbGen::_Data, public CMemberAccessExtension<_DSubStep> {
  PYD_RECORD_MEMBERS(_DSubStep)
  int nIndex = 0;
  Aux::CStringEx strAtmosphere;
  double fGasFlowRate = 0;
  double fPressure = 0;
  double fLaserVoltage = 0;
  double fPulseDuration = 0;
  double fIrisShutter = 0;
  double fAmplification = 0;
  bool bPreAmplification = false;
  double fAnalogFilter = 0;
  double fAcqTime = 0;
  int nNbShots = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Index(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Atmosphere(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_GasFlowRate(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Pressure(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_LaserVoltage(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_PulseDuration(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_IrisShutter(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_Amplification(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_PreAmplification(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_AnalogFilter(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_AcqTime(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_NbShots(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_GasFlowRate(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_Pressure(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_LaserVoltage(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_PulseDuration(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_AnalogFilter(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_AcqTime(Aux::CStringEx& text) const;
};

class PYXDB_EXPORT _DTempStep : public DbGen::_Data, public CMemberAccessExtension<_DTempStep> {
  PYD_RECORD_MEMBERS(_DTempStep)
  int nIndex = 0;
  double fFinalTemperature = 0;
  double fHeatingRate = 0;
  double fStartPulsesTemp = 0;
  double fPulsesTimeDistance = 0;
  double fPulsesTempDistance = 0;

  // Display texts (record_format.cpp).
  Aux::CStringEx& GetFmtVal_Index(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_FinalTemperature(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_StartPulsesTemp(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_PulsesTempDistance(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_HeatingRate(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtVal_PulsesTimeDistance(Aux::CStringEx& text, const Util::CFormatInfo& info) const;
  Aux::CStringEx& GetFmtUnit_FinalTemperature(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_StartPulsesTemp(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_PulsesTempDistance(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_HeatingRate(Aux::CStringEx& text) const;
  Aux::CStringEx& GetFmtUnit_PulsesTimeDistance(Aux::CStringEx& text) const;
};

// A field record of no table, kept for hosts: an 8-byte value and a point.
// The library only copies it.
class PYXDB_EXPORT _DResult : public DbGen::_Data, public CMemberAccessExtension<_DResult> {
  PYD_RECORD_MEMBERS(_DResult)
  double fValue = 0;
  CTPoint<double, EPSILON_double_01> ptValue;  // (0, 0) by default
};

// ---------------------------------------------------------------------------
// Records with their links

DBGEN_DECLARE_COMMON_RECORDS(KroPyxDbVersion)

// A material refers to its material-data tables; no foreign key guards
// these links.
class PYXDB_EXPORT DMaterial : public _DMaterial {
  PYD_RECORD_MEMBERS(DMaterial)
  DWORD dwIdCpMatDataStatus = 0;
  CAuxUUID IdCpMatData;
  DWORD dwIdDensMatDataStatus = 0;
  CAuxUUID IdDensMatData;
  DWORD dwIdThExpMatData0Status = 0;
  CAuxUUID IdThExpMatData0;
  DWORD dwIdThExpMatData1Status = 0;
  CAuxUUID IdThExpMatData1;
  DWORD dwIdThExpMatData2Status = 0;
  CAuxUUID IdThExpMatData2;
};

class PYXDB_EXPORT DMment : public _DMment {
  PYD_RECORD_MEMBERS(DMment)
  DWORD dwIdSampleStatus = 0;
  CAuxUUID IdSample;
  DWORD dwIdMetaMmStatus = 0;
  CAuxUUID IdMetaMm;
};

#undef PYD_RECORD_MEMBERS

// ---------------------------------------------------------------------------
// Point series

DBGEN_DECLARE_POINT_RECORDS()

}  // namespace Pyd
